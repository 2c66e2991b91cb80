// The folder headers together declare the whole exported interface; they must build in one
// translation unit without clashes.
#include <gtest/gtest.h>

#include "datafiles/datafile_records.h"
#include "host/vuk_host.h"
#include "options/vuk_options.h"
#include "reports/report_records.h"
#include "runtime/vuk_runtime.h"
#include "sqp/vuk_sqp.h"
#include "tools/command_line.h"

namespace {

TEST(ExportedHeaders, DeclareTheHostEntries) {
  EXPECT_NE(reinterpret_cast<void*>(&VUK_HEKINIT), nullptr);
  EXPECT_NE(reinterpret_cast<void*>(&VUK_HEKSIZ), nullptr);
  EXPECT_NE(reinterpret_cast<void*>(&VUK_HEKINT), nullptr);
  EXPECT_NE(reinterpret_cast<void*>(&VUK_SETINT), nullptr);
}

}  // namespace
