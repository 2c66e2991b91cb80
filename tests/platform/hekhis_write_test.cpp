// The host message window stand-in shows the texts it is handed on standard error and keeps
// the latest of them.
#include "platform/hostutil/hekhis_write.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vuk::hostutil {
namespace {

TEST(HostMessages, KeepsEachTextWholeWithinItsLength) {
  clear_host_messages();
  const std::string line = "\n WARNING: Error in unit specification";
  HEKHIS_WRITE(line.data(), line.size());
  const char field[] = "abc\r\nNOT PASSED";
  HEKHIS_WRITE(field, 5);
  HEKHIS_WRITE(field, 0);
  EXPECT_EQ(host_messages(), (std::vector<std::string>{line, "abc\r\n", ""}));
  clear_host_messages();
  EXPECT_TRUE(host_messages().empty());
}

// A host that brings no window of its own sees every line on standard error, as it was handed
// over; the test programs turn that off in one place.
TEST(HostMessages, AreShownOnStandardErrorUnlessTurnedOff) {
  clear_host_messages();
  const std::string progress = " Iteration    3\r";
  const std::string line = "   ERROR\n";
  show_host_messages(true);
  ::testing::internal::CaptureStderr();
  HEKHIS_WRITE(progress.data(), progress.size());
  HEKHIS_WRITE(line.data(), line.size());
  show_host_messages(false);
  HEKHIS_WRITE(line.data(), line.size());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), progress + line);
  EXPECT_EQ(host_messages(), (std::vector<std::string>{progress, line, line}));
  clear_host_messages();
}

TEST(HostMessages, ALongRunKeepsTheLatestTextsOnly) {
  clear_host_messages();
  const std::size_t total = 3 * kKeptHostMessages;
  for (std::size_t k = 1; k <= total; ++k) {
    const std::string text = std::to_string(k);
    HEKHIS_WRITE(text.data(), text.size());
  }
  const auto& kept = host_messages();
  ASSERT_GE(kept.size(), kKeptHostMessages);
  ASSERT_LE(kept.size(), 2 * kKeptHostMessages);
  EXPECT_EQ(kept.back(), std::to_string(total));
  EXPECT_EQ(kept.front(), std::to_string(total - kept.size() + 1));
  clear_host_messages();
}

}  // namespace
}  // namespace vuk::hostutil
