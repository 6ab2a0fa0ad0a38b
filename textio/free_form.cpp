// The READs on units and other sources, and how their failures end the run;
// the values themselves: free_form_values.cpp.
#include "textio/free_form.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

#include "textio/failure.h"
#include "textio/numbers.h"
#include "textio/units.h"

namespace textio {

FreeFormReader::FreeFormReader(std::function<std::string_view()> next_record, std::int32_t unit)
    : next_record_(std::move(next_record)), take_source_record_(&TakeSourceRecord), unit_(unit) {}

FreeFormReader::FreeFormReader(std::int32_t unit) : take_source_record_(&TakeSourceRecord), unit_(unit) {}

void FreeFormReader::Begin() {
  TakeRecord();
  repeat_ = 0;
  ended_at_record_end_ = false;
}

void FreeFormReader::ReadTextItem(char* target, std::size_t length) {
  if (!TransferValueOrFail(ItemKind::kText)) return;
  const std::size_t copied = std::min(length, value_.size());
  std::copy_n(value_.data(), copied, target);
  std::fill_n(target + copied, length - copied, ' ');
}

void FreeFormReader::ReadIntegerItem(std::int32_t& target) {
  if (!TransferValueOrFail(ItemKind::kInteger)) return;
  if (!TextToInteger(value_, &target)) ReportIllegalCharacter();
}

void FreeFormReader::ReadRealItem(double& target) {
  if (!TransferValueOrFail(ItemKind::kReal)) return;
  if (value_is_plain_) {
    target = PlainDecimalValue(plain_);
    return;
  }
  if (!TextToReal(value_, &target)) ReportIllegalCharacter();
}

std::string_view FreeFormReader::ReadNumericText() {
  // Scanned as an integer item: the same rules as a real one, and the text
  // kept whole rather than converted on the way.
  if (!TransferValueOrFail(ItemKind::kInteger)) return {};
  return value_;
}

bool FreeFormReader::TransferValueOrFail(ItemKind kind) {
  // The value text is the one piece of storage a READ takes for itself (a
  // quoted value may span any number of records); when it cannot grow, the
  // READ fails like any other.
  try {
    return TransferValue(kind);
  } catch (const std::bad_alloc&) {
    ReportFailure(Message::kBufferAllocationFailed, {StatementKind::kRead, unit_});
  }
}

void FreeFormReader::TakeSourceRecord(FreeFormReader& reader) {
  if (!reader.next_record_) {
    reader.record_ = ReadAheadText::Promised(ReadRecord(reader.unit_));
    return;
  }
  // Other sources promise nothing past their records: the record is copied
  // into storage that keeps the promise, reused from record to record.
  const std::string_view next = reader.next_record_();
  try {
    reader.padded_record_.assign(next);
    reader.padded_record_.resize(next.size() + kReadAhead);
  } catch (const std::bad_alloc&) {
    ReportFailure(Message::kBufferAllocationFailed, {StatementKind::kRead, reader.unit_});
  }
  reader.record_ = ReadAheadText::Promised({reader.padded_record_.data(), next.size()});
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
