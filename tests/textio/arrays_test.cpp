// Array storage in process; its failures are in failure_report_test.cpp.

#include <gtest/gtest.h>

#include <cstdint>

#include "textio/arrays.h"

namespace records_test {
namespace {

TEST(ArraysTest, AllocatedZeroFilledWithBoundsOneToExtent) {
  textio::AllocatableArray x, y;
  textio::AllocateArrays(x, y, 3);
  ASSERT_TRUE(x.allocated);
  ASSERT_TRUE(y.allocated);
  EXPECT_EQ(x.extent, 3);
  EXPECT_EQ(y.extent, 3);
  ASSERT_NE(x.storage, y.storage);
  for (std::int32_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(x(i), 0.0);
    EXPECT_EQ(y(i), 0.0);
    x(i) = i;
    y(i) = -i;
  }
  EXPECT_EQ(x(3) + y(1), 2.0);
  textio::DeallocateArrays(x, y);
  EXPECT_FALSE(x.allocated);
  EXPECT_FALSE(y.allocated);

  // Released arrays can be allocated again.
  textio::AllocateArrays(x, y, 1);
  EXPECT_EQ(x.extent, 1);
  textio::DeallocateArrays(x, y);
}

// Arrays of a long file take the storage of large blocks (large pages where
// the system has them); they too start at zero, also where a block of the
// same size was written and released just before.
TEST(ArraysTest, LargeArraysZeroFilledAgainAfterRelease) {
  constexpr std::int32_t kExtent = 5 << 20;  // 40 MiB each
  textio::AllocatableArray x, y;
  for (int round = 0; round < 2; ++round) {
    textio::AllocateArrays(x, y, kExtent);
    std::int32_t nonzero = 0;
    for (std::int32_t i = 1; i <= kExtent; ++i) nonzero += (x(i) != 0.0) + (y(i) != 0.0);
    EXPECT_EQ(nonzero, 0) << "round " << round;
    for (std::int32_t i = 1; i <= kExtent; ++i) x(i) = y(i) = 1.0;
    textio::DeallocateArrays(x, y);
  }
}

TEST(ArraysTest, EmptyAndNegativeExtentsAllocateWithoutStorage) {
  for (std::int32_t extent : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(extent);
    textio::AllocatableArray x, y;
    textio::AllocateArrays(x, y, extent);
    EXPECT_TRUE(x.allocated);
    EXPECT_TRUE(y.allocated);
    EXPECT_EQ(x.extent, 0);
    EXPECT_EQ(x.storage, nullptr);
    textio::DeallocateArrays(x, y);
    EXPECT_FALSE(x.allocated);
  }
}

TEST(ArraysTest, CountOneMoreRecordUpToTheLargestCount) {
  EXPECT_EQ(textio::CountOneMoreRecord(0), 1);
  EXPECT_EQ(textio::CountOneMoreRecord(99), 100);
  EXPECT_EQ(textio::CountOneMoreRecord(INT32_MAX - 1), INT32_MAX);
}

}  // namespace
}  // namespace records_test
