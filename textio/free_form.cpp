#include "textio/free_form.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <utility>

#include "textio/failure.h"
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

FreeFormReader::FreeFormReader(std::function<std::string_view()> next_record, std::int32_t unit)
    : next_record_(std::move(next_record)), unit_(unit) {}

FreeFormReader::FreeFormReader(std::int32_t unit) : unit_(unit) {}

FreeFormReader::FreeFormReader(OneRecordEach, std::int32_t unit) : one_record_each_(true), unit_(unit) {}

void FreeFormReader::Begin() {
  TakeRecord();
  repeat_ = 0;
  ended_at_record_end_ = false;
}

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

void FreeFormReader::ReadTextItem(char* target, std::size_t length) {
  if (!TransferValue(ItemKind::kText)) return;
  const std::size_t copied = std::min(length, value_.size());
  std::copy_n(value_.data(), copied, target);
  std::fill_n(target + copied, length - copied, ' ');
}

void FreeFormReader::ReadIntegerItem(std::int32_t& target) {
  if (!TransferValue(ItemKind::kInteger)) return;
  if (!TextToInteger(value_, &target)) ReportIllegalCharacter();
}

void FreeFormReader::ReadRealItem(double& target) {
  if (!TransferValue(ItemKind::kReal)) return;
  if (value_is_plain_) {
    target = PlainDecimalValue(plain_);
    return;
  }
  if (!TextToReal(value_, &target)) ReportIllegalCharacter();
}

std::string_view FreeFormReader::ReadNumericText() {
  // Scanned as an integer item: the same rules as a real one, and the text
  // kept whole rather than converted on the way.
  if (!TransferValue(ItemKind::kInteger)) return {};
  return value_;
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
  // The value text is the one piece of storage a READ takes for itself (a
  // quoted value may span any number of records); when it cannot grow, the
  // READ fails like any other.
  try {
    ScanValueText(kind);
  } catch (const std::bad_alloc&) {
    ReportFailure(Message::kBufferAllocationFailed, {StatementKind::kRead, unit_});
  }
}

void FreeFormReader::ScanValueText(ItemKind kind) {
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
  if (one_record_each_) {
    record_ = {};
    ran_out_of_record_ = true;
    return false;
  }
  if (!next_record_) {
    record_ = ReadAheadText::Promised(ReadRecord(unit_));
    return true;
  }
  // Other sources promise nothing past their records: the record is copied
  // into storage that keeps the promise, reused from record to record.
  const std::string_view next = next_record_();
  try {
    padded_record_.assign(next);
    padded_record_.resize(next.size() + kReadAhead);
  } catch (const std::bad_alloc&) {
    ReportFailure(Message::kBufferAllocationFailed, {StatementKind::kRead, unit_});
  }
  record_ = ReadAheadText::Promised({padded_record_.data(), next.size()});
  return true;
}

void FreeFormReader::ReportIllegalCharacter() const {
  ReportFailure(Message::kIllegalCharacterInNumericInput, {StatementKind::kRead, unit_});
}

namespace {

// What this file keeps from one statement to the next. Constant-initialised.
struct FreeFormState {
  // The reader of the last unit read, kept from READ to READ so that a run
  // of reads on the same unit reuses its value buffer.
  std::optional<FreeFormReader> reader;
  std::int32_t reader_unit = 0;
  // The READ in progress, between BeginFreeFormRead and EndFreeFormRead.
  FreeFormReader* current = nullptr;
};

constinit FreeFormState free_form;

// The run's cleanup for this file: the next run's first READ makes a new
// reader.
void ForgetReads() {
  free_form.current = nullptr;
  free_form.reader.reset();
  free_form.reader_unit = 0;
}

FreeFormReader& ReaderFor(std::int32_t unit) {
  if (!free_form.reader || free_form.reader_unit != unit) {
    AddRunCleanup(ForgetReads);
    free_form.reader.emplace(unit);
    free_form.reader_unit = unit;
  }
  return *free_form.reader;
}

}  // namespace

void BeginFreeFormRead(std::int32_t unit) {
  free_form.current = &ReaderFor(unit);
  free_form.current->Begin();
}

void ReadTextItem(char* target, std::size_t length) { free_form.current->ReadTextItem(target, length); }

void ReadIntegerItem(std::int32_t& target) { free_form.current->ReadIntegerItem(target); }

void ReadRealItem(double& target) { free_form.current->ReadRealItem(target); }

void EndFreeFormRead() {
  free_form.current->End();
  free_form.current = nullptr;
}

}  // namespace textio
