#include "plot/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace plot {
namespace {

// Every Polish letter, small and capital.
const char kPolishUtf8[] = "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ";

TEST(TextEncodingTest, PolishLettersOfEachCodePageBecomeTheSameUtf8) {
  // clang-format off
  const struct {
    const char* bytes;
    Encoding encoding;
  } cases[] = {
      {"\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF", Encoding::kWindows1250},
      {"\xB1\xE6\xEA\xB3\xF1\xF3\xB6\xBC\xBF \xA1\xC6\xCA\xA3\xD1\xD3\xA6\xAC\xAF", Encoding::kIso8859_2},
      {"\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF", Encoding::kDetect},
      {kPolishUtf8, Encoding::kUtf8},
      {kPolishUtf8, Encoding::kDetect},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(c.bytes, c.encoding), kPolishUtf8) << c.bytes;
}

TEST(TextEncodingTest, TheCodePagesDifferWhereTheyShould) {
  EXPECT_EQ(ToUtf8("\xB9", Encoding::kWindows1250), "ą");
  EXPECT_EQ(ToUtf8("\xB9", Encoding::kIso8859_2), "š");
  EXPECT_EQ(ToUtf8("\x80 \xFF", Encoding::kWindows1250), "€ ˙");
  // ISO-8859-2 keeps C1 controls; Windows-1250 leaves five bytes unassigned.
  EXPECT_EQ(ToUtf8("\x81", Encoding::kIso8859_2), "\xC2\x81");
  EXPECT_EQ(ToUtf8("\x81\x98", Encoding::kWindows1250), "\uFFFD\uFFFD");
}

TEST(TextEncodingTest, DetectionTakesOnlyValidUtf8AsUtf8) {
  const struct {
    const char* bytes;
    Encoding resolved;
  } cases[] = {
      {"Warta", Encoding::kUtf8},
      {"Bia\xC5\x82"
       "a",
       Encoding::kUtf8},
      {"Bia\xB3"
       "a",
       Encoding::kWindows1250},
      // Valid-looking pairs cut off, overlong, a surrogate, past U+10FFFF:
      // a code page, the one whose letters they make (Å Swedish; Ŕ Ż in
      // Windows-1250 and À ¯ in Windows-1252 tie, to the earlier, Polish).
      {"\xC5", Encoding::kWindows1252},
      {"\xC0\xAF", Encoding::kWindows1250},
      {"\xED\xA0\x80", GuessCodePage("\xED\xA0\x80")},
      {"\xF4\x90\x80\x80", GuessCodePage("\xF4\x90\x80\x80")},
      {"\xF0\x9F\x8C\x8A", Encoding::kUtf8},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveEncoding(Encoding::kDetect, c.bytes), c.resolved) << c.bytes;
  EXPECT_EQ(ResolveEncoding(Encoding::kIso8859_2,
                            "Bia\xC5\x82"
                            "a"),
            Encoding::kIso8859_2);
}

TEST(TextEncodingTest, Utf8SaidOfOtherBytesReplacesEachBadByte) {
  EXPECT_EQ(ToUtf8("a\xB3"
                   "b",
                   Encoding::kUtf8),
            "a\uFFFDb");
  EXPECT_EQ(ToUtf8("\xC0\xAF", Encoding::kUtf8), "\uFFFD\uFFFD");
  EXPECT_EQ(ToUtf8("\xE2\x82", Encoding::kUtf8), "\uFFFD\uFFFD");
}

TEST(TextEncodingTest, Utf16FilesOfEitherByteOrder) {
  const struct {
    std::string bytes;
    bool utf16;
    const char* text;
  } cases[] = {
      {std::string("\xFF\xFE"
                   "H\0\t\0Q\0\n\0"
                   "B\0\x42\x01",
                   14),
       true, "H\tQ\nBł"},
      {std::string("\xFE\xFF"
                   "\0H\x01\x42\xD8\x3D\xDE\x00",
                   10),
       true, "Hł\U0001F600"},
      // A lone surrogate, a low one first, an odd last byte.
      {std::string("\xFF\xFE"
                   "\x00\xD8"
                   "A\0"
                   "\x00\xDC"
                   "B",
                   9),
       true, "\uFFFDA\uFFFD\uFFFD"},
      {std::string("\xFF\xFE", 2), true, ""},
      {"H\tQ", false, "untouched"},
      {"\xFF", false, "untouched"},
      {"\xEF\xBB\xBFH", false, "untouched"},
  };
  for (const auto& c : cases) {
    std::string text = "untouched";
    EXPECT_EQ(Utf16FileToUtf8(c.bytes, &text), c.utf16) << c.text;
    EXPECT_EQ(text, c.text);
  }
}

TEST(TextEncodingTest, NamesAndByteOrderMark) {
  const struct {
    const char* name;
    bool known;
    Encoding encoding;
  } cases[] = {
      {"utf-8", true, Encoding::kUtf8},
      {"UTF8", true, Encoding::kUtf8},
      {"windows-1250", true, Encoding::kWindows1250},
      {"CP1250", true, Encoding::kWindows1250},
      {"iso-8859-2", true, Encoding::kIso8859_2},
      {"Latin2", true, Encoding::kIso8859_2},
      {"windows-1252", true, Encoding::kWindows1252},
      {"Latin-1", true, Encoding::kLatin1},
      {"iso-8859-1", true, Encoding::kLatin1},
      {"latin9", false, Encoding::kDetect},
      {"", false, Encoding::kDetect},
  };
  for (const auto& c : cases) {
    Encoding encoding = Encoding::kDetect;
    EXPECT_EQ(EncodingFromName(c.name, &encoding), c.known) << c.name;
    EXPECT_EQ(encoding, c.encoding) << c.name;
  }
  EXPECT_EQ(WithoutBom("\xEF\xBB\xBFStacja"), "Stacja");
  EXPECT_EQ(WithoutBom("\xEF\xBBStacja"), "\xEF\xBBStacja");
  EXPECT_EQ(WithoutBom("Stacja\xEF\xBB\xBF"), "Stacja\xEF\xBB\xBF");
}

}  // namespace
}  // namespace plot
