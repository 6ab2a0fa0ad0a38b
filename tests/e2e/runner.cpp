//===-- tests/e2e/runner.cpp - end-to-end runs of the whole program -------===//
//
//   e2e_runner --program <path> [--program-arg <arg>]... [--timeout <seconds>]
//              <case file>...
//
// Runs the program once for each run of each case file and compares what it
// does with what the case says, byte for byte: standard output, standard
// error, the exit status, and the files left in its folder. The program is a
// command prefix (--program, then each --program-arg in order), so the same
// cases can run a build through a launcher or an emulator. Give absolute
// paths: the program is started in the case's own folder. Exit status: 0
// when every run passed, 1 when one failed, 2 when a case file or the command
// line is malformed.
//
// Each run gets a fresh folder under the temporary directory, removed
// afterwards whatever happens. The program starts there with an environment
// holding only PATH and the case's variables, with the case's console input
// on a pipe, and is killed when it has not ended within the timeout (20 s).
// When the runner is root and the case says `unprivileged`, the program runs
// as uid/gid 65534 through setpriv, and the folder is handed to that user:
// root opens any file, and a case about permissions would test nothing.
//
// The case format
// ---------------
// A case file is plain text, one keyword line or data line per line:
//
//   # comment              Lines starting with # are comments; blank lines
//                          are ignored. The header comment says what the
//                          case shows.
//   |bytes|                A data line: the bytes between the first and the
//                          last | of the line, with the escapes \n, \r, \t,
//                          \\ and \xHH, and NO implicit line end. A | inside is
//                          an ordinary byte. The data lines after a block
//                          keyword are joined into that block.
//   file <name> [mode <octal>]
//                          Block: a file made before the run, e.g. mode 0444.
//   dir <name> [mode <octal>]
//                          An empty folder made before the run.
//   env <NAME>=<value>     A variable added to the environment (escapes
//                          allowed in the value).
//   unprivileged           Run as an ordinary user (see above).
//   stdin closed           Start with standard input closed.
//   input                  Block: one piece of console input. Each piece is
//                          written only when the program has taken in the
//                          previous one and waits in a read of standard
//                          input, as at a console where each read returns one
//                          typed line; after the last piece standard input is
//                          closed (no input block: closed at once).
//   stdout                 Block: the exact standard output (default: none).
//   stderr                 Block: the exact standard error (default: none).
//   status <n>             The exit status, 0 to 255 (-1 shows as 255).
//   leaves <name>          Block: a file the program must create, and its
//                          exact bytes.
//   variant <label>        Starts a variant. Everything before the first
//                          variant is common to all of them; what follows a
//                          variant line applies to that variant only: its
//                          input pieces come after the common ones, and its
//                          file, dir, env, stdout, stderr, status and leaves
//                          replace the common ones of the same name.
//
// A name is a word, or |text| with escapes when it holds blanks. After the
// run the folder must hold exactly the case's files and folders, the files'
// bytes unchanged, plus the `leaves` files. A keyword line must not end in a
// blank, so that every invisible byte of a case stands in a data line, e.g.
//
//   stdout
//   | podaj nazwe pliku z danymi: |
//   | wybierz funkcje:\r\n|
//
// On a mismatch the runner prints both sides in this notation, blanks shown
// as a middle dot, with the first differing offset.
//
//===----------------------------------------------------------------------===//

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "case_file.h"
#include "child.h"
#include "compare.h"
#include "sandbox.h"

namespace e2e {

namespace {

constexpr unsigned kUnprivilegedId = 65534;

struct Options {
  std::vector<std::string> command;
  std::chrono::milliseconds timeout{20000};
  std::vector<std::filesystem::path> cases;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::chrono::milliseconds ParseTimeout(const std::string& seconds) {
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(seconds, &used);
  } catch (const std::exception&) {
  }
  if (used != seconds.size() || !(value > 0)) throw UsageError("--timeout needs a positive number of seconds");
  return std::chrono::milliseconds(static_cast<long>(value * 1000));
}

Options ParseCommandLine(int argc, char** argv) {
  Options options;
  std::vector<std::string> program_args;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--program") {
      if (!options.command.empty()) throw UsageError("--program given twice");
      options.command.push_back(value());
    } else if (arg == "--program-arg") {
      program_args.push_back(value());
    } else if (arg == "--timeout") {
      options.timeout = ParseTimeout(value());
    } else if (arg.starts_with("--")) {
      throw UsageError("unknown option " + arg);
    } else {
      options.cases.emplace_back(arg);
    }
  }
  if (options.command.empty()) throw UsageError("--program is required");
  if (options.cases.empty()) throw UsageError("no case file given");
  // The program starts in the case folder: a relative path would miss it.
  if (options.command.front().find('/') != std::string::npos)
    options.command.front() = std::filesystem::absolute(options.command.front()).string();
  options.command.insert(options.command.end(), program_args.begin(), program_args.end());
  return options;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

bool RunsAsRoot() { return geteuid() == 0; }

std::vector<std::string> EnvironmentFor(const Run& run) {
  const char* path = std::getenv("PATH");
  std::vector<std::string> environment{std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin")};
  for (const auto& [name, value] : run.environment) environment.push_back(name + "=" + value);
  return environment;
}

// `program`, when given, stands in for the first word of the command.
std::vector<std::string> CommandFor(const Options& options, const Run& run, const std::string& program) {
  std::vector<std::string> command;
  if (run.unprivileged && RunsAsRoot()) {
    std::string id = std::to_string(kUnprivilegedId);
    command = {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
  }
  command.insert(command.end(), options.command.begin(), options.command.end());
  if (!program.empty()) command[command.size() - options.command.size()] = program;
  return command;
}

// A copy of the program in a folder of the unprivileged user: the build may
// lie below a folder that only root may enter (a checkout in /root).
std::string ProgramFor(const Options& options, Sandbox& home) {
  Entry copy;
  copy.path = "program";
  copy.bytes = ReadText(options.command.front());
  copy.mode = 0755;
  home.Populate({copy});
  home.HandOver(kUnprivilegedId, kUnprivilegedId);
  return (home.path() / copy.path).string();
}

bool CheckStatus(const Run& run, const Outcome& outcome, std::ostream& report) {
  switch (outcome.end) {
    case Outcome::End::kExited:
      if (outcome.code == run.expected_status) return true;
      report << "exit status " << outcome.code << ", expected " << run.expected_status << "\n";
      return false;
    case Outcome::End::kSignalled:
      report << "killed by signal " << outcome.code << ", expected exit status " << run.expected_status << "\n";
      return false;
    case Outcome::End::kTimedOut:
      report << "still running after the timeout: killed\n";
      return false;
  }
  return false;
}

// The folder after the run must hold the case's entries unchanged and the
// files it says the run leaves, and nothing else.
bool CheckFolder(const Run& run, const std::map<std::string, Found>& found, std::ostream& report) {
  std::map<std::string, const Entry*> expected;
  for (const Entry& entry : run.entries) expected[entry.path] = &entry;
  for (const Entry& entry : run.leaves) expected[entry.path] = &entry;

  bool same = true;
  for (const auto& [path, entry] : expected) {
    auto it = found.find(path);
    if (it == found.end()) {
      report << (entry->is_directory ? "folder " : "file ") << path << " is missing after the run\n";
      same = false;
    } else if (it->second.is_directory != entry->is_directory) {
      report << path << " is a " << (it->second.is_directory ? "folder" : "file") << " after the run\n";
      same = false;
    } else if (!entry->is_directory) {
      if (!it->second.bytes) {
        report << "file " << path << " cannot be read after the run\n";
        same = false;
      } else {
        same = SameBytes("file " + path, entry->bytes, *it->second.bytes, report) && same;
      }
    }
  }
  for (const auto& [path, entry] : found) {
    if (expected.count(path) != 0) continue;
    report << (entry.is_directory ? "folder " : "file ") << path << " left behind unexpectedly\n";
    if (entry.bytes) report << ShowBytes(*entry.bytes);
    same = false;
  }
  return same;
}

bool RunOnce(const Options& options, const Run& run, std::ostream& report) {
  Sandbox sandbox;
  sandbox.Populate(run.entries);
  std::optional<Sandbox> program_home;
  std::string program;
  if (run.unprivileged && RunsAsRoot()) {
    sandbox.HandOver(kUnprivilegedId, kUnprivilegedId);
    program = ProgramFor(options, program_home.emplace());
  }

  Launch launch;
  launch.command = CommandFor(options, run, program);
  launch.environment = EnvironmentFor(run);
  launch.directory = sandbox.path();
  launch.stdin_closed = run.stdin_closed;
  launch.pieces = run.pieces;
  launch.timeout = options.timeout;
  Outcome outcome = RunProgram(launch);

  // Every check runs, so that one report shows every difference.
  bool passed = SameBytes("stdout", run.expected_stdout, outcome.out, report);
  passed = SameBytes("stderr", run.expected_stderr, outcome.err, report) && passed;
  passed = CheckStatus(run, outcome, report) && passed;
  passed = CheckFolder(run, sandbox.List(), report) && passed;
  return passed;
}

bool RunCase(const Options& options, const std::filesystem::path& path) {
  std::vector<Run> runs = ParseCase(ReadText(path));
  bool all_passed = true;
  for (const Run& run : runs) {
    std::ostringstream report;
    bool passed = RunOnce(options, run, report);
    std::cout << (passed ? "PASS " : "FAIL ") << path.stem().string();
    if (!run.label.empty()) std::cout << " [" << run.label << "]";
    std::cout << "\n" << report.str() << std::flush;
    all_passed = passed && all_passed;
  }
  return all_passed;
}

}  // namespace

}  // namespace e2e

int main(int argc, char** argv) {
  try {
    e2e::Options options = e2e::ParseCommandLine(argc, argv);
    bool all_passed = true;
    for (const auto& path : options.cases) {
      try {
        all_passed = e2e::RunCase(options, path) && all_passed;
      } catch (const e2e::CaseError& error) {
        std::cerr << path.string() << ": " << error.what() << "\n";
        return 2;
      }
    }
    return all_passed ? 0 : 1;
  } catch (const e2e::UsageError& error) {
    std::cerr << "e2e_runner: " << error.what() << "\n"
              << "usage: e2e_runner --program <path> [--program-arg <arg>]... [--timeout <seconds>] <case file>...\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "e2e_runner: " << error.what() << "\n";
    return 1;
  }
}
