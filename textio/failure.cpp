#include "textio/failure.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "textio/decimal_text.h"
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

RunEndHandler run_end_handler = nullptr;

[[noreturn]] void EndProcess(int status) {
  if (run_end_handler != nullptr) run_end_handler(status);
  os::ExitProcess(status);
}

void WriteReportLine(std::string_view text) {
  ReportBytes line;
  line << "? " << text << "\r\n";
  line.WriteToStandardError();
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
      tail << DecimalText(context.unit).view();
    }
    tail << ",...\n";
    tail.WriteToStandardError();
  }
  EndProcess(-1);
}

void ReportFailure(Message message, StatementContext context) {
  ReportFailure(MessageCode(message), context);
}

void EndRun() {
  CloseAllUnits();
  EndProcess(0);
}

void SetRunEndHandler(RunEndHandler handler) { run_end_handler = handler; }

}  // namespace textio
