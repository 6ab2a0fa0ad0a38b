// qhfit-plot: the fits of qhfit without the dialogue, for batch use and
// pictures. Exit status 0 done, 1 a problem with the data, a file, standard
// output or memory, 2 a bad command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "plot/command.h"
#include "textio/os/platform.h"

#ifndef QHFIT_VERSION
#define QHFIT_VERSION "unknown"
#endif

namespace {

// The whole text in one write, flushed, so that a full disk or a closed
// pipe is seen here and not lost at exit.
bool Write(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

int Run(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const plot::CommandResult result = plot::RunCommand(arguments, QHFIT_VERSION);
  errno = 0;
  if (!result.out.empty() && !Write(stdout, result.out)) {
    const int error = errno;
    Write(stderr, std::string("qhfit-plot: cannot write to standard output") +
                      (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) + "\n");
    return plot::kProblem;
  }
  Write(stderr, result.err);
  return result.status;
}

}  // namespace

int main(int argc, char** argv) {
  textio::os::SetFloatingPointMode();
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Nothing that needs memory: the heap may still be exhausted.
    std::fputs("qhfit-plot: out of memory\n", stderr);
    return plot::kProblem;
  }
}
