// Failure reports: each case runs in a death-test child and must leave
// exactly the report's bytes on standard error and exit status -1 (255).

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "records_fixture.h"
#include "support/failure_reports.h"
#include "support/observation_texts.h"
#include "textio/arrays.h"
#include "textio/failure.h"
#include "textio/messages.h"
#include "textio/units.h"

namespace records_test {
namespace {

using test_support::kDataUnit;
using test_support::kHeader;
using test_support::RuntimeError;
using test_support::SystemError;
using test_support::UnitLine;
using ::testing::Eq;
using ::testing::ExitedWithCode;
using textio::StatementKind;

const std::string kReadPastEndOnData = RuntimeError("Attempt to read past end of file") + UnitLine("READ", "1011");

class RecordsDeathTest : public TempFolderTest {};

TEST_F(RecordsDeathTest, CountingPassRunsIntoTheEndOfTheFile) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"last data line without line end", std::string(kHeader) + "1 2\n3 4\n5 6"},
      {"blanks after the last LF", std::string(kHeader) + "1 2\n  "},
      {"Ctrl+Z after the last LF", std::string(kHeader) + "1 2\r\n\x1a"},
      {"no data lines", std::string(kHeader)},
      {"fewer than six lines", "h1\nh2\n"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = WriteFile("data.txt", c.bytes);
    EXPECT_FAILURE_REPORT(
        {
          textio::OpenUnit(kDataUnit, NameText(path));
          CountLikeLoader(kDataUnit);
        },
        kReadPastEndOnData);
  }
}

TEST_F(RecordsDeathTest, MissingFileIsLeftEmptyAfterTheFailure) {
  std::string path = PathOf("new.txt");
  EXPECT_FAILURE_REPORT(
      {
        textio::OpenUnit(kDataUnit, NameText(path));
        CountLikeLoader(kDataUnit);
      },
      kReadPastEndOnData);
  ASSERT_TRUE(std::filesystem::is_regular_file(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(RecordsDeathTest, RefusedOpens) {
  WriteFile("data.txt", "x\n");
  struct Case {
    const char* what;
    std::string name;
    std::string report;
  };
  const Case cases[] = {
      {"a directory", NameText(folder_.string()), SystemError("Access Denied.") + UnitLine("OPEN", "1011")},
      {"a folder that does not exist", NameText(PathOf("no/such/data.txt")),
       SystemError("The system cannot find the path specified.") + UnitLine("OPEN", "1011")},
      {"a TAB is not trimmed", "\t" + PathOf("data.txt"),
       SystemError("The system cannot find the path specified.") + UnitLine("OPEN", "1011")},
      {"a name too long", PathOf(std::string(300, 'n')),
       SystemError("The filename or extension is too long.") + UnitLine("OPEN", "1011")},
      {"100 blanks", NameText(""), RuntimeError("Bad file specification") + UnitLine("OPEN", "1011")},
      {"an empty text", "", RuntimeError("Bad file specification") + UnitLine("OPEN", "1011")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FAILURE_REPORT(textio::OpenUnit(kDataUnit, c.name), c.report);
  }
}

TEST_F(RecordsDeathTest, RefusedFileRead) {
  // A file that opens but cannot be read from its first byte: the memory of
  // the process itself, where address 0 is never mapped.
  const char* kUnreadable = "/proc/self/mem";
  if (!std::filesystem::exists(kUnreadable)) GTEST_SKIP() << "no " << kUnreadable << " here";
  EXPECT_FAILURE_REPORT(
      {
        textio::OpenUnit(kDataUnit, NameText(kUnreadable));
        textio::ReadRecord(kDataUnit);
      },
      SystemError("The request could not be performed because of an I/O device error.") + UnitLine("READ", "1011"));
}

// Whether a file without write permission can be written all the same (it
// can, for a privileged user).
bool CanWriteDespitePermissions(const std::string& path) {
  return std::ofstream(path, std::ios::binary | std::ios::app).is_open();
}

// Root may write any file, so as root the open runs in the death-test child
// as an unprivileged user who owns the file (the one the end-to-end cases
// use); the folder is that user's too.
constexpr uid_t kUnprivilegedId = 65534;

void BecomeUnprivileged() {
  if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 || setuid(kUnprivilegedId) != 0) {
    std::perror("dropping root");
    std::_Exit(3);
  }
}

TEST_F(RecordsDeathTest, ReadOnlyFileIsRefused) {
  std::string path = WriteFile("data.txt", "x\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  const bool as_root = geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(chown(folder_.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    ASSERT_EQ(chown(path.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
  } else if (CanWriteDespitePermissions(path)) {
    GTEST_SKIP() << "permissions are not enforced here";
  }
  EXPECT_FAILURE_REPORT(
      {
        // The file is readable, so what is refused is the open for writing.
        if (as_root) BecomeUnprivileged();
        if (access(path.c_str(), R_OK) != 0) std::_Exit(4);
        textio::OpenUnit(kDataUnit, NameText(path));
      },
      SystemError("Access Denied.") + UnitLine("OPEN", "1011"));
}

TEST_F(RecordsDeathTest, WriteOnlyFileIsNeverEmptied) {
  // The existence probe cannot read such a file and counts it as missing;
  // the open that follows must leave its bytes alone all the same.
  std::string path = WriteFile("data.txt", "keep\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_write);
  EXPECT_EXIT(
      {
        textio::OpenUnit(kDataUnit, NameText(path));
        textio::EndRun();
      },
      [](int) { return true; }, "");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadFile(path), "keep\n");
}

TEST_F(RecordsDeathTest, FifoEndsWithItsLastWriter) {
  // Opened for writing as well, the unit would be a writer of its own FIFO,
  // and a read past the data would wait for ever; the alarm turns such a
  // hang into a failed test.
  struct Case {
    const char* what;
    std::string_view written;  // by a writer gone before the first read
    std::vector<std::string_view> records;
  };
  const Case cases[] = {
      {"no writer ever", "", {}},
      {"a writer that wrote two lines and left", "a\r\nb\n", {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = PathOf("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_FAILURE_REPORT(
        {
          alarm(10);
          int writer = -1;
          if (!c.written.empty()) {
            // Read and write: a FIFO opened so does not wait for a reader.
            writer = open(path.c_str(), O_RDWR);
            if (write(writer, c.written.data(), c.written.size()) < 0) std::abort();
          }
          textio::OpenUnit(kDataUnit, NameText(path));
          if (writer != -1) close(writer);
          for (std::string_view record : c.records) {
            if (textio::ReadRecord(kDataUnit) != record) std::abort();
          }
          textio::ReadRecord(kDataUnit);
        },
        kReadPastEndOnData);
    std::filesystem::remove(path);
  }
}

TEST(UnitDeathTest, IllegalAndUnconnectedUnits) {
  const std::string illegal = RuntimeError("Unconnected or illegal unit specified");
  EXPECT_FAILURE_REPORT(textio::OpenUnit(-2, "data.txt"), illegal + UnitLine("OPEN", "-2"));
  EXPECT_FAILURE_REPORT(textio::CloseUnit(-2), illegal + UnitLine("CLOSE", "-2"));
  EXPECT_FAILURE_REPORT(textio::ReadRecord(INT32_MIN), illegal + UnitLine("READ", "-2147483648"));
  EXPECT_FAILURE_REPORT(textio::ReadRecord(9), illegal + UnitLine("READ", "9"));
  EXPECT_FAILURE_REPORT(textio::ReadRecord(6), illegal + UnitLine("READ", "6"));
  // The query belongs to no unit statement: no unit line.
  EXPECT_FAILURE_REPORT(textio::AtEndOfFile(9), illegal);
  EXPECT_FAILURE_REPORT(textio::AtEndOfFile(-2), illegal);
}

TEST(ArraysDeathTest, FailuresHaveNoUnitLine) {
  EXPECT_FAILURE_REPORT(
      {
        textio::AllocatableArray x;
        textio::AllocatableArray y;
        textio::AllocateArrays(x, y, 3);
        textio::AllocateArrays(x, y, 3);
      },
      RuntimeError("An allocatable array has already been allocated"));
  EXPECT_FAILURE_REPORT(
      {
        textio::AllocatableArray x;
        textio::AllocatableArray y;
        textio::DeallocateArrays(x, y);
      },
      RuntimeError("Cannot DEALLOCATE disassociated pointer or unallocated array"));
  EXPECT_FAILURE_REPORT(textio::CountOneMoreRecord(INT32_MAX), RuntimeError("Buffer allocation failed"));
}

TEST(ReportDeathTest, ReportLayout) {
  struct Case {
    textio::FailureCode code;
    textio::StatementContext context;
    std::string report;
  };
  textio::StatementContext internal{StatementKind::kRead, 0, true, false};
  textio::StatementContext no_unit_line{StatementKind::kRead, 7, false, true};
  const Case cases[] = {
      {textio::MessageCode(textio::Message::kIllegalCharacterInNumericInput),
       {StatementKind::kRead, textio::kDefaultUnit, false, false},
       RuntimeError("Illegal character in numeric input") + UnitLine("READ", "*")},
      {5, {StatementKind::kOpen, 1011, false, false}, SystemError("Access Denied.") + UnitLine("OPEN", "1011")},
      {32,
       {StatementKind::kClose, 9, false, false},
       SystemError("The process cannot access the file because it is being used by another "
                   "process.") +
           UnitLine("CLOSE", "9")},
      {232,
       {StatementKind::kWrite, textio::kDefaultUnit, false, false},
       SystemError("The pipe is being closed.") + UnitLine("WRITE", "*")},
      {10029, internal, RuntimeError("Unconnected or illegal unit specified") + UnitLine("READ", "INTERNAL")},
      {0, {StatementKind::kEndfile, -7, false, false}, SystemError("NO_ERROR") + UnitLine("ENDFILE", "-7")},
      {99999, no_unit_line, SystemError("Unknown error.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_FAILURE_REPORT(textio::ReportFailure(c.code, c.context), c.report);
  }
}

void WriteA() { std::fputs("A", stderr); }
void WriteB() { std::fputs("B", stderr); }

// Distinct functions whose bodies differ, so that none can be folded into
// another.
template <int N>
void Tally() {
  static int tally = 0;
  tally += N;
}

TEST(ReportDeathTest, CleanupsRunOnceEachInTheOrderAdded) {
  EXPECT_EXIT(
      {
        textio::AddRunCleanup(WriteA);
        textio::AddRunCleanup(WriteB);
        textio::AddRunCleanup(WriteA);
        textio::EndRun();
      },
      ExitedWithCode(0), Eq("AB"));
  EXPECT_FAILURE_REPORT(
      {
        textio::AddRunCleanup(WriteB);
        textio::AddRunCleanup(WriteA);
        textio::StatementContext context;
        context.no_unit_line = true;
        textio::ReportFailure(textio::Message::kBufferAllocationFailed, context);
      },
      "BA" + RuntimeError("Buffer allocation failed"));
  // Room for four: the layers that keep state, with one to spare.
  EXPECT_DEATH(
      {
        for (textio::RunCleanup cleanup : {Tally<1>, Tally<2>, Tally<3>, Tally<4>, Tally<5>}) {
          textio::AddRunCleanup(cleanup);
        }
      },
      "");
}

TEST(ReportDeathTest, NormalEndWritesNothing) { EXPECT_EXIT(textio::EndRun(), ExitedWithCode(0), Eq("")); }

struct RunEnded {
  int status;
};

[[noreturn]] void ThrowRunEnded(int status) { throw RunEnded{status}; }

// The seam the fuzz targets play whole runs through: the run is over (report
// written, units closed) when the handler takes the status.
TEST_F(RecordsDeathTest, RunEndHandlerTakesTheStatusOfAFinishedRun) {
  std::string path = WriteFile("data.txt", "a\nb\n");
  textio::SetRunEndHandler(ThrowRunEnded);
  auto status_of = [](auto run) {
    try {
      run();
    } catch (const RunEnded& end) {
      return end.status;
    }
    return 1;
  };
  textio::OpenUnit(kDataUnit, NameText(path));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "a");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(
      status_of([] {
        textio::ReportFailure(textio::Message::kReadPastEndOfFile, {StatementKind::kRead, kDataUnit, false, false});
      }),
      -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), kReadPastEndOnData);
  textio::OpenUnit(kDataUnit, NameText(path));
  EXPECT_EQ(textio::ReadRecord(kDataUnit), "a") << "the failure closed the unit";
  EXPECT_EQ(status_of([] { textio::EndRun(); }), 0);

  textio::SetRunEndHandler(nullptr);
  EXPECT_EXIT(textio::EndRun(), ExitedWithCode(0), Eq(""));
}

}  // namespace
}  // namespace records_test
