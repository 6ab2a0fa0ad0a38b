#include "textio/failure.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "textio/os/platform.h"
#include "textio/units.h"

namespace textio {

namespace {

constexpr std::string_view kStatementNames[] = {"REWIND", "BACKSPACE", "OPEN",  "CLOSE",
                                                "INQUIRE", "READ",     "WRITE", "ENDFILE"};

// A report line assembled without the heap: the report must still come out
// when storage is exhausted. Every text of the report is far shorter than the
// capacity; a longer one would be cut, never overrun.
class ReportBytes {
 public:
  ReportBytes& operator<<(std::string_view text) {
    std::size_t room = sizeof bytes_ - size_;
    std::size_t count = text.size() < room ? text.size() : room;
    std::memcpy(bytes_ + size_, text.data(), count);
    size_ += count;
    return *this;
  }

  // The report has no failure path of its own: a refused write is ignored.
  void WriteToStandardError() const {
    os::Handle handle = os::GetStandardHandle(os::StandardStream::kError);
    if (handle == os::kInvalidHandle) return;
    std::uint32_t ignored = 0;
    os::Write(handle, bytes_, size_, &ignored);
  }

 private:
  char bytes_[512];
  std::size_t size_ = 0;
};

void WriteReportLine(std::string_view text) {
  ReportBytes line;
  line << "? " << text << "\r\n";
  line.WriteToStandardError();
}

// -2147483648 -> "-2147483648": the digits are taken from the magnitude in
// 64 bits, where it always fits.
void AppendDecimal(ReportBytes& bytes, std::int32_t value) {
  char digits[12];
  std::size_t first = sizeof digits;
  std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
  do {
    digits[--first] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--first] = '-';
  bytes << std::string_view(digits + first, sizeof digits - first);
}

}  // namespace

void ReportFailure(FailureCode code, StatementContext context) {
  CloseAllUnits();
  if (IsLayerMessage(code)) {
    WriteReportLine("QUELMAR Runtime Error:");
    WriteReportLine(MessageText(code - kMessageBase));
  } else {
    WriteReportLine("System Error:");
    WriteReportLine(SystemErrorText(static_cast<std::uint32_t>(code)));
  }
  if (!context.no_unit_line) {
    // The unit line ends with LF alone, and goes out in two writes.
    ReportBytes head;
    head << "? " << kStatementNames[static_cast<int>(context.statement)] << "(UNIT=";
    head.WriteToStandardError();
    ReportBytes tail;
    if (context.internal) {
      tail << "INTERNAL";
    } else if (context.unit == kDefaultUnit) {
      tail << "*";
    } else {
      AppendDecimal(tail, context.unit);
    }
    tail << ",...\n";
    tail.WriteToStandardError();
  }
  os::ExitProcess(-1);
}

void ReportFailure(Message message, StatementContext context) {
  ReportFailure(MessageCode(message), context);
}

void EndRun() {
  CloseAllUnits();
  os::ExitProcess(0);
}

}  // namespace textio
