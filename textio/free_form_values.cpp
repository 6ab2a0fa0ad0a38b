// The values of a free-form READ and the reader of one record each: the
// part of the reader that ends no run, apart from the READs on units and
// other sources and the failures that end theirs (free_form.cpp).
#include <algorithm>
#include <array>

#include "textio/free_form.h"
#include "textio/line_scan.h"
#include "textio/numbers.h"
#include "textio/plain_decimal_block.h"
#include "textio/units.h"

namespace textio {

namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The characters that end an undelimited value; quotes are not among them.
constexpr std::array<bool, 256> kEndsUndelimited = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {' ', '\t', ',', '/', '*'}) table[c] = true;
  return table;
}();

bool EndsUndelimited(char c) { return kEndsUndelimited[static_cast<unsigned char>(c)]; }

// Any characters make a count, digits or not: each weighs in as its code
// minus 48, wrapping in 32 bits.
std::int32_t RepeatCount(std::string_view text) {
  std::uint32_t r = 0;
  for (char c : text) {
    r = r * 10u + (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - 48u);
  }
  return static_cast<std::int32_t>(r);
}

}  // namespace

// No failure of this mode is reported, so it names no unit.
FreeFormReader::FreeFormReader(OneRecordEach) : unit_(kDefaultUnit) {}

void FreeFormReader::Begin(ReadAheadText record) {
  record_ = record;
  cursor_ = 0;
  ran_out_of_record_ = false;
  repeat_ = 0;
  ended_at_record_end_ = false;
}

void FreeFormReader::End() {
  // The rest of the record is dropped unread; the next READ takes a new one.
  record_ = {};
  cursor_ = 0;
  repeat_ = 0;
  ended_at_record_end_ = false;
}

bool FreeFormReader::TryReadRealItem(double& target, std::string_view* text) {
  *text = {};
  if (!TransferValue(ItemKind::kReal)) return true;
  *text = value_;
  if (value_is_plain_) {
    target = PlainDecimalValue(plain_);
    return true;
  }
  return TextToReal(value_, &target);
}

bool FreeFormReader::TransferValue(ItemKind kind) {
  // A count can be any 32-bit value, so the countdown wraps instead of
  // overflowing.
  repeat_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(repeat_) - 1u);
  if (repeat_ <= 0) ScanValue(kind);
  return !value_.empty();
}

void FreeFormReader::ScanValue(ItemKind kind) {
  value_ = {};
  value_is_plain_ = false;
  for (;;) {
    char c;
    for (;;) {
      cursor_ = BlanksEnd(cursor_);
      if (cursor_ < record_.size()) {
        c = record_[cursor_];
        break;
      }
      if (!TakeRecord()) return;
    }
    // A slash stays where it is, so every later item of the READ meets it
    // too and is null as well.
    if (c == '/') return;
    ++cursor_;
    if (c == ',') {
      if (!ended_at_record_end_) return;
      // The record end already separated the previous value from this one;
      // the comma only completes that separator. The search then goes on as
      // for any value, past record ends and stopping at a slash.
      ended_at_record_end_ = false;
      continue;
    }
    if (kind == ItemKind::kText && (c == '\'' || c == '"')) {
      ScanQuoted(c);
      return;
    }
    if (!ScanUndelimited(kind)) return;
    repeat_ = RepeatCount(value_);
    value_ = {};
    value_is_plain_ = false;
  }
}

void FreeFormReader::ScanQuoted(char quote) {
  quoted_.clear();
  for (;;) {
    if (cursor_ == record_.size()) {
      // The record break adds nothing: the pieces join directly.
      if (!TakeRecord()) break;
      continue;
    }
    const std::size_t close = record_.view().find(quote, cursor_);
    if (close == std::string_view::npos) {
      quoted_.append(record_.view().substr(cursor_));
      cursor_ = record_.size();
      continue;
    }
    quoted_.append(record_.view().substr(cursor_, close - cursor_));
    cursor_ = close + 1;
    if (cursor_ < record_.size() && record_[cursor_] == quote) {
      quoted_ += quote;
      ++cursor_;
      continue;
    }
    break;
  }
  // Empty quotes are a blank, not a null value.
  if (quoted_.empty()) quoted_ = ' ';
  value_ = quoted_;
  if (cursor_ == record_.size()) {
    ended_at_record_end_ = true;
    return;
  }
  // No separator is needed after a closing quote: anything else begins the
  // next value.
  const char next = record_[cursor_];
  if (next == ',') {
    ++cursor_;
  } else if (IsBlank(next)) {
    SkipSeparator();
  }
}

bool FreeFormReader::ScanUndelimited(ItemKind kind) {
  // The first character is never a separator, so a value may begin with an
  // asterisk.
  const std::size_t start = cursor_ - 1;
  std::size_t end = cursor_;
  if (kind == ItemKind::kReal) {
    const char* const first = record_.data() + start;
    const char* const record_end = record_.data() + record_.size();
    bool fits = false;
    std::size_t length = 0;
    const char* stop = nullptr;
    if (GatherPlainDecimalBlock(first, record_.size() - start, &plain_, &length)) {
      stop = first + length;
      fits = true;
    } else {
      stop = GatherPlainDecimal(first, record_end, &plain_, &fits);
    }
    const std::size_t gathered = static_cast<std::size_t>(stop - record_.data());
    value_is_plain_ = fits && gathered > start && (stop == record_end || EndsUndelimited(*stop));
    end = std::max(end, gathered);
  }
  while (end < record_.size() && !EndsUndelimited(record_[end])) ++end;
  value_ = record_.view().substr(start, end - start);
  cursor_ = end;
  if (cursor_ == record_.size()) {
    ended_at_record_end_ = true;
    return false;
  }
  const char stop = record_[cursor_];
  if (stop == '/') return false;
  ++cursor_;
  if (IsBlank(stop)) SkipSeparator();
  return stop == '*';
}

void FreeFormReader::SkipSeparator() {
  // A record end reached here sets no mark: the value before did not end
  // at it.
  cursor_ = BlanksEnd(cursor_);
  if (cursor_ < record_.size() && record_[cursor_] == ',') ++cursor_;
}

std::size_t FreeFormReader::BlanksEnd(std::size_t from) const {
  return static_cast<std::size_t>(SkipBlanks(record_.data() + from, record_.data() + record_.size()) - record_.data());
}

bool FreeFormReader::TakeRecord() {
  cursor_ = 0;
  if (take_source_record_ == nullptr) {
    record_ = {};
    ran_out_of_record_ = true;
    return false;
  }
  take_source_record_(*this);
  return true;
}

}  // namespace textio
