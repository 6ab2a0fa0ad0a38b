// The failure reports of the text I/O layer as every test spells them: the
// bytes a run leaves on standard error, put together from their lines, and
// the exit status that goes with them.
//   RuntimeError("Attempt to read past end of file") + UnitLine("READ", "1011")
//     -> "? QUELMAR Runtime Error:\r\n? Attempt to read past end of file\r\n"
//        "? READ(UNIT=1011,...\n"
//   SystemError("Access Denied.") + UnitLine("OPEN", "*")
//     -> "? System Error:\r\n? Access Denied.\r\n? OPEN(UNIT=*,...\n"
//
// Free of GoogleTest, so that the fuzz targets share it; the death-test
// macro at the end expands where GoogleTest is included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace test_support {

// The unit the program reads its observation file on (fit::DATA_UNIT).
inline constexpr std::int32_t kDataUnit = 1011;

// A report ends the process with status -1, which the parent sees as 255.
inline constexpr int kFailureStatus = 255;

// The two lines of a report for a message of the layer.
inline std::string RuntimeError(std::string_view text) {
  return "? QUELMAR Runtime Error:\r\n? " + std::string(text) + "\r\n";
}

// The two lines of a report for a code of the system.
inline std::string SystemError(std::string_view text) { return "? System Error:\r\n? " + std::string(text) + "\r\n"; }

// The line naming the statement and its unit (`*`, INTERNAL or a number);
// unlike the others it ends with LF alone.
inline std::string UnitLine(std::string_view statement, std::string_view unit) {
  return "? " + std::string(statement) + "(UNIT=" + std::string(unit) + ",...\n";
}

}  // namespace test_support

// `statement`, run in a death-test child, ends the run with exactly the bytes
// `report` on standard error and the failure status.
#define EXPECT_FAILURE_REPORT(statement, report) \
  EXPECT_EXIT(statement, ::testing::ExitedWithCode(::test_support::kFailureStatus), ::testing::Eq(report))
