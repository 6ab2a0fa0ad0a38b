//===-- tests/e2e/runner.cpp - end-to-end runs of the whole program -------===//
//
//   e2e_runner [--launcher <path> [--launcher-arg <arg>]...]
//              --program <path> [--program-arg <arg>]...
//              [--env NAME[=VALUE]]... [--unprivileged-env NAME=VALUE]...
//              [--unprivileged-setup <command>]
//              [--timeout <seconds>] <case file>...
//
// Runs the program once for each run of each case file and compares what it
// does with what the case says, byte for byte: standard output, standard
// error, the exit status, and the files left in its folder. A launcher (an
// emulator, say) goes in front of the program when one is given. Exit status:
// 0 when every run passed, 1 when one failed, 2 when a case file or the
// command line is malformed.
//
// The case format, the environment the program gets and what happens at the
// deadline are described in README.md next to this file, and nowhere else.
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
  std::vector<std::string> launcher;  // the launcher and its arguments; empty: none
  std::string program;                // absolute path
  std::vector<std::string> program_args;
  std::vector<std::string> environment;               // NAME=value, for every run
  std::vector<std::string> unprivileged_environment;  // NAME=value, replacing the above as that user
  std::string unprivileged_setup;                     // a shell command run once as that user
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

std::string NameOf(const std::string& assignment) { return assignment.substr(0, assignment.find('=')); }

// --env NAME=VALUE as given; --env NAME takes the runner's own value, and
// nothing when the runner has none.
std::optional<std::string> EnvironmentOption(const std::string& text) {
  if (text.empty() || text.front() == '=') throw UsageError("--env needs NAME or NAME=VALUE");
  if (text.find('=') != std::string::npos) return text;
  const char* value = std::getenv(text.c_str());
  if (value == nullptr) return std::nullopt;
  return text + "=" + value;
}

// The program starts in the case folder: a relative path would miss it.
std::string Absolute(const std::string& path) {
  if (path.find('/') == std::string::npos) return path;  // looked up in PATH
  return std::filesystem::absolute(path).string();
}

Options ParseCommandLine(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--program") {
      if (!options.program.empty()) throw UsageError("--program given twice");
      options.program = Absolute(value());
    } else if (arg == "--program-arg") {
      options.program_args.push_back(value());
    } else if (arg == "--launcher") {
      if (!options.launcher.empty()) throw UsageError("--launcher given twice");
      options.launcher.push_back(Absolute(value()));
    } else if (arg == "--launcher-arg") {
      if (options.launcher.empty()) throw UsageError("--launcher-arg before --launcher");
      options.launcher.push_back(value());
    } else if (arg == "--env") {
      if (auto assignment = EnvironmentOption(value())) options.environment.push_back(*assignment);
    } else if (arg == "--unprivileged-env") {
      std::string assignment = value();
      if (assignment.find('=') == std::string::npos || assignment.front() == '=')
        throw UsageError("--unprivileged-env needs NAME=VALUE");
      options.unprivileged_environment.push_back(assignment);
    } else if (arg == "--unprivileged-setup") {
      options.unprivileged_setup = value();
    } else if (arg == "--timeout") {
      options.timeout = ParseTimeout(value());
    } else if (arg.starts_with("--")) {
      throw UsageError("unknown option " + arg);
    } else {
      options.cases.emplace_back(arg);
    }
  }
  if (options.program.empty()) throw UsageError("--program is required");
  if (options.cases.empty()) throw UsageError("no case file given");
  return options;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

bool RunsAsRoot() { return geteuid() == 0; }

// Where and as whom one run of the program happens.
struct Place {
  std::string program;         // the program file to start
  std::filesystem::path home;  // the unprivileged user's own folder; empty: the runner's user

  bool unprivileged() const { return !home.empty(); }
};

// The words in front of a command that runs it as the unprivileged user.
std::vector<std::string> AsUnprivilegedUser() {
  const std::string id = std::to_string(kUnprivilegedId);
  return {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
}

// PATH, the runner's --env variables, the case's variables (in that order, a
// later one replacing an earlier one of the same name), and nothing else.
// As the unprivileged user, --unprivileged-env replaces --env, with {home}
// standing for that user's folder.
std::vector<std::string> EnvironmentFor(const Options& options, const Run& run, const Place& place) {
  std::map<std::string, std::string> variables;
  const char* path = std::getenv("PATH");
  variables["PATH"] = std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin");
  for (const std::string& assignment : options.environment) variables[NameOf(assignment)] = assignment;
  if (place.unprivileged()) {
    for (std::string assignment : options.unprivileged_environment) {
      for (std::size_t at; (at = assignment.find("{home}")) != std::string::npos;)
        assignment.replace(at, 6, place.home.string());
      variables[NameOf(assignment)] = assignment;
    }
  }
  for (const auto& [name, value] : run.environment) variables[name] = name + "=" + value;
  std::vector<std::string> environment;
  for (auto& [name, assignment] : variables) environment.push_back(std::move(assignment));
  return environment;
}

std::vector<std::string> CommandFor(const Options& options, const Place& place) {
  std::vector<std::string> command;
  if (place.unprivileged()) command = AsUnprivilegedUser();
  command.insert(command.end(), options.launcher.begin(), options.launcher.end());
  command.push_back(place.program);
  command.insert(command.end(), options.program_args.begin(), options.program_args.end());
  return command;
}

// The unprivileged user's own folder, made at its first run and kept for the
// runner's other runs: a copy of the program under its own name (the build
// may lie below a folder that only root may enter, a checkout in /root), and
// whatever the setup command makes there once (an emulator's prefix, say).
class UnprivilegedHome {
 public:
  explicit UnprivilegedHome(const Options& options) {
    Entry copy;
    copy.path = std::filesystem::path(options.program).filename().string();
    copy.bytes = ReadText(options.program);
    copy.mode = 0755;
    folder_.Populate({copy});
    folder_.HandOver(kUnprivilegedId, kUnprivilegedId);
    place_.program = (folder_.path() / copy.path).string();
    place_.home = folder_.path();
    if (!options.unprivileged_setup.empty()) RunSetup(options);
  }

  const Place& place() const { return place_; }

 private:
  void RunSetup(const Options& options) {
    Launch launch;
    launch.command = AsUnprivilegedUser();
    launch.command.insert(launch.command.end(), {"/bin/sh", "-c", options.unprivileged_setup});
    launch.environment = EnvironmentFor(options, Run{}, place_);
    launch.directory = folder_.path();
    launch.stdin_closed = true;
    launch.timeout = options.timeout;
    Outcome outcome = RunProgram(launch);
    if (outcome.end != Outcome::End::kExited || outcome.code != 0 || !outcome.held_open_by.empty())
      throw std::runtime_error("--unprivileged-setup failed: " + outcome.err);
  }

  Sandbox folder_;
  Place place_;
};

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

bool RunOnce(const Options& options, const Run& run, std::optional<UnprivilegedHome>& home, std::ostream& report) {
  Sandbox sandbox;
  sandbox.Populate(run.entries);
  Place place;
  place.program = options.program;
  if (run.unprivileged && RunsAsRoot()) {
    sandbox.HandOver(kUnprivilegedId, kUnprivilegedId);
    if (!home) home.emplace(options);
    place = home->place();
  }

  Launch launch;
  launch.command = CommandFor(options, place);
  launch.environment = EnvironmentFor(options, run, place);
  launch.directory = sandbox.path();
  launch.stdin_closed = run.stdin_closed;
  launch.pieces = run.pieces;
  launch.timeout = options.timeout;
  Outcome outcome = RunProgram(launch);

  // Every check runs, so that one report shows every difference.
  bool passed = SameBytes("stdout", run.expected_stdout, outcome.out, report);
  passed = SameBytes("stderr", run.expected_stderr, outcome.err, report) && passed;
  passed = CheckStatus(run, outcome, report) && passed;
  if (!outcome.held_open_by.empty()) {
    report << "output pipes still open at the deadline, held by";
    for (const std::string& holder : outcome.held_open_by) report << " " << holder;
    report << ": killed\n";
    passed = false;
  }
  passed = CheckFolder(run, sandbox.List(), report) && passed;
  return passed;
}

bool RunCase(const Options& options, const std::filesystem::path& path, std::optional<UnprivilegedHome>& home) {
  std::vector<Run> runs = ParseCase(ReadText(path));
  bool all_passed = true;
  for (const Run& run : runs) {
    std::ostringstream report;
    bool passed = RunOnce(options, run, home, report);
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
    std::optional<e2e::UnprivilegedHome> home;
    for (const auto& path : options.cases) {
      try {
        all_passed = e2e::RunCase(options, path, home) && all_passed;
      } catch (const e2e::CaseError& error) {
        std::cerr << path.string() << ": " << error.what() << "\n";
        return 2;
      }
    }
    return all_passed ? 0 : 1;
  } catch (const e2e::UsageError& error) {
    std::cerr
        << "e2e_runner: " << error.what() << "\n"
        << "usage: e2e_runner [--launcher <path> [--launcher-arg <arg>]...] --program <path>\n"
           "                  [--program-arg <arg>]... [--env NAME[=VALUE]]... [--unprivileged-env NAME=VALUE]...\n"
           "                  [--unprivileged-setup <command>] [--timeout <seconds>] <case file>...\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "e2e_runner: " << error.what() << "\n";
    return 1;
  }
}
