#include "plot/command/joined_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plot {
namespace {

std::string Joined(Format format, const std::vector<std::string>& outputs) {
  JoinedOutput out(format);
  for (std::string text : outputs) out.Add(std::move(text));
  return out.Take();
}

TEST(JoinedOutputTest, KeepsOneDocumentOfEachFormat) {
  struct Case {
    Format format;
    std::vector<std::string> outputs;
    std::string joined;
  };
  const Case cases[] = {
      {Format::kCsv, {"h,q\n1,2\n", "h,q\n3,4\n5,6\n"}, "h,q\n1,2\n3,4\n5,6\n"},
      // A FILE with more columns than the others: one header, the others' rows empty there.
      {Format::kCsv, {"h,q\n1,2\n", "h,q,flag\n3,4,7\n", "h,q\n5,6\n"}, "h,q,flag\n1,2,\n3,4,7\n5,6,\n"},
      // Columns missing in the middle, and quoted fields holding commas, quotes and line ends.
      {Format::kCsv,
       {"f,s1,left\nA,\"x,\"\"y\"\"\",1\n", "f,left\n\"B\nC\",2\n"},
       "f,s1,left\nA,\"x,\"\"y\"\"\",1\n\"B\nC\",,2\n"},
      {Format::kJson, {"{\"a\":1}\n", "{\"a\":2}\n"}, "{\"a\":1}\n{\"a\":2}\n"},
      {Format::kText, {"one\n", "two\n"}, "one\n\ntwo\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Joined(c.format, c.outputs), c.joined) << c.joined;
}

TEST(JoinedOutputTest, TheUnionOfColumnsKeepsEachHeadersOrder) {
  using Header = std::vector<std::string>;
  EXPECT_EQ(UnionOfColumns({{"a", "b", "d"}, {"a", "c", "d"}}), (Header{"a", "b", "c", "d"}));
  EXPECT_EQ(UnionOfColumns({{"a", "z"}, {"a", "s", "t", "z"}, {"a"}}), (Header{"a", "s", "t", "z"}));
  EXPECT_EQ(UnionOfColumns({{"a", "s"}, {"a", "z"}}), (Header{"a", "s", "z"}));
}

}  // namespace
}  // namespace plot
