// The folder headers together declare the whole exported interface; they must build in one
// translation unit without clashes, in C++ here and in C in c_host.c.
#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "c_host.h"
#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "linalg/vuk_linalg.h"
#include "options/vuk_options.h"
#include "qp/vuk_qp.h"
#include "reports/vuk_reports.h"
#include "runtime/vuk_runtime.h"
#include "sqp/vuk_sqp.h"
#include "tools/vuk_tools.h"

namespace {

TEST(ExportedHeaders, DeclareTheHostEntries) {
  EXPECT_NE(reinterpret_cast<void*>(&VUK_HEKINIT), nullptr);
  EXPECT_NE(reinterpret_cast<void*>(&VUK_HEKSIZ), nullptr);
  EXPECT_NE(reinterpret_cast<void*>(&VUK_HEKINT), nullptr);
  EXPECT_NE(reinterpret_cast<void*>(&VUK_SETINT), nullptr);
}

TEST(ExportedHeaders, AHostWrittenInCCallsTheRoutinesAndSharesTheRecords) {
  CHostProbe p{};
  c_host_probe(&p);

  EXPECT_EQ(p.text_length, 4);
  EXPECT_EQ(p.next_text, 3);
  EXPECT_EQ(std::string_view(p.upper, sizeof p.upper), "AB'cd'E");
  EXPECT_EQ(p.unix_code, 2);
  EXPECT_EQ(p.new_year_1990, 2447893.0);

  // The records the C side read and wrote are the library's own.
  EXPECT_EQ(p.print_frequency, -1);
  EXPECT_EQ(p.path_length, 2);
  EXPECT_EQ(p.creep_iterations, 17);
  EXPECT_EQ(VUKP12.creep_iterations, 17);
  EXPECT_EQ(p.unknown_key, -1);
  EXPECT_EQ(std::string_view(p.unknown_text, sizeof p.unknown_text), "??? ");
  EXPECT_EQ(std::string_view(VUK_ARGC.program, 6), "CHOST ");
}

TEST(ExportedHeaders, CLaysOutTheRecordsAsTheLibraryDoes) {
  CHostProbe p{};
  c_host_probe(&p);

  const std::size_t sizes[] = {sizeof(Optfil),    sizeof(Vukver), sizeof(VukSym),
                               sizeof(VukVukcxn), sizeof(Vukslk), sizeof(VukWritecmn),
                               sizeof(Vukcas),    sizeof(Vukfltr)};
  for (std::size_t i = 0; i < std::size(sizes); ++i)
    EXPECT_EQ(p.record_size[i], sizes[i]) << "record " << i;
  // Fields behind character members sit where a packed common block puts them.
  EXPECT_EQ(p.packed_offset[0], 255u);
  EXPECT_EQ(p.packed_offset[1], 24u);
  EXPECT_EQ(p.packed_offset[2], offsetof(VukSym, pool));
}

}  // namespace
