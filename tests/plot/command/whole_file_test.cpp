/*
 * Checks that a file is written whole or not at all: the bytes go to a temporary name beside the
 * target, which is then renamed over it. After each write the tests list the folder, so a
 * temporary file left behind shows up as an extra name. A FIFO is the exception and is written
 * into directly.
 */
#include "plot/command/whole_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <set>
#include <string>

#include "support/temp_folder.h"

namespace plot {
namespace {

// Carries the reason of a failed write into the test's message.
testing::AssertionResult Written(const Expected<void>& written) {
  if (written) return testing::AssertionSuccess();
  return testing::AssertionFailure() << written.failure().reason;
}

class WholeFileTest : public test_support::TempFolderTest {
 protected:
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.insert(entry.path().filename());
    return names;
  }
};

TEST_F(WholeFileTest, ReplacesTheTargetAndLeavesNothingElse) {
  ASSERT_TRUE(Written(WriteWholeFile(PathOf("out.svg"), "first")));
  ASSERT_TRUE(Written(WriteWholeFile(PathOf("out.svg"), "second")));
  EXPECT_EQ(ReadFile(PathOf("out.svg")), "second");
  EXPECT_EQ(Names(), (std::set<std::string>{"out.svg"}));
}

// A name left by a killed run, or planted as a link to another file, is
// never written through.
TEST_F(WholeFileTest, SkipsTemporaryNamesThatAreTaken) {
  WriteFile("victim", "keep");
  WriteFile("out.svg.tmp0", "stale");
  // Opening this name for writing would follow the link and overwrite "victim". With tmp0 and tmp1
  // both taken, the writer has to move on to another name, which is gone again after the rename.
  std::filesystem::create_symlink(PathOf("victim"), PathOf("out.svg.tmp1"));
  ASSERT_TRUE(Written(WriteWholeFile(PathOf("out.svg"), "new")));
  EXPECT_EQ(ReadFile(PathOf("out.svg")), "new");
  EXPECT_EQ(ReadFile(PathOf("victim")), "keep");
  EXPECT_EQ(ReadFile(PathOf("out.svg.tmp0")), "stale");
  EXPECT_EQ(Names(), (std::set<std::string>{"out.svg", "out.svg.tmp0", "out.svg.tmp1", "victim"}));
}

TEST_F(WholeFileTest, AFailureKeepsTheOldTargetAndRemovesTheNewFile) {
  // A folder in the way: the rename over it fails after the bytes are out.
  std::filesystem::create_directory(PathOf("out.svg"));
  // A file inside keeps the folder from being replaced and shows afterwards that it was not
  // touched.
  WriteFile("out.svg/inside", "old");
  const Expected<void> in_the_way = WriteWholeFile(PathOf("out.svg"), "new");
  ASSERT_FALSE(in_the_way);
  EXPECT_FALSE(in_the_way.failure().reason.empty());
  EXPECT_EQ(ReadFile(PathOf("out.svg/inside")), "old");
  EXPECT_EQ(Names(), (std::set<std::string>{"out.svg"}));

  const Expected<void> no_folder = WriteWholeFile(PathOf("missing/out.svg"), "new");
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.failure().reason, "The system cannot find the path specified.");
}

#ifndef _WIN32
// Renamed over, a FIFO (or /dev/null, as root) would become a plain file.
TEST_F(WholeFileTest, WritesIntoAFifoWithoutReplacingIt) {
  const std::string fifo = PathOf("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reader must be there first, since opening a FIFO for writing waits for one. O_NONBLOCK
  // lets this open return before there is a writer.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(Written(WriteWholeFile(fifo, "<svg/>", AtAStream::kWriteInto)));
  char bytes[16] = {};
  // Six bytes are the whole of "<svg/>"; the rest of the zeroed array ends the string.
  EXPECT_EQ(read(reader, bytes, sizeof bytes), 6);
  close(reader);
  EXPECT_EQ(std::string(bytes), "<svg/>");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(Names(), (std::set<std::string>{"pipe"}));
}
#endif

}  // namespace
}  // namespace plot
