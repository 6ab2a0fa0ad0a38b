#include "plot/base/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace plot {
namespace {

// The test vectors of FIPS 180-4's examples, with the message fed whole and
// in pieces that cross the 64-byte blocks and the padding's boundary.
TEST(Sha256Test, GivesTheStandardsDigests) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sha256Hex(c.message), c.digest) << c.message.size() << " bytes";
    for (const std::size_t piece : {1u, 7u, 63u, 64u, 65u}) {
      Sha256 sha;
      for (std::size_t i = 0; i < c.message.size(); i += piece) sha.Add(std::string_view(c.message).substr(i, piece));
      EXPECT_EQ(sha.Hex(), c.digest) << c.message.size() << " bytes in pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace plot
