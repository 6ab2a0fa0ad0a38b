#include "textio/output.h"

#include <cstdlib>
#include <optional>

#include "textio/failure.h"
#include "textio/fields.h"
#include "textio/units.h"

namespace textio {

namespace {

// Default fields of free-form statements.
constexpr int kFreeFormIntegerWidth = 12;
constexpr int kFreeFormRealWidth = 25;
constexpr int kFreeFormRealDecimals = 16;

bool IsDataDescriptor(const Descriptor& d) {
  switch (d.kind) {
    case Descriptor::Kind::kText:
    case Descriptor::Kind::kInteger:
    case Descriptor::Kind::kFixed:
    case Descriptor::Kind::kGeneral:
      return true;
    case Descriptor::Kind::kSkip:
    case Descriptor::Kind::kKeepOpen:
      return false;
  }
  return false;
}

// An item the layout has no descriptor for, or one of another kind, is a
// mismatch between a statement of the program and its own layout.
const Descriptor& Required(const Descriptor* d) {
  if (d == nullptr) std::abort();
  return *d;
}

}  // namespace

OutputRecord::OutputRecord(const Layout* layout) : layout_(layout) {
  if (layout_ == nullptr) {
    characters_.assign(1, ' ');
    position_ = 1;
  }
}

void OutputRecord::PlaceField(std::string_view field, std::size_t width) {
  const std::size_t end = position_ + field.size();
  if (characters_.size() < end) characters_.resize(end, ' ');
  characters_.replace(position_, field.size(), field);
  position_ += width;
}

void OutputRecord::PerformControlDescriptors() {
  if (layout_ == nullptr || repeat_left_ > 0) return;
  const auto& descriptors = layout_->descriptors;
  while (next_descriptor_ < descriptors.size() && !IsDataDescriptor(descriptors[next_descriptor_])) {
    const Descriptor& d = descriptors[next_descriptor_++];
    if (d.kind == Descriptor::Kind::kSkip) {
      position_ += static_cast<std::size_t>(d.columns);
    } else {
      keep_open_ = true;
    }
  }
}

const Descriptor* OutputRecord::NextDataDescriptor() {
  if (repeat_left_ == 0) {
    PerformControlDescriptors();
    if (next_descriptor_ == layout_->descriptors.size()) return nullptr;
    repeat_left_ = layout_->descriptors[next_descriptor_++].repeat;
  }
  --repeat_left_;
  return &layout_->descriptors[next_descriptor_ - 1];
}

void OutputRecord::WriteTextItem(std::string_view text) {
  if (layout_ == nullptr) {
    position_ = characters_.size();
    if (!text_last_) PlaceField(" ", 1);
    PlaceField(text, text.size());
    text_last_ = true;
    return;
  }
  const Descriptor& d = Required(NextDataDescriptor());
  if (d.kind != Descriptor::Kind::kText) std::abort();
  const std::size_t width = d.width < 0 ? text.size() : static_cast<std::size_t>(d.width);
  PlaceField(FormatText(text, static_cast<int>(width)), width);
}

void OutputRecord::WriteIntegerItem(std::int32_t value) {
  if (layout_ == nullptr) {
    position_ = characters_.size();
    PlaceField(FormatInteger(value, kFreeFormIntegerWidth), kFreeFormIntegerWidth);
    text_last_ = false;
    return;
  }
  const Descriptor& d = Required(NextDataDescriptor());
  if (d.kind != Descriptor::Kind::kInteger) std::abort();
  PlaceField(FormatInteger(value, d.width), static_cast<std::size_t>(d.width));
}

void OutputRecord::WriteRealItem(double value) {
  if (layout_ == nullptr) {
    position_ = characters_.size();
    PlaceField(FormatGeneral(value, kFreeFormRealWidth, kFreeFormRealDecimals), kFreeFormRealWidth);
    text_last_ = false;
    return;
  }
  const Descriptor& d = Required(NextDataDescriptor());
  if (d.kind == Descriptor::Kind::kFixed) {
    PlaceField(FormatFixed(value, d.width, d.decimals), static_cast<std::size_t>(d.width));
  } else if (d.kind == Descriptor::Kind::kGeneral) {
    PlaceField(FormatGeneral(value, d.width, d.decimals), static_cast<std::size_t>(d.width));
  } else {
    std::abort();
  }
}

std::string_view OutputRecord::Finish() {
  PerformControlDescriptors();
  if (!keep_open_) characters_ += "\r\n";
  return characters_;
}

namespace {

// What this file keeps from one statement to the next: the WRITE in
// progress, between BeginWrite and EndWrite. Constant-initialised.
struct OutputState {
  std::optional<OutputRecord> statement;
};

constinit OutputState output;

// The run's cleanup for this file: a WRITE left unfinished by the end of a
// run is dropped.
void ForgetWrite() { output.statement.reset(); }

OutputRecord& InProgress() {
  if (!output.statement) std::abort();
  return *output.statement;
}

}  // namespace

void BeginWrite(const Layout* layout) {
  if (output.statement) std::abort();
  AddRunCleanup(ForgetWrite);
  output.statement.emplace(layout);
}

void WriteTextItem(std::string_view text) { InProgress().WriteTextItem(text); }

void WriteIntegerItem(std::int32_t value) { InProgress().WriteIntegerItem(value); }

void WriteRealItem(double value) { InProgress().WriteRealItem(value); }

void EndWrite() {
  // The statement is over before the bytes leave: a refused write ends the
  // run from inside WriteToConsole.
  const std::string bytes(InProgress().Finish());
  output.statement.reset();
  WriteToConsole(bytes);
}

}  // namespace textio
