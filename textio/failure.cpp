#include "textio/failure.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "textio/decimal_text.h"
#include "textio/os/platform.h"
#include "textio/units.h"

namespace textio {

namespace {

constexpr std::string_view kStatementNames[] = {"REWIND",  "BACKSPACE", "OPEN",  "CLOSE",
                                                "INQUIRE", "READ",      "WRITE", "ENDFILE"};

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

constexpr std::size_t kMostRunCleanups = 4;

// What this file keeps: how a run ends. Constant-initialised, so that a
// failure in a dynamic initialiser of the program finds it valid.
struct RunEnd {
  RunCleanup cleanups[kMostRunCleanups] = {};
  std::size_t cleanup_count = 0;
  RunEndHandler handler = nullptr;
};

constinit RunEnd run_end;

[[noreturn]] void EndProcess(int status) {
  if (run_end.handler != nullptr) run_end.handler(status);
  os::ExitProcess(status);
}

void WriteReportLine(std::string_view text) {
  ReportBytes line;
  line << "? " << text << "\r\n";
  line.WriteToStandardError();
}

}  // namespace

void ReportFailure(FailureCode code, StatementContext context) {
  CleanUpRun();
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

void ReportFailure(Message message, StatementContext context) { ReportFailure(MessageCode(message), context); }

void EndRun() {
  CleanUpRun();
  EndProcess(0);
}

void AddRunCleanup(RunCleanup cleanup) {
  for (std::size_t i = 0; i < run_end.cleanup_count; ++i) {
    if (run_end.cleanups[i] == cleanup) return;
  }
  if (run_end.cleanup_count == kMostRunCleanups) std::abort();
  run_end.cleanups[run_end.cleanup_count++] = cleanup;
}

void CleanUpRun() {
  for (std::size_t i = 0; i < run_end.cleanup_count; ++i) run_end.cleanups[i]();
}

void SetRunEndHandler(RunEndHandler handler) { run_end.handler = handler; }

}  // namespace textio
