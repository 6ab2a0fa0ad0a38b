/*
 * Decodes 8-bit code pages, UTF-8 and UTF-16 into UTF-8, and guesses the code page of text whose
 * encoding was not named. There are two ways in: Utf16FileToUtf8 for a whole file that opens with
 * a UTF-16 mark, and ToUtf8 for bytes in the other encodings. ToUtf8 first settles kDetect through
 * ResolveEncoding, which tries IsUtf8 and falls back on GuessCodePage. The guess decodes through
 * the same CodePageCharacter as the conversion, so both read a byte alike. What cannot be decoded
 * comes out as U+FFFD, not as an error.
 */
#include "plot/base/text_encoding.h"

#include "plot/base/ascii_text.h"

namespace plot {

namespace {

// The tables hold this same value for unassigned bytes, so those and broken sequences look alike
// in the output.
constexpr char32_t kReplacement = 0xFFFD;

// Code points of the bytes 0x80 to 0xFF.
constexpr char16_t kWindows1250[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  //
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  //
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  //
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  //
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  //
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  //
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  //
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// ISO-8859-2 keeps the C1 controls at 0x80 to 0x9F and shares 0xC0 to 0xFF
// with Windows-1250; only 0xA0 to 0xBF differ.
constexpr char16_t kIso8859_2From0xA0[32] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,  //
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  //
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,  //
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,
};

// Windows-1252's 0x80 to 0x9F; from 0xA0 on it is Latin-1, whose bytes are
// their own code points.
constexpr char16_t kWindows1252From0x80[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,  //
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// The alphabets the code pages are told apart by, one language a line,
// lower case (upper case is found through them). A new language is one line.
constexpr struct {
  const char* language;
  // The literal must leave room for a closing zero, where the search in GuessCodePage stops: 23
  // letters at most.
  char16_t letters[24];
  // A language with one candidate page lists it twice. The second pass scores the same, and an
  // equal score never replaces the best, so the repeat costs time but changes nothing.
  Encoding code_pages[2];
} kAlphabets[] = {
    {"Polish", u"ąćęłńóśźż", {Encoding::kWindows1250, Encoding::kIso8859_2}},
    {"Czech", u"áčďéěíňóřšťúůýž", {Encoding::kWindows1250, Encoding::kIso8859_2}},
    {"German", u"äöüß", {Encoding::kWindows1252, Encoding::kWindows1252}},
    {"Swedish", u"åäöé", {Encoding::kWindows1252, Encoding::kWindows1252}},
    {"Norwegian and Danish", u"æøåé", {Encoding::kWindows1252, Encoding::kWindows1252}},
    {"Icelandic", u"áðéíóúýþæö", {Encoding::kWindows1252, Encoding::kWindows1252}},
    {"Finnish", u"äöå", {Encoding::kWindows1252, Encoding::kWindows1252}},
    {"French", u"àâæçéèêëîïôœùûüÿ", {Encoding::kWindows1252, Encoding::kWindows1252}},
};

// Signs written beside the words of any of these languages: neither for nor
// against a code page.
constexpr char16_t kCommonSigns[] =
    u"\u00A0\u00B0\u00B5\u00A7\u00B7\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u20AC";

// The code point of one byte. The encoding must already be resolved to a code page: kUtf8 or
// kDetect would fall through to the Windows-1250 table. 0xB9 is entry 0x19 of the ISO-8859-2
// table, U+0161, but entry 0x39 of the Windows-1250 one, U+0105.
char32_t CodePageCharacter(unsigned char byte, Encoding encoding) {
  if (byte < 0x80) return byte;
  if (encoding == Encoding::kLatin1) return byte;
  if (encoding == Encoding::kWindows1252) return byte < 0xA0 ? kWindows1252From0x80[byte - 0x80] : byte;
  if (encoding == Encoding::kIso8859_2) {
    if (byte < 0xA0) return byte;
    if (byte < 0xC0) return kIso8859_2From0xA0[byte - 0xA0];
  }
  // Windows-1250, and ISO-8859-2 from 0xC0 up, where the two agree: 0xE6 is entry 0x66, U+0107, in
  // both.
  return kWindows1250[byte - 0x80];
}

// Lowers `a` alone, so `b` must be in lower case already, as the names in EncodingFromName are.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != b[i]) return false;
  }
  return true;
}

}  // namespace

// The lead byte carries the length and the top bits, each further byte six bits under 0x80.
// U+0142: 0x142 >> 6 is 5, giving 0xC5, and 0x142 & 0x3F is 2, giving 0x82. Surrogates are not
// filtered here; Utf16FileToUtf8 pairs or replaces them before it calls.
void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// No entry stands for kDetect, so detection cannot be asked for by name here.
bool EncodingFromName(std::string_view name, Encoding* encoding) {
  const struct {
    const char* name;
    Encoding encoding;
  } kNames[] = {
      {"utf-8", Encoding::kUtf8},
      {"utf8", Encoding::kUtf8},
      {"windows-1250", Encoding::kWindows1250},
      {"windows1250", Encoding::kWindows1250},
      {"cp1250", Encoding::kWindows1250},
      {"iso-8859-2", Encoding::kIso8859_2},
      {"iso8859-2", Encoding::kIso8859_2},
      {"iso88592", Encoding::kIso8859_2},
      {"latin2", Encoding::kIso8859_2},
      {"windows-1252", Encoding::kWindows1252},
      {"windows1252", Encoding::kWindows1252},
      {"cp1252", Encoding::kWindows1252},
      {"latin-1", Encoding::kLatin1},
      {"latin1", Encoding::kLatin1},
      {"iso-8859-1", Encoding::kLatin1},
      {"iso8859-1", Encoding::kLatin1},
  };
  for (const auto& known : kNames) {
    if (EqualsIgnoringCase(name, known.name)) {
      *encoding = known.encoding;
      return true;
    }
  }
  return false;
}

const char* EncodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kWindows1250:
      return "Windows-1250";
    case Encoding::kIso8859_2:
      return "ISO-8859-2";
    case Encoding::kWindows1252:
      return "Windows-1252";
    case Encoding::kLatin1:
      return "Latin-1";
    case Encoding::kDetect:
      break;
  }
  return "detected";
}

// Needs i < bytes.size(), as the lead byte is read unchecked. The lead gives the length, then the
// continuation bytes are checked, then the four leads whose second byte has a narrower range.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // 0xC0 and 0xC1 are left out because they could only spell values below 0x80, which take one
  // byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  // Must come before the loop, which reads up to bytes[i + length - 1].
  if (i + length > bytes.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and values past U+10FFFF.
  if (lead == 0xE0 && byte(i + 1) < 0xA0) return 0;
  // 0xED 0xA0 begins U+D800, the first surrogate.
  if (lead == 0xED && byte(i + 1) >= 0xA0) return 0;
  // 0xF0 0x90 begins U+10000; a smaller second byte would spell a value that fits in three bytes.
  if (lead == 0xF0 && byte(i + 1) < 0x90) return 0;
  // 0xF4 0x90 would begin 0x100000 + 0x10000 = U+110000, one past the last code point.
  if (lead == 0xF4 && byte(i + 1) >= 0x90) return 0;
  return length;
}

// Empty text is valid, so ResolveEncoding gives kUtf8 for an empty sample.
bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8SequenceLength(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// Removes one mark at most and copies nothing: the result points into the caller's bytes. A text
// shorter than the mark is returned whole, as substr stops at its end.
std::string_view WithoutBom(std::string_view bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
  return bytes;
}

// A file of the mark alone gives an empty string, not nullopt: the optional tells whether the file
// was UTF-16, not whether it had text.
std::optional<std::string> Utf16FileToUtf8(std::string_view bytes) {
  if (bytes.size() < 2) return std::nullopt;
  const unsigned char first = static_cast<unsigned char>(bytes[0]);
  const unsigned char second = static_cast<unsigned char>(bytes[1]);
  const bool little = first == 0xFF && second == 0xFE;
  if (!little && !(first == 0xFE && second == 0xFF)) return std::nullopt;
  // Reads two bytes, so the caller must have checked that i + 1 is inside the file.
  const auto unit = [&](std::size_t i) -> char32_t {
    const unsigned char a = static_cast<unsigned char>(bytes[i]);
    const unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
    return little ? static_cast<char32_t>(a | (b << 8)) : static_cast<char32_t>((a << 8) | b);
  };
  std::string converted;
  converted.reserve(bytes.size() / 2);
  std::size_t i = 2;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    // i + 3 < size keeps both calls of unit(i + 2) inside the file. D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = U+1F600, and the extra step of 2 passes over the low half.
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Only this unit is used up, so an ordinary character after a lone surrogate is still
      // decoded.
      c = kReplacement;
    }
    AppendUtf8(converted, c);
  }
  // The loop leaves i at the size when the length is even, and on the last byte when it is odd.
  if (i < bytes.size()) AppendUtf8(converted, kReplacement);
  return converted;
}

Encoding ResolveEncoding(Encoding requested, std::string_view sample) {
  if (requested != Encoding::kDetect) return requested;
  return IsUtf8(sample) ? Encoding::kUtf8 : GuessCodePage(sample);
}

// Decodes the whole sample once for each pair of alphabet and code page. "Vattenst\xE5nd" scores
// -1 as Polish, since 0xE5 is U+013A in Windows-1250 and in ISO-8859-2, and +1 as Swedish, where
// it is å.
Encoding GuessCodePage(std::string_view sample) {
  const auto lower = [](char32_t c) -> char32_t {
    // Latin-1's capitals are 0x20 below their small letters; Latin
    // Extended-A pairs them as even and odd (Ł 0x141 ł 0x142 is odd-even).
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return c + 1;
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
    // The small letter of U+0178 lies back in Latin-1, outside the neighbouring pairs.
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return c + 1;
    return c;
  };
  const auto in = [](const char16_t* set, char32_t c) {
    for (; *set; ++set) {
      if (*set == c) return true;
    }
    return false;
  };
  const auto is_ascii_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  // Scores can be negative, so this 0 is no floor: `first` lets the first pair in whatever it
  // scored.
  int best_score = 0;
  Encoding best = Encoding::kWindows1250;
  bool first = true;
  bool any = false;
  for (const auto& alphabet : kAlphabets) {
    for (const Encoding code_page : alphabet.code_pages) {
      int score = 0;
      for (std::size_t i = 0; i < sample.size(); ++i) {
        const auto byte = static_cast<unsigned char>(sample[i]);
        if (byte < 0x80) continue;
        any = true;
        const char32_t c = CodePageCharacter(byte, code_page);
        // m2, m3/s: the unit is the same in every language.
        const bool after_m =
            i > 0 && sample[i - 1] == 'm' && (i + 1 == sample.size() || !is_ascii_letter(sample[i + 1]));
        // The byte 0xB3 is ³ in Windows-1252 but ł in the two Central European pages. In "m\xB3/s"
        // it therefore counts for the first and against the others, although ł is a Polish letter.
        // Any other character in this place counts against the pair.
        if (after_m && (c == 0xB2 || c == 0xB3)) {
          ++score;
        } else if (after_m) {
          --score;
        } else if (in(alphabet.letters, lower(c))) {
          ++score;
        } else if (!in(kCommonSigns, c)) {
          --score;
        }
      }
      // `any` is settled by the first full pass, so ASCII text returns here before the other pairs
      // are tried.
      if (!any) return Encoding::kWindows1250;
      // Strictly greater, so a tie stays with the earlier pair: "Bia\xB3" "a" scores +1 for Polish
      // in both pages and is taken as Windows-1250.
      if (first || score > best_score) {
        best_score = score;
        best = code_page;
        first = false;
      }
    }
  }
  return best;
}

// A byte order mark is not removed here: in kUtf8 it is a valid sequence and is copied. Callers
// that don't want it use WithoutBom first.
std::string ToUtf8(std::string_view bytes, Encoding encoding) {
  encoding = ResolveEncoding(encoding, bytes);
  std::string text;
  // A lower bound: each byte read adds at least one byte to the output.
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    if (encoding != Encoding::kUtf8) {
      AppendUtf8(text, CodePageCharacter(static_cast<unsigned char>(bytes[i++]), encoding));
      continue;
    }
    const std::size_t length = Utf8SequenceLength(bytes, i);
    // Steps over one byte, not the length its lead promised, so decoding picks up again at the
    // next valid character: "\xE2\x82" "a" gives two U+FFFD and then the a.
    if (length == 0) {
      AppendUtf8(text, kReplacement);
      ++i;
    } else {
      text.append(bytes.substr(i, length));
      i += length;
    }
  }
  return text;
}

}  // namespace plot
