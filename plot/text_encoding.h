// The 8-bit and UTF-8 texts of hydrologists' files turned into UTF-8, the one
// encoding every output of qhfit-plot is written in. Files from Polish
// offices are Windows-1250 or ISO-8859-2 as often as UTF-8; the two code
// pages cannot be told apart by their bytes, so a text that is not valid
// UTF-8 is taken as Windows-1250 unless the user says otherwise.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plot {

enum class Encoding { kDetect, kUtf8, kWindows1250, kIso8859_2 };

// The names of --encoding, in any case: utf-8 (or utf8), windows-1250 (or
// windows1250, cp1250), iso-8859-2 (or iso8859-2, iso88592, latin2). False,
// *encoding untouched, for any other name.
bool EncodingFromName(std::string_view name, Encoding* encoding);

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
// a surrogate without its pair and an odd last byte become U+FFFD. False,
// *text untouched, for any other file.
//   "\xFF\xFE" "H\0\t\0Q\0" -> "H\tQ";  "\xFE\xFF" "\x01\x42" -> "ł";  "H\tQ" -> false
bool Utf16FileToUtf8(std::string_view bytes, std::string* text);

// The encoding `requested` stands for on the texts `sample`: kDetect gives
// kUtf8 when the sample is valid UTF-8 (ASCII is), else kWindows1250.
// Never returns kDetect.
Encoding ResolveEncoding(Encoding requested, std::string_view sample);

// `bytes` in `encoding` (kDetect resolved on the bytes themselves) as UTF-8.
// In UTF-8 a byte that starts no valid sequence becomes U+FFFD, as do the
// five bytes that Windows-1250 leaves unassigned. Cannot fail.
//   "Bia\xB3" "a", kWindows1250 or kIso8859_2 -> "Bia\xC5\x82" "a" ("Biała")
//   "\xB9", kWindows1250 -> "\xC4\x85" ("ą");  kIso8859_2 -> "\xC5\xA1" ("š")
//   "\xC5\x82", kUtf8 -> unchanged;  "\xB3", kUtf8 -> "\xEF\xBF\xBD" (U+FFFD)
std::string ToUtf8(std::string_view bytes, Encoding encoding);

}  // namespace plot
