// Whole runs of a small program built on the layer: the bytes on standard
// output and standard error and the exit status, as a real process leaves
// them, with a chosen environment and chosen standard streams.
//
// The child program is this test program itself: when QHFIT_RECORDS_CHILD
// names a scenario, a static initialiser plays it before any test starts
// and ends the run through the layer's own end of run.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "records_fixture.h"
#include "support/failure_reports.h"
#include "textio/failure.h"
#include "textio/units.h"

namespace records_test {
namespace {

using test_support::kDataUnit;
using test_support::kFailureStatus;
using test_support::RuntimeError;
using test_support::SystemError;
using test_support::UnitLine;

// Every record followed by '|' on standard output, until the query is true.
[[noreturn]] void CopyRecords(std::int32_t unit) {
  do {
    std::string line(textio::ReadRecord(unit));
    line += '|';
    textio::WriteToConsole(line);
  } while (!textio::AtEndOfFile(unit));
  textio::EndRun();
}

[[noreturn]] void PlayScenario(std::string_view scenario, const char* file) {
  if (scenario == "copy-file") {
    textio::OpenUnit(kDataUnit, NameText(file));
    CopyRecords(kDataUnit);
  }
  if (scenario == "copy-console") {
    // The query is always true on the console: only the end of the input
    // ends this.
    for (;;) {
      std::string line(textio::ReadRecord(textio::kDefaultUnit));
      line += '|';
      textio::WriteToConsole(line);
    }
  }
  if (scenario == "ask-name") {
    textio::OpenUnit(kDataUnit, std::string(100, '\0'));
    CopyRecords(kDataUnit);
  }
  if (scenario == "write-a-lot") {
    textio::WriteToConsole(std::string(1 << 20, 'w'));
    textio::EndRun();
  }
  std::abort();
}

bool PlayScenarioIfAsked() {
  const char* scenario = std::getenv("QHFIT_RECORDS_CHILD");
  if (scenario == nullptr) return false;
  const char* file = std::getenv("QHFIT_RECORDS_FILE");
  PlayScenario(scenario, file == nullptr ? "" : file);
}

[[maybe_unused]] const bool kScenarioPlayed = PlayScenarioIfAsked();

struct ChildRun {
  std::string out;
  std::string err;
  int status = -1;
};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

class ChildProcessTest : public TempFolderTest {
 protected:
  // Runs `scenario` in a child through the shell. `settings` are shell
  // assignments for its environment (TABSIZE is unset otherwise); `input`
  // redirects its standard input ("<file", "<&-"); `output` its standard
  // output (by default into a file that becomes ChildRun::out).
  ChildRun Run(std::string_view scenario, std::string_view file, std::string_view settings, std::string_view input,
               std::string_view output = "") {
    static const std::string program = std::filesystem::absolute(::testing::internal::GetArgvs().front()).string();
    const std::string out = PathOf("child.out");
    const std::string err = PathOf("child.err");
    const std::string status = PathOf("child.status");
    std::string stdout_redirection = output.empty() ? ">" + Quoted(out) : std::string(output);
    std::string pipe;
    if (stdout_redirection.starts_with("|")) {
      pipe = stdout_redirection;
      stdout_redirection.clear();
    }
    std::string command = "unset TABSIZE; { " + std::string(settings) +
                          " QHFIT_RECORDS_CHILD=" + std::string(scenario) + " QHFIT_RECORDS_FILE=" + Quoted(file) +
                          " " + Quoted(program) + " " + std::string(input) + " " + stdout_redirection + " 2>" +
                          Quoted(err) + "; echo $? >" + Quoted(status) + "; } " + pipe;
    std::system(command.c_str());
    ChildRun run;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    std::string code = ReadFile(status);
    if (!code.empty()) run.status = std::stoi(code);
    std::filesystem::remove(out);
    return run;
  }
};

const std::string kReadPastEnd = RuntimeError("Attempt to read past end of file");
const std::string kBadNameOnData = RuntimeError("Bad file specification") + UnitLine("OPEN", "1011");
const std::string kNamePrompt = "QUELMAR I/O LIBRARY - file name needed for OPEN(UNIT=1011? ";

TEST_F(ChildProcessTest, EndOfFileReportLeavesStandardOutputAlone) {
  std::string file = WriteFile("data.txt", "a\r\nb");
  ChildRun run = Run("copy-file", file, "", "</dev/null");
  EXPECT_EQ(run.out, "a|");
  EXPECT_EQ(run.err, kReadPastEnd + UnitLine("READ", "1011"));
  EXPECT_EQ(run.status, kFailureStatus);

  WriteFile("data.txt", "a\r\nb\r\n");
  run = Run("copy-file", file, "", "</dev/null");
  EXPECT_EQ(run.out, "a|b|");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST_F(ChildProcessTest, TabWidthFromTheEnvironment) {
  std::string file = WriteFile("tabs.txt", "a\tbcde\tf\n");
  const std::string eight = "a       bcde    f|";
  const std::string kept = "a\tbcde\tf|";
  struct Case {
    const char* settings;
    std::string out;
  };
  const Case cases[] = {
      {"", eight},
      {"TABSIZE=4", "a   bcde    f|"},
      {"TABSIZE=+4", "a   bcde    f|"},
      {"TABSIZE=1", "a bcde f|"},
      {"TABSIZE=12x", "a           bcde        f|"},
      {"TABSIZE=0000000000000000004", "a   bcde    f|"},  // 19 characters
      {"TABSIZE=00000000000000000004", eight},            // 20 characters
      {"TABSIZE=", eight},
      {"TABSIZE=-3", eight},
      {"TABSIZE=-99999999999", eight},
      {"TABSIZE=0", kept},
      {"TABSIZE=-", kept},
      {"TABSIZE=abc", kept},
      {"TABSIZE=' 4'", kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    ChildRun run = Run("copy-file", file, c.settings, "</dev/null");
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

TEST_F(ChildProcessTest, ConsoleRecordsUntilTheInputEnds) {
  // A line longer than one console read is joined into one record; the
  // unfinished last line is never delivered.
  const std::string long_line(600, 'L');
  std::string input = WriteFile("input.txt", "abc\r\n\tx\n" + long_line + "\n\nunfinished");
  ChildRun run = Run("copy-console", "", "", "<" + Quoted(input));
  EXPECT_EQ(run.out, "abc|        x|" + long_line + "||");
  EXPECT_EQ(run.err, kReadPastEnd + UnitLine("READ", "*"));
  EXPECT_EQ(run.status, kFailureStatus);
}

TEST_F(ChildProcessTest, RefusedConsoleReadsEndTheInput) {
  const std::string inputs[] = {"<&-", "<" + Quoted(folder_.string())};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    ChildRun run = Run("copy-console", "", "", input);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, kReadPastEnd + UnitLine("READ", "*"));
    EXPECT_EQ(run.status, kFailureStatus);
  }
}

TEST_F(ChildProcessTest, MissingNameIsAskedForOnTheConsole) {
  std::string file = WriteFile("data.txt", "x\n");
  struct Case {
    const char* what;
    std::string reply;
    std::string out;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {"reply ended by LF", file + "\n", kNamePrompt + "x|", "", 0},
      {"reply ended by CR LF", file + "\r\n", kNamePrompt + "x|", "", 0},
      {"blanks around, more lines after", "  " + file + "  \r\nnot read\n", kNamePrompt + "x|", "", 0},
      {"empty reply", "\r\n", kNamePrompt, kBadNameOnData, kFailureStatus},
      {"blank reply", "   \n", kNamePrompt, kBadNameOnData, kFailureStatus},
      {"no reply at all", "", kNamePrompt, kBadNameOnData, kFailureStatus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string reply = WriteFile("reply.txt", c.reply);
    ChildRun run = Run("ask-name", "", "", "<" + Quoted(reply));
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
  }
}

TEST_F(ChildProcessTest, MissingNameWithoutConsoleInput) {
  // No save dialog on this system: the same failure as a cancelled one, and
  // no prompt.
  ChildRun run = Run("ask-name", "", "", "<&-");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, kBadNameOnData);
  EXPECT_EQ(run.status, kFailureStatus);
}

TEST_F(ChildProcessTest, RefusedConsoleWrites) {
  struct Case {
    const char* what;
    const char* output;
    const char* text;
  };
  const Case cases[] = {
      {"standard output closed", ">&-", "The handle is invalid."},
      {"reader gone", "| true", "The pipe is being closed."},
      {"disk full", ">/dev/full", "There is not enough space on the disk."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string_view(c.output) == ">/dev/full" && !std::filesystem::exists("/dev/full")) {
      continue;
    }
    ChildRun run = Run("write-a-lot", "", "", "</dev/null", c.output);
    EXPECT_EQ(run.err, SystemError(c.text) + UnitLine("WRITE", "*"));
    EXPECT_EQ(run.status, kFailureStatus);
  }
}

}  // namespace
}  // namespace records_test
