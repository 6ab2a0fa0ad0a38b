/*
 * Writes doubles and raw bytes as text for people, JSON, CSV and XML. Numbers are formatted by
 * std::to_chars in a stack buffer, after NaN and the infinities have been turned aside to fixed
 * words. Strings, except in Quoted, first pass through Utf8Of, which makes valid UTF-8 of them,
 * and only then get the escapes of their format. CSV and XML take control characters already
 * spelled out as \xHH, while JSON takes them raw and escapes them itself.
 */
#include "plot/base/output_text.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "plot/base/text_encoding.h"

namespace plot {

namespace {

// Only for values that are not finite: anything else would come out as an infinity. NaN is asked
// first because NaN < 0 is false and would end as "Inf".
const char* Special(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

// The C1 controls U+0080 to U+009F: a terminal takes U+009B for the escape
// sequence introducer as it takes ESC [.
bool IsC1(unsigned char c) { return c >= 0x80 && c <= 0x9F; }

// The code of the character at `i` when it is a control (C0 but TAB, DEL or
// C1, the C1 ones also in UTF-8, C2 80 to C2 9F), with the bytes it takes.
std::optional<std::pair<unsigned char, std::size_t>> ControlAt(std::string_view bytes, std::size_t i,
                                                                std::size_t length) {
  const unsigned char c = static_cast<unsigned char>(bytes[i]);
  // Length 0 marks a byte outside any UTF-8 sequence, which counts as Latin-1, so a lone 9B is a
  // control by itself.
  if (IsControl(c) || (length == 0 && IsC1(c))) return std::pair(c, std::size_t{1});
  if (length == 2 && c == 0xC2 && IsC1(static_cast<unsigned char>(bytes[i + 1]))) {
    return std::pair(static_cast<unsigned char>(bytes[i + 1]), std::size_t{2});
  }
  return std::nullopt;
}

std::string Utf8Of(std::string_view bytes, bool show_controls) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8SequenceLength(bytes, i);
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const auto control = show_controls ? ControlAt(bytes, i, length) : std::nullopt;
    if (control) {
      text += "\\x";
      text += kHex[control->first >> 4];
      text += kHex[control->first & 0xF];
      i += control->second;
    } else if (length > 0) {
      text.append(bytes.substr(i, length));
      i += length;
    } else {
      // A Latin-1 byte from 0x80 up becomes two bytes, its top two bits in the first and its low
      // six in the second: B3 gives C0 | 2 = C2, then 80 | 33 = B3.
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
      ++i;
    }
  }
  return text;
}

}  // namespace

std::string ShortestText(double value) {
  std::string text;
  AppendShortestText(text, value);
  return text;
}

void AppendShortestText(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += Special(value);
    return;
  }
  // The longest shortest form of a double has 24 characters, as in -2.2250738585072014e-308, so
  // the conversion cannot run out of room.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

std::string RoundedText(double value, int significant) {
  if (!std::isfinite(value)) return Special(value);
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::general, significant);
  std::string text(buffer, result.ptr);
  // The digits were made from the absolute value, so the sign is added here; -0.0 < 0 is false, so
  // it prints "0". An exponent keeps its ASCII minus: -0.00001234 to 3 digits gives "−1.23e-05".
  if (value < 0 && text.find_first_not_of("0.") != std::string::npos) text = "\u2212" + text;
  return text;
}

std::string FixedText(double value, int decimals) {
  std::string text;
  AppendFixedText(text, value, decimals);
  return text;
}

void AppendFixedText(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) {
    out += Special(value);
    return;
  }
  // The largest double has 309 digits before the point; with sign and point that leaves room for
  // 89 decimals.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  const std::string_view text(buffer, result.ptr);
  const bool minus_zero = text[0] == '-' && text.find_first_not_of("-0.") == std::string_view::npos;
  out.append(minus_zero ? text.substr(1) : text);
}

// Escapes nothing: quotes and control characters inside `text` stay as they are.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string AsUtf8(std::string_view bytes) { return Utf8Of(bytes, true); }

std::string JsonString(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  // Controls stay raw here: spelled out as \x1b, their backslash would be doubled below and the
  // reader would get four characters instead of one.
  const std::string utf8 = Utf8Of(text, false);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    unsigned char u = static_cast<unsigned char>(c);
    // A C1 control (C2 80 to C2 9F) escaped like the C0 ones, for the
    // terminal that shows the JSON.
    const bool c1 = u == 0xC2 && i + 1 < utf8.size() && IsC1(static_cast<unsigned char>(utf8[i + 1]));
    if (c1) u = static_cast<unsigned char>(utf8[++i]);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (u < 0x20 || c1) {
      quoted += "\\u00";
      quoted += kHex[u >> 4];
      quoted += kHex[u & 0xF];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string CsvField(std::string_view text) {
  const std::string utf8 = AsUtf8(text);
  // A spreadsheet runs a cell that starts like a formula; the apostrophe in
  // front is the one it shows as text and does not run.
  const bool formula = !utf8.empty() && std::string_view("=+-@\t\r").find(utf8[0]) != std::string_view::npos;
  // Line ends need no test, since AsUtf8 has already spelled out CR and LF. A text "-5" counts as
  // a formula too and becomes "'-5" in quotes, so numeric columns should not come through here.
  if (!formula && utf8.find_first_of(",\"") == std::string::npos) return utf8;
  std::string quoted = formula ? "\"'" : "\"";
  for (char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string XmlText(std::string_view text) {
  const std::string utf8 = AsUtf8(text);
  std::string escaped;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>') {
      escaped += "&gt;";
    } else if (c == '"') {
      // Lets the result stand in a double-quoted attribute; an apostrophe is not escaped, so a
      // single-quoted one will not do.
      escaped += "&quot;";
    } else if (c == '\xEF' && i + 2 < utf8.size() && utf8[i + 1] == '\xBF' &&
               (utf8[i + 2] == '\xBE' || utf8[i + 2] == '\xBF')) {
      escaped += "\xEF\xBF\xBD";
      i += 2;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace plot
