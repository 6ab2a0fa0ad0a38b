// Output statements: one record assembled from a layout (or free-form) and
// its items, handed to the console in one write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textio/layout.h"

namespace textio {

// The line being assembled by one output statement.
class OutputRecord {
 public:
  // `layout` nullptr: a free-form statement (a blank at column 0, each item
  // in its default field). The layout must outlive the record.
  explicit OutputRecord(const Layout* layout);

  void WriteTextItem(std::string_view text);
  void WriteIntegerItem(std::int32_t value);
  void WriteRealItem(double value);

  // Performs the control descriptors after the last item, ends the record
  // with CR LF unless `\` kept it open, and returns the record's bytes.
  //   free-form, text "miary zgodnosci" -> " miary zgodnosci\r\n"
  //   "(1x,a12,\)", text "funkcja nr: " -> " funkcja nr: " (line kept open)
  std::string_view Finish();

 private:
  void PlaceField(std::string_view field, int width);
  const Descriptor* NextDataDescriptor();
  void PerformControlDescriptors();

  const Layout* layout_;
  std::string characters_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool keep_open_ = false;
  bool text_last_ = true;
  std::size_t next_descriptor_ = 0;
  int repeat_left_ = 0;
};

// The output statement on `*` (standard output). Only one is in progress at
// a time. EndWrite hands the record over in one write; a refused write fails
// with the system's code (statement WRITE, unit `*`).
void BeginWrite(const Layout* layout);
void WriteTextItem(std::string_view text);
void WriteIntegerItem(std::int32_t value);
void WriteRealItem(double value);
void EndWrite();

}  // namespace textio
