// The system texts of the codes the dialogue meets, word for word.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "textio/messages.h"

namespace records_test {
namespace {

TEST(SystemErrorTextTest, CodesTheDialogueMeets) {
  struct Case {
    std::uint32_t code;
    std::string_view text;
  };
  const Case cases[] = {
      {2, "The system cannot find the file specified."},
      {3, "The system cannot find the path specified."},
      {5, "Access Denied."},
      {6, "The handle is invalid."},
      {32, "The process cannot access the file because it is being used by another process."},
      {112, "There is not enough space on the disk."},
      {123, "The file name, directory name, or volume label is not syntactically correct."},
      {206, "The filename or extension is too long."},
      {232, "The pipe is being closed."},
      {233, "No process is on the other end of the pipe."},
      // Neither a gap in the table nor a code beyond its end has a text.
      {7, "Unknown error."},
      {2406, "Unknown error."},
      {0xFFFFFFFFu, "Unknown error."},
  };
  for (const Case& c : cases) EXPECT_EQ(textio::SystemErrorText(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace records_test
