// The host message window stand-in keeps every text it is handed.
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

}  // namespace
}  // namespace vuk::hostutil
