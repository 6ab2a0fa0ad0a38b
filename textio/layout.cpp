#include "textio/layout.h"

#include <cstdlib>

namespace textio {

namespace {

// Walks a layout text, stepping over blanks before every token. Any text the
// notation does not allow aborts: layouts are constants of the program.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  // The next non-blank character, lower case; NUL at the end of the text.
  char Peek() {
    while (index_ < text_.size() && text_[index_] == ' ') ++index_;
    if (index_ == text_.size()) return '\0';
    const char c = text_[index_];
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }

  char Take() {
    const char c = Peek();
    if (c == '\0') std::abort();
    ++index_;
    return c;
  }

  void Expect(char c) {
    if (Take() != c) std::abort();
  }

  bool AtDigit() {
    const char c = Peek();
    return c >= '0' && c <= '9';
  }

  // An unsigned number, or -1 when none stands here.
  int Number() {
    if (!AtDigit()) return -1;
    int value = 0;
    while (AtDigit()) {
      value = value * 10 + (text_[index_++] - '0');
      if (value > 1'000'000) std::abort();
    }
    return value;
  }

  int PositiveNumber() {
    const int value = Number();
    if (value <= 0) std::abort();
    return value;
  }

 private:
  std::string_view text_;
  std::size_t index_ = 0;
};

Descriptor ParseDescriptor(Cursor& cursor) {
  Descriptor d;
  const int count = cursor.Number();
  if (count == 0) std::abort();
  const char letter = cursor.Take();

  if (letter == 'x') {
    d.kind = Descriptor::Kind::kSkip;
    d.columns = count < 0 ? 1 : count;
    return d;
  }
  if (letter == '\\') {
    if (count >= 0) std::abort();
    d.kind = Descriptor::Kind::kKeepOpen;
    return d;
  }

  d.repeat = count < 0 ? 1 : count;
  switch (letter) {
    case 'a':
      d.kind = Descriptor::Kind::kText;
      if (cursor.AtDigit()) d.width = cursor.PositiveNumber();
      break;
    case 'i':
      d.kind = Descriptor::Kind::kInteger;
      d.width = cursor.PositiveNumber();
      break;
    case 'f':
    case 'g':
      d.kind = letter == 'f' ? Descriptor::Kind::kFixed : Descriptor::Kind::kGeneral;
      d.width = cursor.PositiveNumber();
      cursor.Expect('.');
      d.decimals = cursor.Number();
      if (d.decimals < 0) std::abort();
      break;
    default:
      std::abort();
  }
  return d;
}

}  // namespace

Layout ParseLayout(std::string_view text) {
  Cursor cursor(text);
  cursor.Number();  // a statement label: no effect on the layout
  cursor.Expect('(');

  Layout layout;
  if (cursor.Peek() == ')') {
    cursor.Take();
  } else {
    for (;;) {
      layout.descriptors.push_back(ParseDescriptor(cursor));
      const char separator = cursor.Take();
      if (separator == ')') break;
      if (separator != ',') std::abort();
    }
  }
  if (cursor.Peek() != '\0') std::abort();
  return layout;
}

}  // namespace textio
