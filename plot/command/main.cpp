// qhfit-plot: the fits of qhfit without the dialogue, for batch use and
// pictures. Exit status 0 done, 1 a problem with the data, a file, standard
// output or memory, 2 a bad command line.
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "plot/command/command.h"
#include "textio/messages.h"
#include "textio/os/platform.h"
#include "textio/os/processor.h"

#ifndef QHFIT_VERSION
#define QHFIT_VERSION "unknown"
#endif

namespace {

namespace os = textio::os;

// Straight to the system, as the dialogue writes: the same bytes on every
// platform (no text-mode line ends), nothing held in a buffer to be lost at
// exit, and a closed pipe reported rather than ending the process.
bool Write(os::StandardStream stream, std::string_view text, std::uint32_t* error) {
  if (text.empty()) return true;
  return os::Write(os::GetStandardHandle(stream), text.data(), text.size(), error);
}

int Run(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::uint32_t error = 0;
  bool stream_failed = false;
  const auto stream = [&](std::string_view piece) -> plot::Expected<void> {
    if (Write(os::StandardStream::kOutput, piece, &error)) return {};
    stream_failed = true;
    return plot::Failure{0, "cannot write to standard output: " + std::string(textio::SystemErrorText(error))};
  };
  const plot::CommandResult result = plot::RunCommand(arguments, QHFIT_VERSION, stream);
  if (stream_failed) {
    Write(os::StandardStream::kError, "qhfit-plot: cannot write to standard output: " +
                                          std::string(textio::SystemErrorText(error)) + "\n", &error);
    return plot::kProblem;
  }
  if (!Write(os::StandardStream::kOutput, result.out, &error)) {
    const std::string report =
        "qhfit-plot: cannot write to standard output: " + std::string(textio::SystemErrorText(error)) + "\n";
    Write(os::StandardStream::kError, report, &error);
    return plot::kProblem;
  }
  Write(os::StandardStream::kError, result.err, &error);
  return result.status;
}

}  // namespace

int main(int argc, char** argv) {
  os::SetFloatingPointMode();
  // A standard output redirected into a file past `ulimit -f` is then
  // reported like a full disk, as the pictures are.
  os::FailWritesPastFileSizeLimit();
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Nothing that needs memory: the heap may still be exhausted.
    constexpr std::string_view kReport = "qhfit-plot: out of memory\n";
    std::uint32_t ignored = 0;
    Write(os::StandardStream::kError, kReport, &ignored);
    return plot::kProblem;
  }
}
