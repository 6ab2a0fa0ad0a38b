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

  // Each item takes the layout's next data descriptor (aw for a text, iw for
  // an integer, fw.d or gw.d for a real) and its field is written at the
  // position. Free-form: a text follows a text directly and any other item
  // after one blank, an integer is an i12 field, and a real is a g25.16 field
  // (16 significant digits, at least 2 leading blanks). Records:
  //   free-form, "number of points: " then 5 -> " number of points:            5\r\n"
  //   free-form, real 0.5 -> "    0.5000000000000000    \r\n"
  // An item the layout has no descriptor for, or one of another kind, is a
  // mismatch in the program's own statements and aborts.
  void WriteTextItem(std::string_view text);
  void WriteIntegerItem(std::int32_t value);
  void WriteRealItem(double value);

  // Performs the control descriptors after the last item, ends the record
  // with CR LF unless `\` kept it open, and returns the record's bytes.
  //   free-form, text "miary zgodnosci" -> " miary zgodnosci\r\n"
  //   "(1x,a12,\)", text "funkcja nr: " -> " funkcja nr: " (line kept open)
  std::string_view Finish();

 private:
  // Writes `field` at the position, replacing or extending the record
  // (skipped columns become blanks), and advances the position by `width`.
  void PlaceField(std::string_view field, std::size_t width);
  // The descriptor for the next item, after performing the position and
  // control descriptors before it; nullptr when the layout has none left.
  const Descriptor* NextDataDescriptor();
  // Performs descriptors up to the next data descriptor or the layout's end.
  void PerformControlDescriptors();

  const Layout* layout_;
  std::string characters_;  // the record so far: its size is the record's length
  std::size_t position_ = 0;
  bool keep_open_ = false;
  bool text_last_ = true;  // free-form: the last item was a text
  std::size_t next_descriptor_ = 0;
  int repeat_left_ = 0;  // items the descriptor before next_descriptor_ still serves
};

// The output statement on `*` (standard output). Only one is in progress at
// a time: a BeginWrite while one is, or an item or EndWrite with none, aborts.
// EndWrite hands the record over in one write; a refused write fails with
// the system's code (statement WRITE, unit `*`) and ends the run.
void BeginWrite(const Layout* layout);
void WriteTextItem(std::string_view text);
void WriteIntegerItem(std::int32_t value);
void WriteRealItem(double value);
void EndWrite();

}  // namespace textio
