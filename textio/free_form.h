// Free-form READ statements: values separated by blanks, commas or record
// ends, repeat counts r*value, null values, a slash ending the READ, quoted
// texts.
//
// A READ is BeginFreeFormRead, one Read...Item per item in order, then
// EndFreeFormRead. Failures end the run (statement READ on the source's
// unit): "Illegal character in numeric input" for a value its item cannot
// take, "Attempt to read past end of file" when a further record is needed
// and none is left.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace textio {

// The reader's state during one READ, over any source of records.
class FreeFormReader {
 public:
  // `next_record` delivers the source's next record (and ends the run when
  // there is none); `unit` is the source's unit for failure reports.
  FreeFormReader(std::function<std::string_view()> next_record, std::int32_t unit);

  void Begin();
  // Fills the first `length` characters of `target` (blank-padded) unless
  // the value is null.
  void ReadTextItem(char* target, std::size_t length);
  void ReadIntegerItem(std::int32_t& target);
  void ReadRealItem(double& target);
  void End();

 private:
  // The implementation owns this section.
  std::function<std::string_view()> next_record_;
  std::int32_t unit_;
  std::string_view record_;
  std::size_t cursor_ = 0;
  std::string value_;
  std::int32_t repeat_ = 0;
  bool ended_at_record_end_ = false;
};

// READ statements on a unit (kDefaultUnit: the console), records from
// ReadRecord. Only one READ is in progress at a time.
void BeginFreeFormRead(std::int32_t unit);
void ReadTextItem(char* target, std::size_t length);
void ReadIntegerItem(std::int32_t& target);
void ReadRealItem(double& target);
void EndFreeFormRead();

}  // namespace textio
