/*
 * Checks the exact text that numbers and strings become when written into fixed-width output
 * fields. Each test walks a table of rows, passes value, width and, for reals, decimals to the
 * formatters, and compares the returned string with the expected one, blanks included. A number
 * too wide for its field must turn the whole field into asterisks, while text is cut instead. The
 * rows depend only on constants, so their order does not matter.
 */
#include "textio/fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/bits.h"

namespace textio {
namespace {

// `blanks` blanks, then `text`, then `trailing` blanks: the way field texts
// are easiest to check by eye.
std::string B(int blanks, const std::string& text, int trailing = 0) {
  return std::string(static_cast<std::size_t>(blanks), ' ') + text +
         std::string(static_cast<std::size_t>(trailing), ' ');
}

// An overflowing field is filled to its full width, so the expected text has as many asterisks as
// the field has columns.
std::string Stars(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

using test_support::FromBits;

const double kInf = std::numeric_limits<double>::infinity();
// The sign of a NaN shows in the output, "-NaN" against "NaN", so both are built from bit patterns
// rather than by arithmetic, where the sign of a NaN result is not dependable.
const double kNegativeNaN = FromBits(test_support::kDefaultNanBits);
const double kPositiveNaN = FromBits(0x7FF8000000000000);

// The three real fields of the dialogue and the data listing.
struct RealCase {
  double value;
  // Four significant digits in 12 columns. A value that rounds to at least 0.1 and below 10000
  // takes the plain form, with four blanks where an exponent would stand: 12.3456 has two digits
  // before the point, which leaves two after it, "12.35". Zero takes the plain form too.
  std::string g12_4;
  std::string f25_10;
  std::string f15_3;
};

TEST(RealFieldsTest, DialogueFields) {
  const RealCase cases[] = {
      {0.0, B(2, "0.0000", 4), B(13, "0.0000000000"), B(10, "0.000")},
      {-0.0, B(2, "0.0000", 4), B(13, "0.0000000000"), B(10, "0.000")},
      {0.5, B(2, "0.5000", 4), B(13, "0.5000000000"), B(10, "0.500")},
      {-0.5, B(1, "-0.5000", 4), B(12, "-0.5000000000"), B(9, "-0.500")},
      {1.0, B(3, "1.000", 4), B(13, "1.0000000000"), B(10, "1.000")},
      {0.99996, B(3, "1.000", 4), B(13, "0.9999600000"), B(10, "1.000")},
      {12.3456, B(3, "12.35", 4), B(12, "12.3456000000"), B(9, "12.346")},
      {999.96, B(3, "1000.", 4), B(11, "999.9600000000"), B(8, "999.960")},
      {9999.4, B(3, "9999.", 4), B(10, "9999.4000000000"), B(7, "9999.400")},
      {0.05, B(2, "0.5000E-01"), B(13, "0.0500000000"), B(10, "0.050")},
      {1e-5, B(2, "0.1000E-04"), B(13, "0.0000100000"), B(10, "0.000")},
      {12345.6, B(2, "0.1235E+05"), B(9, "12345.6000000000"), B(6, "12345.600")},
      {-12345.6, B(1, "-0.1235E+05"), B(8, "-12345.6000000000"), B(5, "-12345.600")},
      {1e150, B(2, "0.1000+151"), Stars(25), Stars(15)},
      {-1e-150, B(1, "-0.1000-149"), B(13, "0.0000000000"), B(10, "0.000")},
      {kNegativeNaN, B(8, "-NaN"), B(21, "-NaN"), B(11, "-NaN")},
      {kPositiveNaN, B(9, "NaN"), B(22, "NaN"), B(12, "NaN")},
      {kInf, B(9, "INF"), B(22, "INF"), B(12, "INF")},
      {-kInf, B(8, "-INF"), B(21, "-INF"), B(11, "-INF")},
      {123456789.12345679, B(2, "0.1235E+09"), B(5, "123456789.1234568000"), B(2, "123456789.123")},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(FormatGeneral(c.value, 12, 4), c.g12_4) << c.value;
    EXPECT_EQ(FormatFixed(c.value, 25, 10), c.f25_10) << c.value;
    EXPECT_EQ(FormatFixed(c.value, 15, 3), c.f15_3) << c.value;
  }
}

// One row for either real formatter. The text must be exactly `width` characters long, or the row
// can never match.
struct FieldCase {
  double value;
  int width;
  int decimals;
  std::string text;
};

// 99999999999999.98 needs 14 digits, a point and 10 decimals, exactly 25 columns; 1e14 has 15
// digits before the point and needs 26. A minus sign takes a column as well, so negative values
// already overflow at -1e13.
TEST(RealFieldsTest, FixedForm) {
  const FieldCase cases[] = {
      // Filling the field exactly, and one column too many.
      {99999999999999.98, 25, 10, "99999999999999.9800000000"},
      {1e14, 25, 10, Stars(25)},
      {-9999999999999.0, 25, 10, "-9999999999999.0000000000"},
      {-1e13, 25, 10, Stars(25)},
      {12345678901.0, 15, 3, "12345678901.000"},
      {123456789012.0, 15, 3, Stars(15)},
      // Rounding of the truncated expansion at 3 decimals.
      {2.675, 15, 3, B(10, "2.675")},
      {1.0005, 15, 3, B(10, "1.000")},
      {0.0005, 15, 3, B(10, "0.001")},
      {-0.0004, 15, 3, B(10, "0.000")},
      {-0.0006, 15, 3, B(9, "-0.001")},
      // Beyond 16 significant digits only zeros.
      {1e20, 25, 2, B(1, "100000000000000000000.00")},
      {123456789012345678e3, 25, 2, B(1, "123456789012345700000.00")},
      // No room for the 0 before the point, then no room at all.
      {0.5, 4, 3, ".500"},
      {-0.5, 5, 3, "-.500"},
      {0.5, 3, 3, Stars(3)},
      {kNegativeNaN, 3, 1, Stars(3)},
      // A negative subnormal is shown as zero but keeps its sign; negative
      // zero does not.
      {FromBits(0x800FFFFFFFFFFFFF), 15, 3, B(9, "-0.000")},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text) << c.value << " f" << c.width << "." << c.decimals;
  }
}

// A three-digit exponent drops the E so that the exponent part stays four columns wide: 1e-100 is
// 0.1 times 10^-99 and still shows "E-99", while 1e-101 shows "-100".
TEST(RealFieldsTest, GeneralForm) {
  const FieldCase cases[] = {
      {0.09996, 12, 4, B(2, "0.1000", 4)},
      {0.09995, 12, 4, B(2, "0.9995E-01")},  // its binary value lies just below
      {9999.6, 12, 4, B(2, "0.1000E+05")},   // rounds to 10000 at 0 decimals
      {0.1, 12, 4, B(2, "0.1000", 4)},
      {-9999.4, 12, 4, B(2, "-9999.", 4)},
      {1e-100, 12, 4, B(2, "0.1000E-99")},
      {1e-101, 12, 4, B(2, "0.1000-100")},
      {1.7976931348623157e308, 12, 4, B(2, "0.1798+309")},
      {FromBits(0x1560000000000000), 12, 4, B(2, "0.0997-204")},  // 2^-681: leading digit 0
      // Narrower fields: the leading 0 goes first, then the whole field.
      {12345.6, 9, 4, ".1235E+05"},
      {12345.6, 10, 4, "0.1235E+05"},
      {-12345.6, 10, 4, "-.1235E+05"},
      {12345.6, 8, 4, Stars(8)},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(FormatGeneral(c.value, c.width, c.decimals), c.text) << c.value << " g" << c.width << "." << c.decimals;
  }
}

TEST(IntegerFieldTest, RightAlignedOrAsterisks) {
  const struct {
    // The lowest value is spelled -2147483647 - 1 because 2147483648 does not fit a 32-bit int.
    // Its text has 11 characters, so 10 columns overflow and 12 leave one blank.
    std::int32_t value;
    int width;
    std::string text;
  } cases[] = {
      {7, 10, B(9, "7")},
      {-7, 10, B(8, "-7")},
      {0, 10, B(9, "0")},
      {2147483647, 10, "2147483647"},
      {-2147483647 - 1, 10, Stars(10)},
      {-2147483647 - 1, 12, B(1, "-2147483648")},
      {5, 12, B(11, "5")},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatInteger(c.value, c.width), c.text) << c.value;
}

// The cut drops characters from the right: "a0= " in 3 columns keeps "a0=". Trailing blanks count
// as text, so "m " in 3 columns gets one blank in front, not two.
TEST(TextFieldTest, RightAlignedOrCut) {
  const struct {
    std::string text;
    int width;
    std::string field;
  } cases[] = {
      {"a0= ", 3, "a0="}, {"x", 15, B(14, "x")}, {"podaj nazwe pliku z danymi: ", 28, "podaj nazwe pliku z danymi: "},
      {"m ", 3, " m "},   {"", 2, "  "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatText(c.text, c.width), c.field) << c.text;
}

}  // namespace
}  // namespace textio
