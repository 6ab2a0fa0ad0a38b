// Strict JSON (RFC 8259, nothing more: no comments, no trailing commas, no
// NaN, a name once in an object) read into a tree whose every value knows
// the line it starts on, so that a reader of a layout can name the line of
// what is wrong. Numbers keep their text: the layout says what they are.
//   ParseJsonObject("{\"a\": [1, null]}", "rating")
//     -> an object, member "a" an array of the number "1" and null
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plot/base/expected.h"

namespace plot::json {

struct Member;

// A JSON value as the file gives it, with the line it starts on. Numbers
// keep their text until the schema says what they are.
struct Value {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };
  Type type = Type::kNull;
  int line = 1;
  bool boolean = false;
  std::string text;  // a number's digits or a string's characters
  std::vector<Value> elements;
  // In the file's order. A struct of its own, not a std::pair: a pair's
  // traits want the Value complete here, which it is not yet.
  std::vector<Member> members;
};

struct Member {
  std::string name;
  Value value;
};

// "null", "true or false", "a number", "a text", "an array", "an object".
const char* TypeName(Value::Type type);

// The document `text`, an object whole (`kind` names it in the failures:
// "is not a rating file, which starts with "{", not ..."). Fails with the
// line and what is wrong: a bad number, a name twice, text after the end,
// nesting deeper than 16.
Expected<Value> ParseJsonObject(std::string_view text, std::string_view kind);

}  // namespace plot::json
