/*
 * Runs GenerateDigits on doubles given as bit patterns and compares the outcome with tables.
 * FromBits yields the exact value, so no row depends on how a decimal literal is parsed. Finite
 * rows pin the whole digit buffer and the exponent; infinities and NaNs are checked by kind alone.
 */
#include "textio/digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/bits.h"

namespace textio {
namespace {

using test_support::FromBits;

constexpr DigitForm kFixed = DigitForm::kFixed;
constexpr DigitForm kExponent = DigitForm::kExponent;

struct DigitsCase {
  std::uint64_t bits;
  // Digits kept when rounding: count in all for kExponent, exponent + count for kFixed. 3.1415
  // with 3 decimals keeps 1 + 3 = 4, so the fifth digit, a 5, is cleared and carries 3141 to 3142.
  int count;
  DigitForm form;
  const char* digits;
  // Power of ten for the digits read as 0.ddd: 10.0 is 0.1 times 10^2, hence 2, and 0.05 is 0.5
  // times 10^-1, hence -1.
  int exponent;
  const char* why;
};

// Digits beyond the rounding position are part of the result too: they are
// whatever the exact 17-digit expansion of the scaled value had there.
const DigitsCase kDigitsCases[] = {
    {0x3FF0000000000000, 4, kExponent, "10000000000000000000", 1, "1.0"},
    {0x4024000000000000, 4, kExponent, "10000000000000000000", 2, "10.0: scaled value reaches 10"},
    {0x3FA999999999999A, 4, kExponent, "50000000000000000000", -1, "0.05"},
    {0x400921CAC083126F, 3, kFixed, "31420000000000001000", 1, "3.1415: half rounds up"},
    {0x3FF0020C49BA5E35, 3, kFixed, "10004999999999999000", 1, "1.0005: below the half"},
    {0x3FB99652BD3C3611, 4, kExponent, "99950999999999992000", -1, "0.09995"},
    {0x4023FFF2E48E8A72, 4, kExponent, "10000000000000002000", 2, "9.9999: carry out of the first digit"},
    {0x408F3FAE147AE148, 0, kFixed, "10006000000000009000", 4, "999.96 at 0 decimals"},
    {0x3F40624DD2F1A9FC, 3, kFixed, "10000000000000000000", -2, "0.0005: rounding at digit 1"},
    {0x3F4D7DBF487FCB92, 2, kFixed, "90000000000000000000", -3, "0.0009: wholly below, unrounded"},
    {0x419D6F34547E6B75, 10, kFixed, "12345678912345680000", 9, "digit 17 rounds and is cleared"},
    {0x42D6BCC41E8FFFFF, 10, kFixed, "99999999999999980000", 14, "99999999999999.98"},
    {0x7FEFFFFFFFFFFFFF, 4, kExponent, "17980931348623146000", 309, "largest: digits of the scaled value"},
    {0x0010000000000000, 4, kExponent, "22250738585072027000", -307, "smallest normal"},
    {0x1560000000000000, 4, kExponent, "09970194951097571000", -204, "2^-681: scaled value below 1"},
    {0x1560000000000000, 3, kFixed, "09967194951097571000", -204, "2^-681 fixed: unrounded"},
    {0x0000000000000001, 4, kExponent, "00000000000000000000", 0, "smallest subnormal"},
    {0x800FFFFFFFFFFFFF, 4, kExponent, "00000000000000000000", 0, "negative subnormal"},
    {0x0000000000000000, 4, kExponent, "00000000000000000000", 0, "zero"},
    {0x8000000000000000, 3, kFixed, "00000000000000000000", 0, "negative zero"},
};

TEST(GenerateDigitsTest, DigitStringAndExponent) {
  for (const DigitsCase& c : kDigitsCases) {
    const DecimalDigits g = GenerateDigits(FromBits(c.bits), c.count, c.form);
    EXPECT_EQ(g.kind, DecimalDigits::Kind::kFinite) << c.why;
    // The length comes from the array, not from a terminator, so the expected text must fill the
    // buffer exactly, trailing zeros included.
    EXPECT_EQ(std::string(g.digits, sizeof g.digits), c.digits) << c.why;
    EXPECT_EQ(g.exponent, c.exponent) << c.why;
  }
}

// An all-ones exponent field means infinity when the fraction is zero and NaN otherwise, so
// 0x7FF0000000000001, with only the lowest fraction bit set, must be NaN.
TEST(GenerateDigitsTest, SpecialValues) {
  const struct {
    std::uint64_t bits;
    DecimalDigits::Kind kind;
  } cases[] = {
      {0x7FF0000000000000, DecimalDigits::Kind::kInfinity}, {0xFFF0000000000000, DecimalDigits::Kind::kInfinity},
      {0x7FF8000000000000, DecimalDigits::Kind::kNaN},      {0xFFF8000000000000, DecimalDigits::Kind::kNaN},
      {0x7FF0000000000001, DecimalDigits::Kind::kNaN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GenerateDigits(FromBits(c.bits), 4, kFixed).kind, c.kind) << std::hex << c.bits;
  }
}

}  // namespace
}  // namespace textio
