// The 8-bit and UTF-8 texts of hydrologists' files turned into UTF-8, the one
// encoding every output of qhfit-plot is written in. Files from Polish
// offices are Windows-1250 or ISO-8859-2 as often as UTF-8, Nordic and
// German ones Windows-1252. A text that is not valid UTF-8 is decoded in the
// code page whose letters are those of one language (plot/base/text_encoding.cpp
// has the alphabets), unless the user names the encoding.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace plot {

enum class Encoding { kDetect, kUtf8, kWindows1250, kIso8859_2, kWindows1252, kLatin1 };

// The names of --encoding, in any case: utf-8 (or utf8), windows-1250 (or
// windows1250, cp1250), iso-8859-2 (or iso8859-2, iso88592, latin2),
// windows-1252 (or windows1252, cp1252), latin-1 (or latin1, iso-8859-1,
// iso8859-1). False, *encoding untouched, for any other name.
bool EncodingFromName(std::string_view name, Encoding* encoding);

// The name outputs give the encoding: "UTF-8", "Windows-1250", "ISO-8859-2",
// "Windows-1252", "Latin-1"; "detected" for kDetect.
const char* EncodingName(Encoding encoding);

// The character `c` (a code point below U+110000) appended as UTF-8. Cannot
// fail.  U+00E5 -> "\xC3\xA5"
void AppendUtf8(std::string& text, char32_t c);

// The length of the UTF-8 sequence that starts at bytes[i], 0 when it is
// not one (a stray continuation byte, an overlong form, a surrogate, past
// U+10FFFF, or cut off by the end).
//   "a" -> 1;  "\xC5\x82" -> 2;  "\xC0\xAF" -> 0;  "\xE2\x82" -> 0
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t i);

bool IsUtf8(std::string_view bytes);

// `bytes` after a leading UTF-8 byte order mark, if there is one.
std::string_view WithoutBom(std::string_view bytes);

// A file that starts with a UTF-16 byte order mark (FF FE little-endian, as
// spreadsheets save "Unicode text", or FE FF) as UTF-8, without the mark;
// a surrogate without its pair and an odd last byte become U+FFFD. Nothing
// for any other file, which is not UTF-16 (and no failure).
//   "\xFF\xFE" "H\0\t\0Q\0" -> "H\tQ";  "\xFE\xFF" "\x01\x42" -> "ł";  "H\tQ" -> nullopt
std::optional<std::string> Utf16FileToUtf8(std::string_view bytes);

// The encoding `requested` stands for on the texts `sample`: kDetect gives
// kUtf8 when the sample is valid UTF-8 (ASCII is), else the code page among
// Windows-1250, ISO-8859-2 and Windows-1252 in which the sample reads best
// as one language's words (GuessCodePage). Never returns kDetect.
//   "Bia\xB3" "a" -> kWindows1250;  "Vattenst\xE5nd" -> kWindows1252
Encoding ResolveEncoding(Encoding requested, std::string_view sample);

// The code page of 8-bit text: each candidate's decoding is scored against
// each language's alphabet (a letter of it +1, any other character beyond
// ASCII -1, the signs every language writes 0; a 2 or 3 after m, as in m3/s,
// +1 as a superscript), and the best pair wins, ties to the earlier
// language. A text without bytes above 0x7F gives kWindows1250.
Encoding GuessCodePage(std::string_view sample);

// `bytes` in `encoding` (kDetect resolved on the bytes themselves) as UTF-8.
// In UTF-8 a byte that starts no valid sequence becomes U+FFFD, as do the
// bytes that Windows-1250 and Windows-1252 leave unassigned. Cannot fail.
//   "Bia\xB3" "a", kWindows1250 or kIso8859_2 -> "Bia\xC5\x82" "a" ("Biała")
//   "\xB9", kWindows1250 -> "\xC4\x85" ("ą");  kIso8859_2 -> "\xC5\xA1" ("š")
//   "\xC5\x82", kUtf8 -> unchanged;  "\xB3", kUtf8 -> "\xEF\xBF\xBD" (U+FFFD)
std::string ToUtf8(std::string_view bytes, Encoding encoding);

}  // namespace plot
