#include "textio/failure.h"

#include <string>
#include <string_view>

#include "textio/os/platform.h"
#include "textio/units.h"

namespace textio {

namespace {

constexpr std::string_view kStatementNames[] = {"REWIND", "BACKSPACE", "OPEN",  "CLOSE",
                                                "INQUIRE", "READ",     "WRITE", "ENDFILE"};

// The report has no failure path of its own: a refused write is ignored.
void WriteToStandardError(std::string_view bytes) {
  os::Handle handle = os::GetStandardHandle(os::StandardStream::kError);
  if (handle == os::kInvalidHandle) return;
  std::uint32_t ignored = 0;
  os::Write(handle, bytes.data(), bytes.size(), &ignored);
}

void WriteReportLine(std::string_view text) {
  std::string line = "? ";
  line += text;
  line += "\r\n";
  WriteToStandardError(line);
}

std::string UnitName(const StatementContext& context) {
  if (context.internal) return "INTERNAL";
  if (context.unit == kDefaultUnit) return "*";
  return std::to_string(context.unit);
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
    std::string head = "? ";
    head += kStatementNames[static_cast<int>(context.statement)];
    head += "(UNIT=";
    WriteToStandardError(head);
    WriteToStandardError(UnitName(context) + ",...\n");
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
