#include "dialogue/observations.h"

#include "textio/free_form.h"
#include "textio/layout.h"
#include "textio/output.h"
#include "textio/real_pair.h"
#include "textio/units.h"

namespace dialogue {

Observations observations;

namespace {

// An empty READ: it consumes one record and never looks at it.
void SkipRecord() { textio::SkipRecord(DATA_UNIT); }

void SkipHeader() {
  for (int record = 0; record < fit::HEADER_RECORDS; ++record) SkipRecord();
}

// Every record after the header is an observation, empty ones included;
// the file must end with a line end for the last one to count.
std::int32_t CountDataRecords() { return textio::CountRecordsToEnd(DATA_UNIT, 0); }

void ReadPairs(Observations& set) {
  for (std::int32_t i = 1; i <= set.n; ++i) textio::ReadRealPair(DATA_UNIT, set.x(i), set.y(i));
}

}  // namespace

std::int32_t count_observations(std::string_view data_file_name) {
  textio::OpenUnit(DATA_UNIT, data_file_name);
  SkipHeader();
  const std::int32_t n = CountDataRecords();
  textio::CloseUnit(DATA_UNIT);
  return n;
}

void read_observations(std::string_view data_file_name, Observations& set) {
  textio::OpenUnit(DATA_UNIT, data_file_name);
  SkipHeader();
  ReadPairs(set);
  textio::CloseUnit(DATA_UNIT);
}

void load_observations(std::string_view data_file_name) {
  observations.n = count_observations(data_file_name);
  textio::AllocateArrays(observations.x, observations.y, observations.n);
  read_observations(data_file_name, observations);
}

void release_observations() { textio::DeallocateArrays(observations.x, observations.y); }

void forget_observations() {
  textio::ForgetArray(observations.x);
  textio::ForgetArray(observations.y);
  observations.n = 0;
}

void list_observations() {
  static const textio::Layout kHeading = textio::ParseLayout("(1x,a10,2a15)");
  static const textio::Layout kPair = textio::ParseLayout("(1x,i10,2f15.3)");

  textio::BeginWrite(nullptr);
  textio::WriteTextItem("data check");
  textio::EndWrite();

  textio::BeginWrite(nullptr);
  textio::WriteTextItem("number of points: ");
  textio::WriteIntegerItem(observations.n);
  textio::EndWrite();

  textio::BeginWrite(&kHeading);
  textio::WriteTextItem("i");
  textio::WriteTextItem("x");
  textio::WriteTextItem("y");
  textio::EndWrite();

  for (std::int32_t i = 1; i <= observations.n; ++i) {
    textio::BeginWrite(&kPair);
    textio::WriteIntegerItem(i);
    textio::WriteRealItem(observations.x(i));
    textio::WriteRealItem(observations.y(i));
    textio::EndWrite();
  }
}

}  // namespace dialogue
