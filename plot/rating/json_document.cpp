/*
 * Reads JSON by recursive descent in a single pass, building the tree as it goes. The parser's
 * methods share one position and one line counter: each starts at its first character and leaves
 * the position just after what it read. The first failure ends the whole parse and carries the
 * line reached.
 */
#include "plot/rating/json_document.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plot/base/output_text.h"
#include "plot/base/text_encoding.h"

namespace plot::json {

namespace {

// RFC 8259 JSON, nothing more: no comments, no trailing commas, no NaN, a
// name once an object.
class Parser {
 public:
  Parser(std::string_view text, std::string_view kind) : text_(text), kind_(kind) {}

  Expected<Value> Document() {
    Space();
    // Checked ahead of Parse so that a file of another sort is told by its first character. An
    // empty text passes on to Parse, which reports the early end.
    if (i_ < text_.size() && text_[i_] != '{') {
      return Fail("is not a " + std::string(kind_) + " file, which starts with \"{\", not " +
                  Quoted(text_.substr(i_, 1)));
    }
    Value value;
    if (Expected<void> parsed = Parse(value, 0); !parsed) return std::move(parsed).failure();
    Space();
    if (i_ != text_.size()) return Fail("text after the end of the " + std::string(kind_));
    return value;
  }

 private:
  // The document is at depth 0, so values down to depth 16 are read and one at 17 fails. This also
  // bounds the recursion.
  static constexpr int kDeepest = 16;

  Failure Fail(const std::string& reason) const { return Failure{line_, reason}; }

  // The one place that counts lines: strings refuse raw line breaks, so none goes by elsewhere.
  // "\r\n" counts once.
  void Space() {
    while (i_ < text_.size() && (text_[i_] == ' ' || text_[i_] == '\t' || text_[i_] == '\n' || text_[i_] == '\r')) {
      if (text_[i_] == '\n') ++line_;
      ++i_;
    }
  }

  // Moves on after a full match and otherwise leaves the position alone, so alternatives can be
  // tried in turn.
  bool Take(std::string_view word) {
    if (text_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  Expected<void> Parse(Value& value, int depth) {
    if (depth > kDeepest) return Fail("the rating nests deeper than its layout");
    Space();
    // Set after the space is skipped, so it is the line of the value and not of the colon or comma
    // before it.
    value.line = line_;
    if (i_ == text_.size()) return Fail("the rating ends early");
    const char c = text_[i_];
    if (c == '{') return ParseObject(value, depth);
    if (c == '[') return ParseArray(value, depth);
    if (c == '"') {
      value.type = Value::Type::kString;
      return ParseString(value.text);
    }
    // The type is already kNull by default. Letters straight after the word, as in "nullx", fail
    // where the caller looks for a comma or a closing bracket.
    if (Take("null")) return {};
    if (Take("true") || Take("false")) {
      value.type = Value::Type::kBool;
      // Both words end in "e"; the letter before it is "u" in true and "s" in false.
      value.boolean = text_[i_ - 1] == 'e' && text_[i_ - 2] == 'u';
      return {};
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      value.type = Value::Type::kNumber;
      return ParseNumber(value.text);
    }
    return Fail("no JSON value at " + Quoted(text_.substr(i_, 1)));
  }

  Expected<void> ParseObject(Value& value, int depth) {
    value.type = Value::Type::kObject;
    ++i_;
    Space();
    // An empty object is accepted here and not inside the loop, so after a comma a name must
    // follow and "{\"a\": 1,}" fails.
    if (Take("}")) return {};
    for (;;) {
      Space();
      std::string name;
      if (i_ >= text_.size() || text_[i_] != '"') return Fail("a member's name expected");
      if (Expected<void> parsed = ParseString(name); !parsed) return parsed;
      for (const auto& member : value.members) {
        if (member.name == name) return Fail("the member " + Quoted(name) + " twice");
      }
      Space();
      if (!Take(":")) return Fail("':' expected after " + Quoted(name));
      Value member;
      if (Expected<void> parsed = Parse(member, depth + 1); !parsed) return parsed;
      value.members.push_back(Member{std::move(name), std::move(member)});
      Space();
      if (Take("}")) return {};
      if (!Take(",")) return Fail("',' or '}' expected");
    }
  }

  Expected<void> ParseArray(Value& value, int depth) {
    value.type = Value::Type::kArray;
    ++i_;
    Space();
    // As with objects, the closing bracket is looked for before the loop; after a comma Parse
    // demands a value.
    if (Take("]")) return {};
    for (;;) {
      Value element;
      if (Expected<void> parsed = Parse(element, depth + 1); !parsed) return parsed;
      value.elements.push_back(std::move(element));
      Space();
      if (Take("]")) return {};
      if (!Take(",")) return Fail("',' or ']' expected");
    }
  }

  // Reads exactly four hex digits of either case. On a bad digit the position has already moved,
  // which does no harm because the callers then fail.
  bool Hex4(unsigned& code) {
    if (i_ + 4 > text_.size()) return false;
    code = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = text_[i_++];
      const unsigned digit = h >= '0' && h <= '9'   ? static_cast<unsigned>(h - '0')
                             : h >= 'a' && h <= 'f' ? static_cast<unsigned>(h - 'a' + 10)
                             : h >= 'A' && h <= 'F' ? static_cast<unsigned>(h - 'A' + 10)
                                                    : 16u;
      if (digit == 16) return false;
      code = code * 16 + digit;
    }
    return true;
  }

  Expected<void> ParseString(std::string& out) {
    ++i_;
    for (;;) {
      if (i_ >= text_.size()) return Fail("a text without its closing quote");
      const char c = text_[i_++];
      if (c == '"') return {};
      // The cast keeps the bytes of UTF-8 characters above 0x7F from comparing as negative where
      // char is signed.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character in a text");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= text_.size()) return Fail("a text without its closing quote");
      const char e = text_[i_++];
      const std::string_view simple = "\"\\/bfnrt";
      // Matched by position with the letters above: "n" is at index 5 in both, so it gives a line
      // feed. A change to one must be made in the other.
      const std::string_view meant = "\"\\/\b\f\n\r\t";
      if (const std::size_t k = simple.find(e); k != std::string_view::npos) {
        out += meant[k];
        continue;
      }
      unsigned code = 0;
      if (e != 'u' || !Hex4(code)) return Fail("a bad escape in a text");
      // A character beyond 0xFFFF comes as a high and a low surrogate. D83D and DE00 give 0x10000
      // + (0x3D << 10) + 0x200 = 0x1F600. A half without its partner fails, as it stands for no
      // character.
      if (code >= 0xD800 && code < 0xDC00) {
        unsigned low = 0;
        if (!Take("\\u") || !Hex4(low) || low < 0xDC00 || low >= 0xE000) return Fail("a bad escape in a text");
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      } else if (code >= 0xDC00 && code < 0xE000) {
        return Fail("a bad escape in a text");
      }
      AppendUtf8(out, static_cast<char32_t>(code));
    }
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  Expected<void> ParseNumber(std::string& out) {
    const std::size_t start = i_;
    auto digits = [&] {
      const std::size_t from = i_;
      while (i_ < text_.size() && text_[i_] >= '0' && text_[i_] <= '9') ++i_;
      return i_ - from;
    };
    Take("-");
    const std::size_t integer_start = i_;
    const std::size_t integer = digits();
    // A zero may stand alone but not lead other digits: "0" and "0.5" pass, "01" does not.
    bool good = integer > 0 && !(integer > 1 && text_[integer_start] == '0');
    if (good && Take(".")) good = digits() > 0;
    if (good && (Take("e") || Take("E"))) {
      if (!Take("+")) Take("-");
      good = digits() > 0;
    }
    if (!good) {
      // Scans again from the start over all characters a number might hold, so the message quotes
      // "01.5" whole and not just the part read.
      std::size_t end = start;
      while (end < text_.size() && std::string_view("0123456789+-.eE").find(text_[end]) != std::string_view::npos) ++end;
      return Fail("a bad number " + Quoted(text_.substr(start, end - start)));
    }
    out = std::string(text_.substr(start, i_ - start));
    return {};
  }

  // Views of the caller's text, which must outlive the parser; the tree holds its own copies of
  // names and texts.
  std::string_view text_;
  std::string_view kind_;
  std::size_t i_ = 0;
  int line_ = 1;
};

}  // namespace

const char* TypeName(Value::Type type) {
  switch (type) {
    case Value::Type::kNull:
      return "null";
    case Value::Type::kBool:
      return "true or false";
    case Value::Type::kNumber:
      return "a number";
    case Value::Type::kString:
      return "a text";
    case Value::Type::kArray:
      return "an array";
    case Value::Type::kObject:
      return "an object";
  }
  return "";
}

Expected<Value> ParseJsonObject(std::string_view text, std::string_view kind) { return Parser(text, kind).Document(); }

}  // namespace plot::json
