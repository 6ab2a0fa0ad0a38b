/*
 * Finds or creates the console connections and sends output statements to standard output.
 * WriteToConsole begins the statement, has Console make the connections if needed, then writes
 * through the platform's handle, passing no bytes through a connection's chunk.
 */
#include "textio/units_console.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/os/platform.h"
#include "textio/units.h"
#include "textio/units_records.h"

namespace textio {

namespace units {

namespace {

// The most one console read can deliver; a 600-byte line takes at least three reads (256 + 256 +
// 88).
constexpr std::size_t kConsoleChunkCapacity = 256;

}  // namespace

UnitConnection* Console(Source source, const StatementContext& context) {
  if (UnitConnection* existing = FindSource(source)) return existing;
  FixTabWidth();
  if (source == Source::kStandardError) {
    UnitConnection* error = NewConnection(Source::kStandardError, 0);
    if (error == nullptr) ReportFailure(Message::kBufferAllocationFailed, context);
    Append(error);
    return error;
  }
  UnitConnection* input = NewConnection(Source::kStandardInput, kConsoleChunkCapacity);
  UnitConnection* output = NewConnection(Source::kStandardOutput, 0);
  // ReportFailure does not return, so a lone half is released first. Appending only once both
  // exist means FindSource cannot find one without the other.
  if (input == nullptr || output == nullptr) {
    if (input != nullptr) Release(input);
    if (output != nullptr) Release(output);
    ReportFailure(Message::kBufferAllocationFailed, context);
  }
  Append(input);
  Append(output);
  return source == Source::kStandardInput ? input : output;
}

}  // namespace units

void WriteToConsole(std::string_view bytes) {
  const StatementContext context = units::On(StatementKind::kWrite, kDefaultUnit);
  units::BeginStatement(context);
  // Called for its effect, the result being unused: a first WRITE also connects standard input and
  // fixes the tab width.
  units::Console(units::Source::kStandardOutput, context);
  std::uint32_t error = 0;
  os::Handle handle = os::GetStandardHandle(os::StandardStream::kOutput);
  if (!os::Write(handle, bytes.data(), bytes.size(), &error)) {
    ReportFailure(static_cast<FailureCode>(error), context);
  }
}

}  // namespace textio
