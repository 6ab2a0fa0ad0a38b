// The quick logarithm's table and constants, shared by its one-value form
// (fit/natural_log_quick-fma.cpp) and its four-lane form
// (fit/natural_log_lanes-avx2.cpp), which must give the same bits from the
// same numbers.
#pragma once

#include <array>

namespace fit::quick_log {

struct Pair {
  double hi;
  double lo;
};

// ln(1 + i/256) to 106 bits: the nearest double, then the nearest double to
// the rest; two entries a line.
// clang-format off
inline constexpr Pair LN_TABLE[256] = {
    {0x0.0p+0, 0x0.0p+0}, {0x1.ff00aa2b10bc0p-9, 0x1.2821ad5a6d353p-63},
    {0x1.fe02a6b106789p-8, -0x1.e44b7e3711ebfp-67}, {0x1.7dc475f810a77p-7, -0x1.16d7687d3df21p-62},
    {0x1.fc0a8b0fc03e4p-7, -0x1.83092c59642a1p-62}, {0x1.3cea44346a575p-6, -0x1.0cb5a902b3a1cp-62},
    {0x1.7b91b07d5b11bp-6, -0x1.5b602ace3a510p-60}, {0x1.b9fc027af9198p-6, -0x1.0ae69229dc868p-64},
    {0x1.f829b0e783300p-6, 0x1.33e3f04f1ef23p-60}, {0x1.1b0d98923d980p-5, -0x1.e9ae889bac481p-60},
    {0x1.39e87b9febd60p-5, -0x1.5bfa937f551bbp-59}, {0x1.58a5bafc8e4d5p-5, -0x1.ce55c2b4e2b72p-59},
    {0x1.77458f632dcfcp-5, 0x1.18d3ca87b9296p-59}, {0x1.95c830ec8e3ebp-5, 0x1.f5a0e80520bf2p-59},
    {0x1.b42dd711971bfp-5, -0x1.eb9759c130499p-60}, {0x1.d276b8adb0b52p-5, 0x1.1e3c53257fd47p-61},
    {0x1.f0a30c01162a6p-5, 0x1.85f325c5bbacdp-59}, {0x1.075983598e471p-4, 0x1.80da5333c45b8p-59},
    {0x1.16536eea37ae1p-4, -0x1.79da3e8c22cdap-60}, {0x1.253f62f0a1417p-4, -0x1.c125963fc4cfdp-62},
    {0x1.341d7961bd1d1p-4, -0x1.b599f227becbbp-58}, {0x1.42edcbea646f0p-4, 0x1.ddd4f935996c9p-59},
    {0x1.51b073f06183fp-4, 0x1.a49e39a1a8be4p-58}, {0x1.60658a93750c4p-4, -0x1.388458ec21b6ap-58},
    {0x1.6f0d28ae56b4cp-4, -0x1.906d99184b992p-58}, {0x1.7da766d7b12cdp-4, -0x1.eeedfcdd94131p-58},
    {0x1.8c345d6319b21p-4, -0x1.4a697ab3424a9p-61}, {0x1.9ab42462033adp-4, -0x1.2099e1c184e8ep-59},
    {0x1.a926d3a4ad563p-4, 0x1.942f48aa70ea9p-58}, {0x1.b78c82bb0eda1p-4, 0x1.0878cf0327e21p-61},
    {0x1.c5e548f5bc743p-4, 0x1.5d617ef8161b1p-60}, {0x1.d4313d66cb35dp-4, 0x1.790dd951d90fap-58},
    {0x1.e27076e2af2e6p-4, -0x1.61578001e0162p-60}, {0x1.f0a30c01162a6p-4, 0x1.85f325c5bbacdp-58},
    {0x1.fec9131dbeabbp-4, -0x1.5746b9981b36cp-58}, {0x1.0671512ca596ep-3, 0x1.50c647eb86499p-58},
    {0x1.0d77e7cd08e59p-3, 0x1.9a5dc5e9030acp-57}, {0x1.14785846742acp-3, 0x1.a28813e3a7f07p-57},
    {0x1.1b72ad52f67a0p-3, 0x1.483023472cd74p-58}, {0x1.2266f190a5acbp-3, 0x1.f547bf1809e88p-57},
    {0x1.29552f81ff523p-3, 0x1.301771c407dbfp-57}, {0x1.303d718e47fd3p-3, -0x1.6b9c7d96091fap-63},
    {0x1.371fc201e8f74p-3, 0x1.de6cb62af18a0p-58}, {0x1.3dfc2b0ecc62ap-3, -0x1.ab3a8e7d81017p-58},
    {0x1.44d2b6ccb7d1ep-3, 0x1.9f4f6543e1f88p-57}, {0x1.4ba36f39a55e5p-3, 0x1.68981bcc36756p-57},
    {0x1.526e5e3a1b438p-3, -0x1.746ff8a470d3ap-57}, {0x1.59338d9982086p-3, -0x1.65d22aa8ad7cfp-58},
    {0x1.5ff3070a793d4p-3, -0x1.bc60efafc6f6ep-58}, {0x1.66acd4272ad51p-3, -0x1.0900e4e1ea8b2p-58},
    {0x1.6d60fe719d21dp-3, -0x1.caae268ecd179p-57}, {0x1.740f8f54037a5p-3, -0x1.b264062a84cdbp-58},
    {0x1.7ab890210d909p-3, 0x1.be36b2d6a0608p-59}, {0x1.815c0a14357ebp-3, -0x1.4be48073a0564p-58},
    {0x1.87fa06520c911p-3, -0x1.bf7fdbfa08d9ap-57}, {0x1.8e928de886d41p-3, -0x1.569d851a56770p-57},
    {0x1.9525a9cf456b4p-3, 0x1.d904c1d4e2e26p-57}, {0x1.9bb362e7dfb83p-3, 0x1.575e31f003e0cp-57},
    {0x1.a23bc1fe2b563p-3, 0x1.93711b07a998cp-59}, {0x1.a8becfc882f19p-3, -0x1.e8c37918c39ebp-58},
    {0x1.af3c94e80bff3p-3, -0x1.398cff3641985p-58}, {0x1.b5b519e8fb5a4p-3, 0x1.ba27fdc19e1a0p-57},
    {0x1.bc286742d8cd6p-3, 0x1.4fce744870f55p-58}, {0x1.c2968558c18c1p-3, -0x1.73dee38a3fb6bp-57},
    {0x1.c8ff7c79a9a22p-3, -0x1.4f689f8434012p-57}, {0x1.cf6354e09c5dcp-3, 0x1.239a07d55b695p-57},
    {0x1.d5c216b4fbb91p-3, 0x1.6e443597e4d40p-57}, {0x1.dc1bca0abec7dp-3, 0x1.834c51998b6fcp-57},
    {0x1.e27076e2af2e6p-3, -0x1.61578001e0162p-59}, {0x1.e8c0252aa5a60p-3, -0x1.6e03a39bfc89bp-59},
    {0x1.ef0adcbdc5936p-3, 0x1.48637950dc20dp-57}, {0x1.f550a564b7b37p-3, 0x1.c5f6dfd018c37p-61},
    {0x1.fb9186d5e3e2bp-3, -0x1.caaae64f21acbp-57}, {0x1.00e6c45ad501dp-2, -0x1.cb9568ff6feadp-57},
    {0x1.0402594b4d041p-2, -0x1.28ec217a5022dp-57}, {0x1.071b85fcd590dp-2, 0x1.d1707f97bde80p-58},
    {0x1.0a324e27390e3p-2, 0x1.7dcfde8061c03p-56}, {0x1.0d46b579ab74bp-2, 0x1.03ec81c3cbd92p-57},
    {0x1.1058bf9ae4ad5p-2, 0x1.89fa0ab4cb31dp-58}, {0x1.136870293a8b0p-2, 0x1.7b66298edd24ap-56},
    {0x1.1675cababa60ep-2, 0x1.ce63eab883717p-61}, {0x1.1980d2dd4236fp-2, 0x1.9d3d1b0e4d147p-56},
    {0x1.1c898c16999fbp-2, -0x1.0e5c62aff1c44p-60}, {0x1.1f8ff9e48a2f3p-2, -0x1.c9fdf9a0c4b07p-56},
    {0x1.22941fbcf7966p-2, -0x1.76f5eb09628afp-56}, {0x1.2596010df763ap-2, -0x1.0f76c57075e9ep-58},
    {0x1.2895a13de86a3p-2, 0x1.7ad24c13f040ep-56}, {0x1.2b9303ab89d25p-2, -0x1.896b5fd852ad4p-56},
    {0x1.2e8e2bae11d31p-2, -0x1.8f4cdb95ebdf9p-56}, {0x1.31871c9544185p-2, -0x1.51acc4c09b379p-60},
    {0x1.347dd9a987d55p-2, -0x1.4dd4c580919f8p-57}, {0x1.3772662bfd85bp-2, -0x1.b5629d8117de7p-59},
    {0x1.3a64c556945eap-2, -0x1.c68651945f97cp-57}, {0x1.3d54fa5c1f710p-2, -0x1.e3265c6a1c98dp-56},
    {0x1.404308686a7e4p-2, -0x1.0bcfb6082ce6dp-56}, {0x1.432ef2a04e814p-2, -0x1.29931715ac903p-56},
    {0x1.4618bc21c5ec2p-2, 0x1.f42decdeccf1dp-56}, {0x1.49006804009d1p-2, -0x1.9ffc341f177dcp-57},
    {0x1.4be5f957778a1p-2, -0x1.259b35b04813dp-57}, {0x1.4ec973260026ap-2, -0x1.42a87d977dc5ep-56},
    {0x1.51aad872df82dp-2, 0x1.3927ac19f55e3p-59}, {0x1.548a2c3add263p-2, -0x1.819cf7e308ddbp-57},
    {0x1.5767717455a6cp-2, 0x1.526adb283660cp-56}, {0x1.5a42ab0f4cfe2p-2, -0x1.8ebcb7dee9a3dp-56},
    {0x1.5d1bdbf5809cap-2, 0x1.4236383dc7fe1p-56}, {0x1.5ff3070a793d4p-2, -0x1.bc60efafc6f6ep-57},
    {0x1.62c82f2b9c795p-2, 0x1.7b7af915300e5p-57}, {0x1.659b57303e1f3p-2, -0x1.f893d41c411f1p-56},
    {0x1.686c81e9b14afp-2, -0x1.ddea0f7f58e3dp-57}, {0x1.6b3bb2235943ep-2, -0x1.da856ccd987b3p-56},
    {0x1.6e08eaa2ba1e4p-2, -0x1.cfb1b39ca3a0fp-56}, {0x1.70d42e2789236p-2, -0x1.52cc811d78d59p-57},
    {0x1.739d7f6bbd007p-2, -0x1.8c76ceb014b04p-56}, {0x1.7664e1239dbcfp-2, -0x1.f6d5d64f5daf8p-57},
    {0x1.792a55fdd47a2p-2, 0x1.f057691fe9ed7p-56}, {0x1.7bede0a37afc0p-2, -0x1.8783cb9801a5cp-56},
    {0x1.7eaf83b82afc3p-2, 0x1.92ce979ed2950p-56}, {0x1.816f41da0d496p-2, -0x1.2923ca04b701cp-56},
    {0x1.842d1da1e8b17p-2, 0x1.24ec519784676p-56}, {0x1.86e919a330ba0p-2, 0x1.3f9b16feb7dd8p-59},
    {0x1.89a3386c1425bp-2, -0x1.29639dfbbf0fbp-56}, {0x1.8c5b7c858b48bp-2, -0x1.e0ab4fdfa0595p-56},
    {0x1.8f11e873662c7p-2, 0x1.f85da755a61a3p-56}, {0x1.91c67eb45a83ep-2, -0x1.e0e0ae234ae11p-56},
    {0x1.947941c2116fbp-2, -0x1.16cc8bae0bbe4p-56}, {0x1.972a341135158p-2, 0x1.a5c09d24b70d9p-56},
    {0x1.99d958117e08bp-2, -0x1.a2b6889dc3e72p-57}, {0x1.9c86b02dc0863p-2, -0x1.917eeb69dd421p-56},
    {0x1.9f323ecbf984cp-2, -0x1.a92e513217f5cp-59}, {0x1.a1dc064d5b995p-2, 0x1.90128698ba0b8p-56},
    {0x1.a484090e5bb0ap-2, 0x1.5fe535b875a75p-57}, {0x1.a72a4966bd9eap-2, 0x1.6a76b1a7d87c3p-58},
    {0x1.a9cec9a9a084ap-2, -0x1.cadec02b436afp-56}, {0x1.ac718c258b0e4p-2, 0x1.8163d6f46f714p-59},
    {0x1.af1293247786bp-2, 0x1.133844a15dc28p-58}, {0x1.b1b1e0ebdfc5bp-2, 0x1.a4479608a2c55p-56},
    {0x1.b44f77bcc8f63p-2, -0x1.cd04495459c78p-56}, {0x1.b6eb59d3cf35ep-2, -0x1.8adbccd326a3cp-56},
    {0x1.b9858969310fbp-2, 0x1.663ec53e23bc4p-56}, {0x1.bc1e08b0dad0ap-2, 0x1.09e8707055996p-56},
    {0x1.beb4d9da71b7cp-2, -0x1.0f3c590a887cap-59}, {0x1.c149ff115f027p-2, -0x1.4cbcb90c06305p-56},
    {0x1.c3dd7a7cdad4dp-2, 0x1.cecf052dea69bp-56}, {0x1.c66f4e3ff6ff8p-2, -0x1.82947258b688bp-58},
    {0x1.c8ff7c79a9a22p-2, -0x1.4f689f8434012p-56}, {0x1.cb8e0744d7acap-2, -0x1.48879a214a2afp-61},
    {0x1.ce1af0b85f3ebp-2, 0x1.edf4af2ab4267p-56}, {0x1.d0a63ae721e64p-2, 0x1.2acce112c40f2p-57},
    {0x1.d32fe7e00ebd5p-2, 0x1.877b232fafa37p-56}, {0x1.d5b7f9ae2c684p-2, -0x1.a7be7f84ac06ap-57},
    {0x1.d83e7258a2f3ep-2, 0x1.41456e8bb2511p-56}, {0x1.dac353e2c5954p-2, 0x1.18734b81a1bf8p-57},
    {0x1.dd46a04c1c4a1p-2, -0x1.0467656d8b892p-56}, {0x1.dfc859906d5b5p-2, 0x1.01e1399f96398p-56},
    {0x1.e24881a7c6c26p-2, 0x1.cbd8f45954a46p-58}, {0x1.e4c71a8687704p-2, 0x1.667923e1f5a8ep-57},
    {0x1.e744261d68788p-2, -0x1.c825c90c344b9p-58}, {0x1.e9bfa659861f5p-2, 0x1.91bafc7dbe130p-56},
    {0x1.ec399d2468cc0p-2, 0x1.75cee53f35397p-58}, {0x1.eeb20c640ddf4p-2, 0x1.ac371d7c8f7f5p-57},
    {0x1.f128f5faf06edp-2, -0x1.328df13bb38c3p-56}, {0x1.f39e5bc811e5cp-2, -0x1.97fc777bb19e5p-57},
    {0x1.f6123fa7028acp-2, 0x1.8515b0f2db341p-56}, {0x1.f884a36fe9ec2p-2, 0x1.6315c9e010800p-57},
    {0x1.faf588f78f31fp-2, -0x1.328260d8abca0p-57}, {0x1.fd64f20f61572p-2, -0x1.adb0ac2cead1bp-57},
    {0x1.ffd2e0857f498p-2, 0x1.565f40d9321afp-56}, {0x1.011fab125ff8ap-1, 0x1.810dd40845ddep-57},
    {0x1.02552a5a5d0ffp-1, -0x1.cb1cb51408c00p-56}, {0x1.0389eefce633bp-1, 0x1.e155c53483748p-56},
    {0x1.04bdf9da926d2p-1, 0x1.97f304022c9dfp-55}, {0x1.05f14bd26459cp-1, 0x1.535b8ee4f9efep-58},
    {0x1.0723e5c1cdf40p-1, 0x1.395e58e2445bbp-55}, {0x1.0855c884b450ep-1, 0x1.705826e49f318p-55},
    {0x1.0986f4f573521p-1, -0x1.1b8095ac02f01p-55}, {0x1.0ab76bece14d2p-1, -0x1.fd6c935453f66p-56},
    {0x1.0be72e4252a83p-1, -0x1.259da11330801p-55}, {0x1.0d163ccb9d6b8p-1, -0x1.f7b9a9a8bc30fp-57},
    {0x1.0e44985d1cc8cp-1, -0x1.22a3442d2d384p-58}, {0x1.0f7241c9b497dp-1, 0x1.3a8443b9db19dp-55},
    {0x1.109f39e2d4c97p-1, -0x1.0e09b27a4373ap-60}, {0x1.11cb81787ccf8p-1, 0x1.02387ab1fcc90p-55},
    {0x1.12f719593efbcp-1, 0x1.4c048c671f435p-55}, {0x1.1422025243d45p-1, -0x1.ad0e24adb489ep-58},
    {0x1.154c3d2f4d5eap-1, -0x1.59c33171a6876p-55}, {0x1.1675cababa60ep-1, 0x1.ce63eab883717p-60},
    {0x1.179eabbd899a1p-1, -0x1.00e7c6417e0b4p-55}, {0x1.18c6e0ff5cf06p-1, 0x1.765142c2c671fp-58},
    {0x1.19ee6b467c96fp-1, -0x1.9d1a11443f10cp-56}, {0x1.1b154b57da29fp-1, -0x1.011eb47db6a99p-57},
    {0x1.1c3b81f713c25p-1, -0x1.0dac1c4c810e9p-55}, {0x1.1d610fe677003p-1, 0x1.09d58d91e58f2p-58},
    {0x1.1e85f5e7040d0p-1, 0x1.ef62cd2f9f1e3p-56}, {0x1.1faa34b87094cp-1, 0x1.817b8f7a193b0p-58},
    {0x1.20cdcd192ab6ep-1, -0x1.b2bf0bc229014p-55}, {0x1.21f0bfc65beecp-1, -0x1.e24f0c9187c92p-57},
    {0x1.23130d7bebf43p-1, -0x1.f48725e374d6ep-55}, {0x1.2434b6f483934p-1, -0x1.debb8cf0f6d11p-57},
    {0x1.2555bce98f7cbp-1, 0x1.e021d6d6881e7p-56}, {0x1.26762013430e0p-1, -0x1.96a95781c6727p-56},
    {0x1.2795e1289b11bp-1, -0x1.487c0c246978ep-57}, {0x1.28b500df60783p-1, -0x1.43f60605aaab3p-55},
    {0x1.29d37fec2b08bp-1, -0x1.bd1949a2d1982p-56}, {0x1.2af15f02640adp-1, 0x1.cb064524aceb0p-57},
    {0x1.2c0e9ed448e8cp-1, -0x1.1a158f3917586p-55}, {0x1.2d2b4012edc9ep-1, -0x1.51162c99b1cabp-55},
    {0x1.2e47436e40268p-1, 0x1.0150861a4886bp-55}, {0x1.2f62a99509546p-1, 0x1.6c686739ffd99p-56},
    {0x1.307d7334f10bep-1, 0x1.fb590a1f566dap-57}, {0x1.3197a0fa7fe6ap-1, 0x1.d6348fb97128fp-57},
    {0x1.32b1339121d71p-1, 0x1.902ab5b3d916bp-56}, {0x1.33ca2ba328995p-1, -0x1.bf28b3205ede1p-56},
    {0x1.34e289d9ce1d3p-1, 0x1.6eb92d885ce4fp-57}, {0x1.35fa4edd36ea0p-1, 0x1.27d4680964362p-60},
    {0x1.37117b54747b6p-1, -0x1.d117edbdd9103p-56}, {0x1.38280fe58797fp-1, -0x1.015bd362a6e5dp-55},
    {0x1.393e0d3562a1ap-1, -0x1.58eef67f2483ap-55}, {0x1.3a5373e7ebdfap-1, -0x1.cd8f775b8f76ep-55},
    {0x1.3b68449fffc23p-1, -0x1.41c484f9e9b26p-55}, {0x1.3c7c7fff73206p-1, -0x1.be80db7025bedp-56},
    {0x1.3d9026a7156fbp-1, -0x1.6fef670bd4b62p-55}, {0x1.3ea33936b2f5cp-1, -0x1.f099168a1360bp-55},
    {0x1.3fb5b84d16f42p-1, 0x1.6d3a754172aefp-55}, {0x1.40c7a4880dce9p-1, 0x1.14f22de7fc9e1p-56},
    {0x1.41d8fe84672aep-1, 0x1.9192f30bd1806p-55}, {0x1.42e9c6ddf80bfp-1, 0x1.657dc7a65061dp-56},
    {0x1.43f9fe2f9ce67p-1, 0x1.e9c9ee6d83b86p-55}, {0x1.4509a5133bb0ap-1, 0x1.40fe2852d7b5ap-55},
    {0x1.4618bc21c5ec2p-1, 0x1.f42decdeccf1dp-55}, {0x1.472743f33aaadp-1, 0x1.8d6cf012a2948p-56},
    {0x1.48353d1ea88dfp-1, 0x1.cf57a2ecc07f4p-55}, {0x1.4942a83a2fc07p-1, 0x1.ed0c544652b5ap-55},
    {0x1.4a4f85db03ebbp-1, 0x1.13dfa3d3761b6p-60}, {0x1.4b5bd6956e274p-1, -0x1.c87a06beea773p-55},
    {0x1.4c679afccee3ap-1, -0x1.3a5c4c8b39e41p-55}, {0x1.4d72d3a39fd00p-1, 0x1.1cd4d414e008dp-55},
    {0x1.4e7d811b75bb1p-1, -0x1.8d3d9ea6e9ea9p-55}, {0x1.4f87a3f5026e9p-1, -0x1.e8ca8b1bcea9dp-55},
    {0x1.50913cc01686bp-1, 0x1.2f2ce96c2d5b1p-55}, {0x1.519a4c0ba3446p-1, 0x1.9b32128e4a77fp-55},
    {0x1.52a2d265bc5abp-1, -0x1.1883750ea4d0ap-57}, {0x1.53aad05b99b7dp-1, -0x1.55c8b052e2539p-55},
    {0x1.54b2467999498p-1, -0x1.5baaf5d2f09f4p-55}, {0x1.55b9354b40bcdp-1, 0x1.e4197a357cb37p-56},
    {0x1.56bf9d5b3f399p-1, 0x1.0471885cd8ff3p-55}, {0x1.57c57f336f191p-1, -0x1.e953a3bc88192p-55},
    {0x1.58cadb5cd7989p-1, 0x1.849792ec98458p-56}, {0x1.59cfb25fae87ep-1, -0x1.172904559c6b6p-58},
    {0x1.5ad404c359f2dp-1, -0x1.35955683f7196p-59}, {0x1.5bd7d30e71c73p-1, 0x1.bf8da6db2b45cp-57},
    {0x1.5cdb1dc6c1765p-1, -0x1.cc2470e8a3df4p-55}, {0x1.5ddde57149923p-1, 0x1.dcfa37d75ef28p-55},
    {0x1.5ee02a9241675p-1, 0x1.c358257f49082p-55}, {0x1.5fe1edad18919p-1, -0x1.ca8b610e18dbfp-55},
    {0x1.60e32f44788d9p-1, -0x1.ac1bb52fa589bp-56}, {0x1.61e3efda46467p-1, -0x1.a1b727edefae3p-55},
};
// clang-format on

// 1 / (1 + i/256), rounded to nearest by the compiler.
inline constexpr std::array<double, 256> INVERSE = [] {
  std::array<double, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = 1.0 / (1.0 + i * 0x1p-8);
  return table;
}();

// ln 2 with 42 bits in the first part, so that k * LN2_HI is exact.
inline constexpr double LN2_HI = 0x1.62e42fefa3800p-1;
inline constexpr double LN2_LO = 0x1.ef35793c76730p-45;
// 1 - L / ln 2, where L = 0x3FE62E42FEFA39EF is the 64-bit ln 2 that the
// extended logarithm multiplies by.
inline constexpr double SHORTFALL = 0x1.34959296ef3a3p-55;
// The error allowed between the double-double product and the one the
// extended logarithm forms, relative: that logarithm is within a unit or
// two of 2^-63; this leaves a margin of 8.
inline constexpr double ERROR_BOUND = 0x1p-60;

}  // namespace fit::quick_log
