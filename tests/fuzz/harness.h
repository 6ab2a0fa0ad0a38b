// What the fuzz targets share: runs of the text I/O layer played in this
// process, with their standard streams redirected, that come back to the
// target however they end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

// How a played run ended.
struct Run {
  bool ended = false;  // through ReportFailure or EndRun; false: it returned
  int status = 0;      // the exit status it ended with (0 or -1)
  std::string out;     // its bytes on standard output
  std::string err;     // its bytes on standard error
};

// Once per process, before the first run (LLVMFuzzerInitialize, in
// harness.cpp, does it for every target): the run-end seam of textio (a run
// that ends throws back to Play), a private folder for the files of the runs
// (removed at exit; the working directory stays, for the fuzzer's own
// paths), and the sanitizers' reports sent to the real standard error, which
// the runs do not see. Aborts when any of it cannot be had.
void SetUp();

// Plays `body` (which may end the run) with `console` as the whole of
// standard input and standard output and error captured.
template <typename Body>
Run Play(std::string_view console, Body&& body);

// The parts of Play that are not templates.
void BeginPlay(std::string_view console);
Run EndPlay(bool ended, int status);
struct RunEnded {
  int status;
};

template <typename Body>
Run Play(std::string_view console, Body&& body) {
  BeginPlay(console);
  try {
    body();
  } catch (const RunEnded& end) {
    return EndPlay(true, end.status);
  } catch (...) {
    // Anything else is a finding: it must reach the real standard error.
    EndPlay(false, 0);
    throw;
  }
  return EndPlay(false, 0);
}

// An input whose first byte chooses the target's settings: that byte and the
// bytes after it; nothing for an empty input, which has no settings to play.
//   "\x03abc" -> settings 3, rest "abc"
struct SettingsAndRest {
  unsigned settings = 0;
  std::string_view rest;
};
std::optional<SettingsAndRest> TakeSettingsByte(const std::uint8_t* data, std::size_t size);

// An input of a run's words (its console input or its arguments) up to the
// first NUL and a file after it, which is written as the file `name` in the
// private folder; nothing when there is no NUL. Aborts when the file cannot
// be written.
//   "2\n\0 1 2\n" -> words "2\n", file " 1 2\n"
struct WordsAndFile {
  std::string_view words;
  std::string_view file;
};
std::optional<WordsAndFile> TakeWordsAndFile(const std::uint8_t* data, std::size_t size, std::string_view name);

// The absolute path of `name` in the private folder.
std::string PathOf(std::string_view name);

// Writes `bytes` as the file `name` in the private folder. Aborts on failure.
void WriteFile(std::string_view name, std::string_view bytes);

// The bytes of the file `name` in the private folder, empty when missing.
std::string ReadFile(std::string_view name);

// True when `err` is a whole failure report: two lines "? text" CR LF, the
// first a header, then optionally a unit line "? STATEMENT(UNIT=u,..." LF.
bool IsFailureReport(std::string_view err);

// Ends the process with a message on the real standard error, so that the
// fuzzer records the input as a finding.
[[noreturn]] void Fail(const char* what);

}  // namespace fuzz
