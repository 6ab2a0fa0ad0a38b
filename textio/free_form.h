// Free-form READ statements: values separated by blanks, commas or record
// ends, repeat counts r*value, null values, a slash ending the READ, quoted
// texts.
//
// A READ is BeginFreeFormRead, one Read...Item per item in order, then
// EndFreeFormRead. Failures end the run (statement READ on the source's
// unit): "Illegal character in numeric input" for a value its item cannot
// take, "Attempt to read past end of file" when a further record is needed
// and none is left. FreeFormRecordReader, at the end, leaves them to its
// caller instead.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "textio/plain_decimal.h"
#include "textio/read_ahead.h"

namespace textio {

// The reader's state during one READ, over any source of records.
class FreeFormReader {
 public:
  // `next_record` delivers the source's next record (and ends the run when
  // there is none); `unit` is the source's unit for failure reports.
  FreeFormReader(std::function<std::string_view()> next_record, std::int32_t unit);
  // Records straight from ReadRecord on `unit`, with no call through a
  // function object for each.
  explicit FreeFormReader(std::int32_t unit);

  void Begin();
  // Fills the first `length` characters of `target` (blank-padded) unless
  // the value is null.
  void ReadTextItem(char* target, std::size_t length);
  void ReadIntegerItem(std::int32_t& target);
  void ReadRealItem(double& target);
  // The text of the next value for a numeric item, unconverted: empty for a
  // null value. For a caller that reports a bad value in its own words; the
  // text stays valid until the next item.
  std::string_view ReadNumericText();
  void End();

 private:
  friend class FreeFormRecordReader;

  // Each READ on the one record the caller hands to Begin(record), and no
  // failure ends the run: FreeFormRecordReader's mode.
  struct OneRecordEach {};
  explicit FreeFormReader(OneRecordEach mode);
  void Begin(ReadAheadText record);
  bool TryReadRealItem(double& target, std::string_view* text);
  bool RanOutOfRecord() const { return ran_out_of_record_; }

  enum class ItemKind { kText, kInteger, kReal };

  // Item transfer: uses the value last scanned once more while a repeat
  // count lasts, else scans a new one. False for a null value. Throws
  // std::bad_alloc when the value text cannot grow.
  bool TransferValue(ItemKind kind);
  // TransferValue for the READs that end the run when it fails.
  bool TransferValueOrFail(ItemKind kind);
  // Leaves the next value in value_, empty for a null value; quotes open a
  // value only for text items.
  void ScanValue(ItemKind kind);
  void ScanQuoted(char quote);
  // The value whose first character was just taken, up to its separator.
  // True when an asterisk ended it: value_ then holds a repeat count. For a
  // real item a plain decimal is gathered on the way (value_is_plain_).
  bool ScanUndelimited(ItemKind kind);
  // The rest of a separator that began with a blank or tab.
  void SkipSeparator();
  // The position of the first byte from `from` on that is not a blank or
  // tab, or the record's length.
  std::size_t BlanksEnd(std::size_t from) const;
  // False when the reader hands out one record each and it is used up.
  bool TakeRecord();
  // The next record of next_record_ or of ReadRecord(unit_) into record_.
  static void TakeSourceRecord(FreeFormReader& reader);
  [[noreturn]] void ReportIllegalCharacter() const;

  std::function<std::string_view()> next_record_;  // empty: ReadRecord(unit_)
  // TakeSourceRecord, which free_form.cpp sets with the failures it
  // reports; nullptr for one record each, which reaches none of them.
  void (*take_source_record_)(FreeFormReader&) = nullptr;
  bool ran_out_of_record_ = false;
  std::int32_t unit_;
  // The record being read; the scans read whole blocks past its end.
  ReadAheadText record_;
  // Where the records of next_record_ are copied to keep that promise.
  std::string padded_record_;
  std::size_t cursor_ = 0;
  // The value text: an undelimited value where it lies in the record (it is
  // used up before the next record is taken), a quoted one in quoted_.
  std::string_view value_;
  // Reused from value to value so that reading costs no allocation once it
  // has grown to the longest quoted value.
  std::string quoted_;
  // value_ as gathered while it was scanned, when it is a plain decimal
  // that converts quickly: the conversion then needs no second walk.
  PlainDecimal plain_;
  bool value_is_plain_ = false;
  std::int32_t repeat_ = 0;
  bool ended_at_record_end_ = false;
};

// READs for a caller that reports every problem in its own words (qhfit-plot),
// each on the one record handed to Begin(record). Nothing here ends the run:
// a bad value is a false return, an item that would need a further record
// finds none and is null instead (RanOutOfRecord() says so), and a value
// that cannot be stored throws std::bad_alloc to the caller. The values have
// the bits of the READs above.
//   "12.5 3.75" -> 12.5, 3.75;  "12.5" -> 12.5, then null and ran out;
//   "12.5 3x" -> 12.5, then false with the text "3x"
class FreeFormRecordReader {
 public:
  FreeFormRecordReader() : reader_(FreeFormReader::OneRecordEach{}) {}

  void Begin(ReadAheadText record) { reader_.Begin(record); }
  // *text is the value's text (empty for a null value, which leaves target
  // as it is), valid until the next item. False when the text is not a
  // number.
  bool TryReadRealItem(double& target, std::string_view* text) { return reader_.TryReadRealItem(target, text); }
  // An item of this READ found the record used up.
  bool RanOutOfRecord() const { return reader_.RanOutOfRecord(); }
  void End() { reader_.End(); }

 private:
  FreeFormReader reader_;
};

// READ statements on a unit (kDefaultUnit: the console), records from
// ReadRecord. Only one READ is in progress at a time.
void BeginFreeFormRead(std::int32_t unit);
void ReadTextItem(char* target, std::size_t length);
void ReadIntegerItem(std::int32_t& target);
void ReadRealItem(double& target);
void EndFreeFormRead();

}  // namespace textio
