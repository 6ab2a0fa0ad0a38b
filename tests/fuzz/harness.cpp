/*
 * Lets a fuzz target run code that reads and writes the process's standard streams, with
 * descriptors 0 to 2 pointed at files in a temporary folder for the length of a run. Setup keeps
 * duplicates of the real output and error and installs a handler that turns the end of a run into
 * an exception. A run then goes from redirection, through the target's code, to restoring output
 * and error and reading the captured files back. The folder and the two duplicates are shared
 * state that setup must fill before anything else here is used.
 */
#include "harness.h"

#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "textio/failure.h"
#include "textio/units.h"

namespace fuzz {

namespace {

// The process's own standard output and error, kept while a run has them.
int real_out = -1;
// Stays -1 until SetUp has duplicated descriptor 2; Fail relies on that to choose where to write.
int real_err = -1;
std::filesystem::path folder;

constexpr std::string_view kConsoleFile = "console.in";
constexpr std::string_view kOutFile = "run.out";
constexpr std::string_view kErrFile = "run.err";

// The exception unwinds through the played body to Play, which catches it and passes the status to
// EndPlay.
[[noreturn]] void ThrowRunEnded(int status) { throw RunEnded{status}; }

void Redirect(int descriptor, std::string_view name, int flags) {
  int file = open(PathOf(name).c_str(), flags, 0600);
  if (file == -1 || dup2(file, descriptor) == -1) Fail("cannot redirect a standard stream");
  close(file);
}

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

void SetUp() {
  // Every run writes and reads back a few files: in memory where the
  // system offers a folder for that, they cost a fifth of what they do on
  // a disk.
  std::error_code no_shm;
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm", no_shm)
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string,
  // and it holds the real path afterwards.
  std::string pattern = (base / "qhfit-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a working folder");
  folder = pattern;
  std::atexit(RemoveFolder);
  real_out = dup(1);
  real_err = dup(2);
  if (real_out == -1 || real_err == -1) Fail("cannot keep the standard streams");
  // This call takes a descriptor number disguised as a pointer, hence the double cast.
  __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(real_err)));
  textio::SetRunEndHandler(ThrowRunEnded);
}

void BeginPlay(std::string_view console) {
  WriteFile(kConsoleFile, console);
  Redirect(0, kConsoleFile, O_RDONLY);
  // O_TRUNC empties what the previous run left, so EndPlay reads back the bytes of this run alone.
  Redirect(1, kOutFile, O_WRONLY | O_CREAT | O_TRUNC);
  Redirect(2, kErrFile, O_WRONLY | O_CREAT | O_TRUNC);
}

Run EndPlay(bool ended, int status) {
  // A run that returned may still hold connections; the next starts afresh.
  textio::CleanUpRun();
  if (dup2(real_out, 1) == -1 || dup2(real_err, 2) == -1) Fail("cannot restore the streams");
  Run run;
  run.ended = ended;
  run.status = status;
  run.out = ReadFile(kOutFile);
  run.err = ReadFile(kErrFile);
  return run;
}

std::optional<SettingsAndRest> TakeSettingsByte(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return std::nullopt;
  return SettingsAndRest{data[0], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

// Only the first NUL splits; later ones belong to the file, so "a\0b\0c" gives words "a" and file
// "b\0c". Both views point into the fuzzer's buffer.
std::optional<WordsAndFile> TakeWordsAndFile(const std::uint8_t* data, std::size_t size, std::string_view name) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  if (split == std::string_view::npos) return std::nullopt;
  const WordsAndFile taken{input.substr(0, split), input.substr(split + 1)};
  WriteFile(name, taken.file);
  return taken;
}

// The name must be relative, since joining an absolute path would discard the folder.
std::string PathOf(std::string_view name) { return (folder / name).string(); }

void WriteFile(std::string_view name, std::string_view bytes) {
  int file = open(PathOf(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (file == -1) Fail("cannot write a file");
  // write may take fewer bytes than asked, so the loop goes on with the remainder.
  while (!bytes.empty()) {
    ssize_t count = write(file, bytes.data(), bytes.size());
    if (count <= 0) Fail("cannot write a file");
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  close(file);
}

std::string ReadFile(std::string_view name) {
  std::string bytes;
  int file = open(PathOf(name).c_str(), O_RDONLY);
  if (file == -1) return bytes;
  char chunk[65536];
  ssize_t count;
  while ((count = read(file, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(count));
  close(file);
  return bytes;
}

bool IsFailureReport(std::string_view err) {
  // Cuts one line off the front of err and returns it without "? " and its terminator. An empty
  // result means a malformed line or one without text; in the first case err is left as it was.
  auto take_line = [&err](std::string_view end) {
    std::size_t at = err.find(end);
    if (!err.starts_with("? ") || at == std::string_view::npos) return std::string_view();
    std::string_view line = err.substr(2, at - 2);
    err.remove_prefix(at + end.size());
    return line;
  };
  std::string_view header = take_line("\r\n");
  if (header != "QUELMAR Runtime Error:" && header != "System Error:") return false;
  if (take_line("\r\n").empty()) return false;
  if (err.empty()) return true;
  std::string_view unit_line = take_line("\n");
  static constexpr std::string_view kStatements[] = {"OPEN", "CLOSE", "READ", "WRITE"};
  bool known = false;
  for (std::string_view statement : kStatements) {
    known = known || unit_line.starts_with(std::string(statement) + "(UNIT=");
  }
  return known && unit_line.ends_with(",...") && err.empty();
}

void Fail(const char* what) {
  // During a run descriptor 2 is the capture file, where the message would be lost to the fuzzer's
  // log.
  int descriptor = real_err == -1 ? 2 : real_err;
  std::string line = std::string("fuzz property violated: ") + what + "\n";
  if (write(descriptor, line.data(), line.size()) < 0) {
    // Nothing more can be said.
  }
  std::abort();
}

}  // namespace fuzz

// Every target starts the same way; the fuzzer calls this before any input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUp();
  return 0;
}
