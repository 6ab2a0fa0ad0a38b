#include "plot/output_text.h"

#include <charconv>
#include <cmath>

#include "plot/text_encoding.h"

namespace plot {

namespace {

const char* Special(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

std::string Utf8Of(std::string_view bytes, bool show_controls) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8SequenceLength(bytes, i);
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (show_controls && IsControl(c)) {
      text += "\\x";
      text += kHex[c >> 4];
      text += kHex[c & 0xF];
      ++i;
    } else if (length > 0) {
      text.append(bytes.substr(i, length));
      i += length;
    } else {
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
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  const std::string_view text(buffer, result.ptr);
  const bool minus_zero = text[0] == '-' && text.find_first_not_of("-0.") == std::string_view::npos;
  out.append(minus_zero ? text.substr(1) : text);
}

std::string AsUtf8(std::string_view bytes) { return Utf8Of(bytes, true); }

std::string JsonString(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (char c : Utf8Of(text, false)) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (u < 0x20) {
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
  if (utf8.find_first_of(",\"") == std::string::npos) return utf8;
  std::string quoted = "\"";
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
