#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/host_records.h"
#include "host/vuk_host.h"
#include "host/workspace_records.h"
#include "include/fstring.h"
#include "options/option_records.h"

namespace {

using vuk::i64;

// Every test starts from the records as at load and leaves them as it found them.
class RecordAccessorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Saved{OPTUIO, OPTBSM, OPTUSR, VUKEXE, OPTLUN, VUK_VUKOB1,
                   VUKMOD, OPTPM6, OPTPBS, OPTFIL, VUKSQI};
    OPTUIO = {};
    OPTBSM = {};
    OPTUSR = {};
    VUKEXE = {};
    OPTLUN = {};
    VUK_VUKOB1 = {};
    VUKMOD = {};
    OPTPM6 = {};
    OPTPBS = {};
    OPTFIL = {};
    VUKSQI = {};
  }
  void TearDown() override {
    OPTUIO = saved_.uio;
    OPTBSM = saved_.bsm;
    OPTUSR = saved_.usr;
    VUKEXE = saved_.exe;
    OPTLUN = saved_.lun;
    VUK_VUKOB1 = saved_.ob1;
    VUKMOD = saved_.mod;
    OPTPM6 = saved_.pm6;
    OPTPBS = saved_.pbs;
    OPTFIL = saved_.fil;
    VUKSQI = saved_.sqi;
  }

 private:
  struct Saved {
    Optuio uio;
    Optbsm bsm;
    Optusr usr;
    Vukexe exe;
    Optlun lun;
    VukVukob1 ob1;
    Vukmod mod;
    Optpm6 pm6;
    Optpbs pbs;
    Optfil fil;
    Vuksqi sqi;
  };
  Saved saved_{};
};

// An accessor pair over integer words: the record's words in the accessors' argument order,
// and the two routines called with an array of arguments. A missing SET means there is none.
struct IntegerAccessors {
  const char* name;
  std::vector<i64*> words;
  std::function<void(i64*)> get;
  std::function<void(const i64*)> set;
};

std::vector<IntegerAccessors> integer_accessors() {
  return {
      {"OPTUIO",
       {&OPTUIO.out_unit, &OPTUIO.std_unit, &OPTUIO.data_unit, &OPTUIO.act_unit},
       [](i64* a) { VUK_GETOPTUIO(&a[0], &a[1], &a[2], &a[3]); },
       [](const i64* a) { VUK_SETOPTUIO(&a[0], &a[1], &a[2], &a[3]); }},
      {"OPTBSM",
       {&OPTBSM.stamp1, &OPTBSM.stamp2},
       [](i64* a) { VUK_GETOPTBSM(&a[0], &a[1]); },
       nullptr},
      {"OPTUSR",
       {&OPTUSR.base, &OPTUSR.mode, &OPTUSR.iteration, &OPTUSR.solution_case, &OPTUSR.status},
       [](i64* a) { VUK_GETOPTUSR(&a[0], &a[1], &a[2], &a[3], &a[4]); },
       [](const i64* a) { VUK_SETOPTUSR(&a[0], &a[1], &a[2], &a[3], &a[4]); }},
      {"OPTLUN",
       {&OPTLUN.pool[0], &OPTLUN.pool[1], &OPTLUN.pool[2], &OPTLUN.pool[3], &OPTLUN.pool[4],
        &OPTLUN.pool[5], &OPTLUN.pool[6], &OPTLUN.pool[7], &OPTLUN.pool[8], &OPTLUN.rpt_unit,
        &OPTLUN.prop_unit, &OPTLUN.cfg_unit, &OPTLUN.kvl_unit, &OPTLUN.pcl_unit},
       [](i64* a) {
         VUK_GETOPTLUN(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7], &a[8], &a[9], &a[10],
                       &a[11], &a[12], &a[13]);
       },
       [](const i64* a) {
         VUK_SETOPTLUN(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7], &a[8], &a[9], &a[10],
                       &a[11], &a[12], &a[13]);
       }},
      {"VUK_VUKOB1",
       {&VUK_VUKOB1.sense, &VUK_VUKOB1.source, &VUK_VUKOB1.objective_var, &VUK_VUKOB1.label_var,
        &VUK_VUKOB1.sense_reconcile, &VUK_VUKOB1.sense_optimize, &VUK_VUKOB1.bounded_listing},
       [](i64* a) { VUK_GETVUKOB1(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6]); },
       [](const i64* a) { VUK_SETVUKOB1(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6]); }},
      {"OPTPM6",
       {&OPTPM6.solution_case, &OPTPM6.save_ruv, &OPTPM6.save_jdf},
       [](i64* a) { VUK_GETOPTPM6(&a[0], &a[1], &a[2]); },
       [](const i64* a) { VUK_SETOPTPM6(&a[0], &a[1], &a[2]); }},
      {"OPTPBS",
       {&OPTPBS.severity},
       [](i64* a) { VUK_GETOPTPBS(&a[0]); },
       [](const i64* a) { VUK_SETOPTPBS(&a[0]); }},
  };
}

// Distinct values per argument position, so that any swap of two words shows.
i64 value_for(int k, i64 base) {
  return base + 37 * k - (k % 2 == 0 ? 0 : std::int64_t{1} << 40);
}

TEST_F(RecordAccessorsTest, IntegerGetReturnsEachWordInArgumentOrder) {
  for (const auto& acc : integer_accessors()) {
    SCOPED_TRACE(acc.name);
    const int n = static_cast<int>(acc.words.size());
    for (int k = 0; k < n; ++k) *acc.words[k] = value_for(k, 1000);
    std::vector<i64> args(n, -7);
    acc.get(args.data());
    for (int k = 0; k < n; ++k) EXPECT_EQ(args[k], value_for(k, 1000)) << "argument " << k + 1;
  }
}

TEST_F(RecordAccessorsTest, IntegerSetStoresEachArgumentInItsWord) {
  for (const auto& acc : integer_accessors()) {
    if (!acc.set) continue;
    SCOPED_TRACE(acc.name);
    const int n = static_cast<int>(acc.words.size());
    std::vector<i64> args(n);
    for (int k = 0; k < n; ++k) args[k] = value_for(k, -500);
    acc.set(args.data());
    for (int k = 0; k < n; ++k) EXPECT_EQ(*acc.words[k], value_for(k, -500)) << "word " << k + 1;
  }
  // The words behind the run status's five are not touched.
  for (i64 w : OPTUSR.unused) EXPECT_EQ(w, 0);
}

TEST_F(RecordAccessorsTest, EmbeddedFlagTravelsAsA32BitLogical) {
  struct Case {
    int32_t set;
    i64 word;
    i64 exe_key;
  };
  for (const Case& c : {Case{1, 1, 1}, Case{0, 0, 0}, Case{-1, -1, 1},
                        Case{INT32_MIN, std::int64_t{INT32_MIN}, 0}}) {
    SCOPED_TRACE(c.set);
    VUK_SETVUKEXE(&c.set);
    EXPECT_EQ(VUKEXE.embedded, c.word);
    EXPECT_EQ(VUK_INT("EXE", 3), c.exe_key);
    int32_t got = 12345;
    VUK_GETVUKEXE(&got);
    EXPECT_EQ(got, c.set);
  }
  // GET hands over only the low half of the word.
  VUKEXE.embedded = (std::int64_t{1} << 32) | 0xFFFFFFFF;
  int32_t got = 0;
  VUK_GETVUKEXE(&got);
  EXPECT_EQ(got, -1);
}

TEST_F(RecordAccessorsTest, CurrentModelTakesIndexFileNameTypeInThatOrder) {
  const i64 index = 42;
  const std::string file = vuk::fpad("C:\\MODELS\\BOILER.MDL", 80);
  const std::string name = vuk::fpad("PLANT1$BOILER", 32);
  const std::string type = "FORTRAN ";
  VUK_SETVUKMOD(&index, file.data(), name.data(), type.data(), file.size(), name.size(),
                type.size());
  EXPECT_EQ(VUKMOD.index, 42);
  EXPECT_EQ(std::string(VUKMOD.file, 80), file);
  EXPECT_EQ(std::string(VUKMOD.name, 32), name);
  EXPECT_EQ(std::string(VUKMOD.type, 8), type);

  i64 got_index = 0;
  std::string got_file(80, '?'), got_name(32, '?'), got_type(8, '?');
  VUK_GETVUKMOD(&got_index, got_file.data(), got_name.data(), got_type.data(), got_file.size(),
                got_name.size(), got_type.size());
  EXPECT_EQ(got_index, index);
  EXPECT_EQ(got_file, file);
  EXPECT_EQ(got_name, name);
  EXPECT_EQ(got_type, type);
}

// The caller's lengths bound every copy: a short argument is blank-padded into the member, a
// long one is cut, and GET never writes past the caller's field.
TEST_F(RecordAccessorsTest, CharacterMembersFollowTheCallersLengths) {
  const i64 index = 3;
  VUK_SETVUKMOD(&index, "A.MDL", "P$M", "FORTRAN-LONG", 5, 3, 12);
  EXPECT_EQ(std::string(VUKMOD.file, 80), vuk::fpad("A.MDL", 80));
  EXPECT_EQ(std::string(VUKMOD.name, 32), vuk::fpad("P$M", 32));
  EXPECT_EQ(std::string(VUKMOD.type, 8), "FORTRAN-");

  // Guard bytes after each short field must survive.
  std::array<char, 8> file{};
  std::array<char, 40> name{};
  std::array<char, 4> type{};
  file.fill('#');
  name.fill('#');
  type.fill('#');
  i64 got_index = 0;
  VUK_GETVUKMOD(&got_index, file.data(), name.data(), type.data(), 4, 36, 3);
  EXPECT_EQ(std::string(file.data(), 8), "A.MD####");
  EXPECT_EQ(std::string(name.data(), 40), vuk::fpad("P$M", 36) + "####");
  EXPECT_EQ(std::string(type.data(), 4), "FOR#");
}

TEST_F(RecordAccessorsTest, ProblemPathKeepsEightyCharactersAndBlanksTheRest) {
  std::memset(OPTFIL.path, 'X', sizeof OPTFIL.path);
  const i64 length = 7;
  const std::string plant = vuk::fpad("PLANT1", 80);
  VUK_SETOPTFIL(&length, plant.data(), plant.size());
  const std::string stored(OPTFIL.path, sizeof OPTFIL.path);
  EXPECT_EQ(stored, vuk::fpad("PLANT1", 255));
  const i64 stored_length = OPTFIL.length;  // the record is packed: read it by value
  EXPECT_EQ(stored_length, 7);

  i64 got_length = 0;
  std::string got(80, '?');
  VUK_GETOPTFIL(&got_length, got.data(), got.size());
  EXPECT_EQ(got_length, 7);
  EXPECT_EQ(got, plant);

  // A longer path is cut at 80; a longer GET field is padded, never filled from beyond 80.
  std::memset(OPTFIL.path, 'Y', sizeof OPTFIL.path);
  const std::string long_path(100, 'Z');
  VUK_SETOPTFIL(&length, long_path.data(), long_path.size());
  EXPECT_EQ(std::string(OPTFIL.path, sizeof OPTFIL.path),
            std::string(80, 'Z') + std::string(175, ' '));
  std::memset(OPTFIL.path + 80, 'Q', 175);
  std::string wide(120, '?');
  VUK_GETOPTFIL(&got_length, wide.data(), wide.size());
  EXPECT_EQ(wide, std::string(80, 'Z') + std::string(40, ' '));
  std::string narrow(10, '?');
  VUK_GETOPTFIL(&got_length, narrow.data(), narrow.size());
  EXPECT_EQ(narrow, std::string(10, 'Z'));
}

TEST_F(RecordAccessorsTest, SqpInitialisationTakesSwitchThenMinimumThenMaximum) {
  VUK_SETDEF();
  i64 sqp_init = 0;
  double lo = -1.0, hi = -1.0;
  VUK_GETVUKSQI(&sqp_init, &lo, &hi);
  EXPECT_EQ(sqp_init, 1);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 1.0E+37);

  const i64 new_init = 0;
  const double new_lo = -5.5, new_hi = 2.5E+6;
  VUK_SETVUKSQI(&new_init, &new_lo, &new_hi);
  EXPECT_EQ(VUKSQI.sqp_init, 0);
  EXPECT_EQ(VUKSQI.min_value, -5.5);
  EXPECT_EQ(VUKSQI.max_value, 2.5E+6);
}

}  // namespace
