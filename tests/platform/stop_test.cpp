// The process stop: a plain stop ends with status 0, an error stop with a non-zero status,
// and neither writes more than its message.
#include "platform/fortran/stop.h"

#include <gtest/gtest.h>

namespace {

namespace ft = vuk::fortran;

TEST(StopDeathTest, PlainAndErrorStopsTellTheCallerApart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ft::stop(), ::testing::ExitedWithCode(0), "^$");
  EXPECT_EXIT(ft::stop("done"), ::testing::ExitedWithCode(0), "^done\n$");
  EXPECT_EXIT(ft::error_stop(), ::testing::ExitedWithCode(ft::kErrorStopStatus), "^$");
  EXPECT_EXIT(ft::error_stop("failed"), ::testing::ExitedWithCode(ft::kErrorStopStatus),
              "^failed\n$");
  EXPECT_NE(ft::kErrorStopStatus, 0);
}

}  // namespace
