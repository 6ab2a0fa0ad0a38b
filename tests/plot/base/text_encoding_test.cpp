#include "plot/base/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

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
    const std::optional<std::string> text = Utf16FileToUtf8(c.bytes);
    EXPECT_EQ(text.has_value(), c.utf16) << c.text;
    EXPECT_EQ(text.value_or("untouched"), c.text);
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

// The rate of wrong guesses on made-up files of each language: a title of
// one to four of its place names and words, for half of them a header row
// in its words, and remarks, written in the language's code page (Polish in Windows-1250 or
// ISO-8859-2 at random, the others in Windows-1252). A guess is wrong when
// the texts it decodes differ from the ones written. Fewer than 1 in 20
// must be wrong; the rate is printed.
TEST(TextEncodingTest, GuessesOneLanguagesCodePageNineteenTimesInTwenty) {
  const struct {
    const char* language;
    std::vector<const char*> words;
    std::vector<const char*> headers;
    std::vector<Encoding> code_pages;
  } languages[] = {
      {"Polish",
       {"Głogów",     "Łódź",      "Kłodzko",     "Żagań",    "Ścinawa",   "Brzeg",  "Wrocław",      "Poznań",
        "Kraków",     "Gdańsk",    "Świnoujście", "Wisła",    "Odra",      "Warta",  "Bóbr",         "Nysa Kłodzka",
        "posterunek", "wodowskaz", "pomiar",      "młynkiem", "zlodzenie", "rzeka",  "źródło",       "Łeba",
        "Dęblin",     "Puławy",    "Zagórze",     "Jeleśnia", "Żywiec",    "Bieruń", "Środa Śląska", "Ząbkowice",
        "Koźle",      "Ślęża",     "Bystrzyca",   "Łaba",     "Nowy Sącz", "Sieradz"},
       {"Data;Stan wody [m];Przepływ [m3/s];Uwagi", "Lp.;H [cm];Q [m3/s]", "data\tstan\tprzepływ",
        "DATA;STAN WODY;PRZEPŁYW"},
       {Encoding::kWindows1250, Encoding::kIso8859_2}},
      {"Swedish",
       {"Vänersborg", "Ångermanälven", "Sollefteå", "Dalälven", "Älvkarleby",  "Torne älv", "Göta älv",
        "Umeå",       "Luleå",         "Mälaren",   "Vättern",  "Indalsälven", "mätning",   "strömmätare",
        "isläggning", "Östersund",     "Söderhamn", "Ljusnan",  "Klarälven",   "Höljes",    "Skellefteå",
        "Lule älv",   "Ume älv",       "Pite älv",  "Mora"},
       {"Datum\tVattenstånd (m)\tVattenföring (m³/s)", "Datum;Nivå [cm];Flöde [m³/s]",
        "DATUM\tVATTENSTÅND\tVATTENFÖRING"},
       {Encoding::kWindows1252}},
      {"Icelandic",
       {"Þjórsá",  "við",         "Sandafell",     "Jökulsá",         "á",          "Fjöllum",
        "Ölfusá",  "Selfoss",     "Hvítá",         "Skjálfandafljót", "Lagarfljót", "Blanda",
        "mæling",  "Eyjafjörður", "Héraðsvötn",    "Þingvallavatn",   "Fnjóská",    "Brúará",
        "Tungnaá", "Kúðafljót",   "Jökulsá á Dal", "Hólmsá",          "Skaftá",     "Norðurá"},
       {"Dagsetning\tVatnshæð (m)\tRennsli (m³/s)", "Dags.;Vatnshæð [cm];Rennsli [m³/s]"},
       {Encoding::kWindows1252}},
      {"German",
       {"Messung",    "Flügel",    "Dresden",      "Würzburg", "Göttingen",     "Mühlheim",   "Lübeck",
        "Düsseldorf", "Elbe",      "Saale",        "Mulde",    "Fließgewässer", "Hochwasser", "Überschwemmung",
        "Brücke",     "Nürnberg",  "Gößweinstein", "Fürth",    "Bad Tölz",      "Isar",       "Donau",
        "Müglitz",    "Weißeritz", "Schöna",       "Pegel",    "Außenpegel"},
       {"Datum;Wasserstand [cm];Abfluss [m³/s]", "Datum\tPegel (cm)\tDurchfluss (m³/s)", "DATUM;WASSERSTAND;ABFLUSS"},
       {Encoding::kWindows1252}},
  };
  // Each code page's bytes by the UTF-8 texts they decode to.
  const auto encode = [](const std::string& text, Encoding code_page) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t length = Utf8SequenceLength(text, i);
      EXPECT_GT(length, 0u);
      if (length == 1) {
        bytes += text[i++];
        continue;
      }
      const std::string character = text.substr(i, length);
      bool found = false;
      for (int byte = 0x80; byte <= 0xFF && !found; ++byte) {
        if (ToUtf8(std::string(1, static_cast<char>(byte)), code_page) == character) {
          bytes += static_cast<char>(byte);
          found = true;
        }
      }
      EXPECT_TRUE(found) << character << " in " << EncodingName(code_page);
      i += length;
    }
    return bytes;
  };
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::size_t n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<std::size_t>(seed >> 8) % n;
  };
  constexpr int kFilesEach = 500;
  int files = 0;
  int wrong = 0;
  for (const auto& language : languages) {
    int wrong_here = 0;
    for (int f = 0; f < kFilesEach; ++f) {
      std::string text;
      const std::size_t title_words = 1 + next(4);
      for (std::size_t w = 0; w < title_words; ++w) {
        text += (w ? " " : "") + std::string(language.words[next(language.words.size())]);
      }
      // Half with a header row: an observation file's title stands alone.
      text += "\n";
      if (next(2) == 0) text += std::string(language.headers[next(language.headers.size())]) + "\n";
      for (std::size_t r = next(3); r > 0; --r)
        text += "1;2;" + std::string(language.words[next(language.words.size())]) + "\n";
      const Encoding written = language.code_pages[next(language.code_pages.size())];
      const std::string bytes = encode(text, written);
      const Encoding guessed = ResolveEncoding(Encoding::kDetect, bytes);
      if (ToUtf8(bytes, guessed) != text) ++wrong_here;
      ++files;
    }
    std::cout << language.language << ": " << wrong_here << " of " << kFilesEach << " files guessed wrong\n";
    EXPECT_LT(wrong_here * 20, kFilesEach) << language.language;
    wrong += wrong_here;
  }
  std::cout << "all: " << wrong << " of " << files << " files guessed wrong\n";
  EXPECT_LT(wrong * 20, files);
}

}  // namespace
}  // namespace plot
