// The MPD part of the MVB direct-access file: the header record and the model table at byte
// level, the record map, the read with its class words, capacity test and dense defaults, the
// existence test of a model's data, and bad files.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datafile_fixture.h"
#include "datafiles/mvb_file.h"

namespace vuk::testing {
namespace {

// The arguments of VUK_MPDBIN.
struct MpdPart : ModelDimensions {
  explicit MpdPart(i64 maxmdl_ = 60, flen entry_len_ = 24) : ModelDimensions(maxmdl_, entry_len_) {}

  i64 x = 0;

  // N = 1000, M = 990 and NMODEL models named R1, R2 ...
  static MpdPart sample(i64 nmodel, i64 n = 1000, i64 m = 990) {
    MpdPart p;
    p.n = n, p.m = m, p.nlb = 1, p.nub = 2, p.nz = 4500, p.minrow = 3, p.maxrow = 12;
    p.ngroup = 7, p.densty = 0.505, p.nmodel = nmodel;
    p.set_title(1, "Plant one");
    p.set_title(5, "last title");
    for (i64 i = 1; i <= std::min(nmodel, p.maxmdl); ++i)
      p.set_model(i, "R" + std::to_string(i) + ", VUKSTD");
    if (nmodel >= 1) p.set_model(1, "REACTOR, VUKSTD");
    return p;
  }

  i64 call(const std::string& dir, const std::string& name, i64 mode, i64 istat = 0) {
    const i64 iflag = 0;
    VUK_MPDBIN(dir.data(), name.data(), title.data(), &iflag, &n, &m, &nlb, &nub, &nz, &minrow,
               &maxrow, &ngroup, &densty, models.data(), &nmodel, &maxmdl, &nclass, &x, &x, &x,
               &mode, &istat, dir.size(), name.size(), 80, entry_len);
    return istat;
  }
};

bool all_zero(const std::string& bytes, size_t from, size_t to) {
  for (size_t k = from; k < to; ++k)
    if (bytes[k] != '\0') return false;
  return true;
}

class MvbHeaderTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    datafiles::mvb::reset_mvb_state();
  }
  std::string opening_line(const std::string& file) const {
    return "                 Opening model parameters file \"" + path(file) + "\".";
  }
};

TEST_F(MvbHeaderTest, HeaderWordsTitlesAndModelTableAtTheirBytes) {
  MpdPart p = MpdPart::sample(3);
  ASSERT_EQ(p.call(dir(), "plant", 0), 0);
  const std::string b = file_bytes("plant.MVB");
  ASSERT_EQ(b.size(), 24576u);
  const std::vector<std::pair<size_t, i64>> words = {
      {0, 0},      {8, 1},     {24, 1},     {32, 42}, {40, 14},  {48, 2},  {56, 1},
      {64, 1},     {72, 1},    {80, 6},     {88, 48}, {96, 3},   {104, 5}, {112, 2},
      {816, 1000}, {824, 990}, {832, 4500}, {840, 3}, {848, 12}, {856, 7}, {864, 3}};
  for (const auto& [offset, value] : words) EXPECT_EQ(word_at(b, offset), value) << offset;
  EXPECT_EQ(real_at(b, 800), 0.505);
  EXPECT_EQ(b.substr(3072, 80), fpad("Plant one", 80));
  EXPECT_EQ(b.substr(3072 + 4 * 80, 80), fpad("last title", 80));
  EXPECT_TRUE(all_zero(b, 3472, 4608));  // reserved characters as at load
  EXPECT_TRUE(all_zero(b, 4608, 12288));
  // Model table: entry k at 158 (k - 1) of record 2, names and texts blank, integers 0.
  EXPECT_EQ(b.substr(12288, 80), fpad("REACTOR, VUKSTD", 80));
  EXPECT_EQ(b.substr(12288 + 80, 62), std::string(62, ' '));
  EXPECT_EQ(word_at(b, 12288 + 142), 0);
  EXPECT_EQ(b.substr(12288 + 158, 80), fpad("R2, VUKSTD", 80));
  EXPECT_EQ(b.substr(12288 + 2 * 158, 80), fpad("R3, VUKSTD", 80));
  EXPECT_EQ(b.substr(12288 + 3 * 158, 80), std::string(80, ' '));  // unused entries blank
  EXPECT_TRUE(all_zero(b, 12288 + 3160, 24576));
  // The shared records hold what was written.
  EXPECT_EQ(VUK_MVBBIN.header.pending, 1);
  EXPECT_EQ(VUK_MVBBIN.header.n, 1000);
  EXPECT_EQ(std::string(VUK_MVBCHR.titles[0], 9), "Plant one");
}

TEST_F(MvbHeaderTest, ReservedWordsOfTheLastHeaderAreWrittenBack) {
  MpdPart p = MpdPart::sample(1);
  ASSERT_EQ(p.call(dir(), "one", 0), 0);
  std::string b = file_bytes("one.MVB");
  const i64 mark = 4242;
  std::memcpy(b.data() + 200, &mark, 8);
  std::memcpy(b.data() + 16, &mark, 8);  // the sparse-index count is not set by this writer
  write_file("one.MVB", b);
  ASSERT_EQ(p.call(dir(), "one", 1), 0);
  ASSERT_EQ(p.call(dir(), "two", 0), 0);
  const std::string two = file_bytes("two.MVB");
  EXPECT_EQ(word_at(two, 200), mark);
  EXPECT_EQ(word_at(two, 16), mark);
  EXPECT_EQ(word_at(two, 0), 0);
}

struct MapCase {
  i64 n, m, nmodel;
  i64 model_records, sorted_first, sorted_records, variable_first, variable_records, equation_first,
      equation_records;
  size_t file_bytes;
};

class MvbRecordMap : public MvbHeaderTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MvbRecordMap, SectionsFollowEachOtherWithAnEmptyRecordAtExactMultiples) {
  const MapCase& c = GetParam();
  MpdPart p = MpdPart::sample(c.nmodel, c.n, c.m);
  ASSERT_EQ(p.call(dir(), "map", 0), 0);
  const VukMvbHeader& h = VUK_MVBBIN.header;
  EXPECT_EQ(h.nmt, std::max<i64>(c.nmodel, 1));
  EXPECT_EQ(h.model_table_records, c.model_records);
  EXPECT_EQ(h.sorted_first, c.sorted_first);
  EXPECT_EQ(h.sorted_records, c.sorted_records);
  EXPECT_EQ(h.sparse_first, c.sorted_first + c.sorted_records);
  EXPECT_EQ(h.sparse_records, c.nmodel > 1 ? 1 : 0);
  EXPECT_EQ(h.variable_first, c.variable_first);
  EXPECT_EQ(h.variable_records, c.variable_records);
  EXPECT_EQ(h.equation_first, c.equation_first);
  EXPECT_EQ(h.equation_records, c.equation_records);
  EXPECT_EQ(file_bytes("map.MVB").size(), c.file_bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MvbRecordMap,
    ::testing::Values(
        // The example of several models; one model has no indexes; 24 variables and 76
        // equations each take a second, empty record; 20 models two model-table records;
        // no models: one model stored and no model-table record written.
        MapCase{1000, 990, 3, 1, 3, 2, 6, 42, 48, 14, 2 * 12288},
        MapCase{1000, 990, 1, 1, 3, 0, 3, 42, 45, 14, 2 * 12288},
        MapCase{24, 76, 1, 1, 3, 0, 3, 2, 5, 2, 2 * 12288},
        MapCase{768, 75, 2, 1, 3, 2, 6, 33, 39, 1, 2 * 12288},
        MapCase{10, 10, 20, 2, 4, 1, 6, 1, 7, 1, 3 * 12288},
        MapCase{10, 10, 0, 1, 3, 0, 3, 1, 4, 1, 12288}),
    [](const auto& info) {
      const MapCase& c = info.param;
      return "N" + std::to_string(c.n) + "_M" + std::to_string(c.m) + "_Models" +
             std::to_string(c.nmodel);
    });

TEST_F(MvbHeaderTest, ReadReturnsSizesTitlesAndModelsWithTheSparsityFileOfItsDirectory) {
  MpdPart out = MpdPart::sample(3);
  ASSERT_EQ(out.call(dir(), "plant", 0), 0);
  write_file("plant.MSD", "");  // beside the MVB file, not in the working directory
  MpdPart in;
  ASSERT_EQ(in.call(dir(), "plant", 1), 0);
  EXPECT_EQ(in.n, 1000);
  EXPECT_EQ(in.m, 990);
  EXPECT_EQ(in.nlb, 1000);
  EXPECT_EQ(in.nub, 1000);
  EXPECT_EQ(in.nz, 4500);
  EXPECT_EQ(in.minrow, 3);
  EXPECT_EQ(in.maxrow, 12);
  EXPECT_EQ(in.ngroup, 7);
  EXPECT_EQ(in.densty, 0.505);
  EXPECT_EQ(in.title, out.title);
  EXPECT_EQ(in.nmodel, 3);
  EXPECT_EQ(in.nclass, 3);
  EXPECT_EQ(in.model(1), "REACTOR, VUKSTD");
  EXPECT_EQ(in.model(3), "R3, VUKSTD");

  std::filesystem::remove(path("plant.MSD"));
  ASSERT_EQ(in.call(dir(), "plant", 1), 0);
  EXPECT_EQ(in.nz, 500000);  // min(N M, 500000)
  EXPECT_EQ(in.minrow, 1000);
  EXPECT_EQ(in.maxrow, 1000);
  EXPECT_EQ(in.ngroup, 1000);
  EXPECT_EQ(in.densty, 100.0);
}

TEST_F(MvbHeaderTest, ClassWordsAreReplacedRepeatedWithinAFileAndBlankAtEachFileStart) {
  MpdPart first = MpdPart::sample(2);
  first.set_model(1, "   reactor,pmlmsd");
  first.set_model(2, "mixer");  // repeats the class word of the entry before
  ASSERT_EQ(first.call(dir(), "first", 0), 0);
  MpdPart second = MpdPart::sample(2);
  second.set_model(1, "flash");  // a new file: no class word carried over
  second.set_model(2, "split,pmlstd");
  ASSERT_EQ(second.call(dir(), "second", 0), 0);

  MpdPart in;
  ASSERT_EQ(in.call(dir(), "first", 1), 0);
  EXPECT_EQ(in.model(1), "REACTOR, VUKMSD");
  EXPECT_EQ(in.model(2), "MIXER, VUKMSD");
  ASSERT_EQ(in.call(dir(), "second", 1), 0);
  EXPECT_EQ(in.model(1), "FLASH, VUKSTD");
  EXPECT_EQ(in.model(2), "SPLIT, VUKSTD");
}

TEST_F(MvbHeaderTest, NameNotStartingWithALetterWarnsAndLeavesNoModels) {
  MpdPart out = MpdPart::sample(3);
  out.set_model(2, "2ND, VUKSTD");
  ASSERT_EQ(out.call(dir(), "bad", 0), 0);
  MpdPart in;
  EXPECT_EQ(in.call(dir(), "bad", 1), 0);
  EXPECT_EQ(in.nmodel, 0);
  EXPECT_EQ(in.nclass, 2);
  EXPECT_EQ(in.n, 1000);  // the sizes already returned stand
  const std::vector<std::string> box = {
      "",
      "               +--------------------- WARNING ---------------------+",
      "",
      "                 Reading model parameters file \"" + path("bad.MVB") + "\".",
      "                 Invalid model type-class format for model #   2",
      "                 Existence of SUB file assumed",
      "",
      "               +---------------------------------------------------+"};
  EXPECT_EQ(std_lines(), box);
}

TEST_F(MvbHeaderTest, MoreModelsThanCapacityFailInModeOneAndAreCountedInModeTwo) {
  MpdPart out = MpdPart::sample(30);
  ASSERT_EQ(out.call(dir(), "many", 0), 0);
  MpdPart in(20);
  EXPECT_EQ(in.call(dir(), "many", 2), 0);
  EXPECT_EQ(in.nmodel, 30);
  EXPECT_EQ(in.model(20), "R20, VUKSTD");
  EXPECT_EQ(std_lines(), std::vector<std::string>{});
  EXPECT_EQ(in.call(dir(), "many", 1), -1);
  EXPECT_TRUE(holds(std_lines(), "                 Number inferred from MPD file =    30"));
  // A write of more models than capacity opens nothing.
  MpdPart more = MpdPart::sample(25);
  more.maxmdl = 20;
  EXPECT_EQ(more.call(dir(), "more", 0), -1);
  EXPECT_FALSE(std::filesystem::exists(path("more.MVB")));
  EXPECT_TRUE(holds(std_lines(), "                 Maximum allowed               =    20"));
}

TEST_F(MvbHeaderTest, RefusedModeAndStatusLeftAsPassedOnSuccess) {
  MpdPart p = MpdPart::sample(1);
  EXPECT_EQ(p.call(dir(), "plant", 5, 0), -1);
  EXPECT_TRUE(holds(std_lines(), "                 Invalid read option specified. "));
  EXPECT_FALSE(std::filesystem::exists(path("plant.MVB")));
  EXPECT_EQ(p.call(dir(), "plant", 0, 7), 7);
}

TEST_F(MvbHeaderTest, TheTextEntryReachesTheBinaryFileWithTheOptionOn) {
  VUKMVT.file_type = 1;
  MpdPart out = MpdPart::sample(2);
  i64 x = 0, iflag = 0, mode = 0, istat = 5;
  VUK_MPDFIL(dir().data(), "unit", out.title.data(), &iflag, &out.n, &out.m, &out.nlb, &out.nub,
             &out.nz, &out.minrow, &out.maxrow, &out.ngroup, &out.densty, out.models.data(),
             &out.nmodel, &out.maxmdl, &out.nclass, &x, &x, &x, &mode, &istat, dir().size(), 4, 80,
             out.entry_len);
  EXPECT_EQ(istat, 0);
  EXPECT_TRUE(std::filesystem::exists(path("unit.MVB")));
  EXPECT_FALSE(std::filesystem::exists(path("unit.MPD")));
  datafiles::mvb::reset_mvb_state();  // as a fresh process starts
  MpdPart in;
  mode = 1;
  VUK_MPDFIL(dir().data(), "unit", in.title.data(), &iflag, &in.n, &in.m, &in.nlb, &in.nub, &in.nz,
             &in.minrow, &in.maxrow, &in.ngroup, &in.densty, in.models.data(), &in.nmodel,
             &in.maxmdl, &in.nclass, &x, &x, &x, &mode, &istat, dir().size(), 4, 80, in.entry_len);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(in.n, 1000);
  EXPECT_EQ(in.title, out.title);
  EXPECT_EQ(in.model(2), "R2, VUKSTD");
}

TEST_F(MvbHeaderTest, ExistenceOfAModelsDataInEitherForm) {
  const auto inquire = [&](std::string_view ext, i64& istat) {
    i64 exists = 5;
    VUK_INQMDL(dir().data(), "plant", ext.data(), &exists, &istat, dir().size(), 5, ext.size());
    return exists;
  };
  i64 istat = 9;
  EXPECT_EQ(inquire("ZEZ", istat), kFalse);
  EXPECT_EQ(istat, -1);
  VUKMVT.file_type = 1;
  EXPECT_EQ(inquire("MPD", istat), kFalse);
  EXPECT_EQ(istat, 0);
  MpdPart p = MpdPart::sample(1);
  ASSERT_EQ(p.call(dir(), "plant", 0), 0);
  EXPECT_EQ(inquire("MPD", istat), kTrue);
  EXPECT_EQ(inquire("RUV", istat), kFalse);  // the variable data are pending
  EXPECT_EQ(istat, 0);
  std::string b = file_bytes("plant.MVB");
  b[8] = '\0';  // flag 0, as after the variable data
  write_file("plant.MVB", b);
  EXPECT_EQ(inquire("RUV", istat), kTrue);
  EXPECT_EQ(inquire("ZEZ", istat), kFalse);
  EXPECT_EQ(istat, -1);

  VUKMVT.file_type = 0;  // text files: RUV data count only with their MPD file
  write_file("plant.RUV", "x\n");
  EXPECT_EQ(inquire("RUV", istat), kFalse);
  write_file("plant.MPD", "x\n");
  EXPECT_EQ(inquire("RUV", istat), kTrue);
  EXPECT_EQ(inquire("MPD", istat), kTrue);
  EXPECT_EQ(istat, 0);
  for (const i64 lent : VUKLUN_COM.in_use) EXPECT_EQ(lent, kFalse);  // the pool unit went back
}

struct BadHeader {
  const char* label;
  size_t keep;      // bytes of the good file kept (npos: all)
  size_t patch_at;  // a word patched, 0 for none
  i64 patch;
};

class MvbHeaderBadFiles : public MvbHeaderTest, public ::testing::WithParamInterface<BadHeader> {};

TEST_P(MvbHeaderBadFiles, GiveMinusOneWithTheOpeningBox) {
  const BadHeader& c = GetParam();
  MpdPart out = MpdPart::sample(3);
  ASSERT_EQ(out.call(dir(), "bad", 0), 0);
  std::string b = file_bytes("bad.MVB");
  if (c.keep != std::string::npos) b.resize(c.keep);
  if (c.patch_at != 0) std::memcpy(b.data() + c.patch_at, &c.patch, 8);
  write_file("bad.MVB", b);
  MpdPart in(3);
  EXPECT_EQ(in.call(dir(), "bad", 1), -1);
  EXPECT_TRUE(holds(std_lines(), opening_line("bad.MVB")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MvbHeaderBadFiles,
    ::testing::Values(BadHeader{"empty", 0, 0, 0}, BadHeader{"inside_header", 4000, 0, 0},
                      BadHeader{"header_only", 12288, 0, 0},
                      BadHeader{"inside_model_table", 12288 + 3000, 0, 0},
                      BadHeader{"more_models_than_records", std::string::npos, 864, 100},
                      BadHeader{"wrong_record_map", std::string::npos, 80, 7},
                      BadHeader{"negative_size", std::string::npos, 816, -5},
                      BadHeader{"flag_neither_0_nor_1", std::string::npos, 8, 9}),
    [](const ::testing::TestParamInfo<BadHeader>& info) { return std::string(info.param.label); });

TEST_F(MvbHeaderTest, BinaryGarbageAndAMissingFileGiveMinusOne) {
  std::string garbage(3 * 12288, '\0');
  for (size_t k = 0; k < garbage.size(); ++k) garbage[k] = static_cast<char>((k * 7919) % 251);
  write_file("junk.MVB", garbage);
  MpdPart in(3);
  EXPECT_EQ(in.call(dir(), "junk", 1), -1);
  EXPECT_EQ(in.call(dir(), "missing", 1), -1);
  EXPECT_TRUE(holds(std_lines(), opening_line("missing.MVB")));
  EXPECT_EQ(in.call(dir() + "no/such/dir/", "plant", 0), -1);
  // A header whose model table runs past the end of the file.
  MpdPart many = MpdPart::sample(45);
  ASSERT_EQ(many.call(dir(), "short", 0), 0);
  std::string b = file_bytes("short.MVB");
  ASSERT_EQ(b.size(), 4 * 12288u);
  b.resize(3 * 12288);
  write_file("short.MVB", b);
  MpdPart in45(45);
  EXPECT_EQ(in45.call(dir(), "short", 1), -1);
}

}  // namespace
}  // namespace vuk::testing
