// The LU data file (LUDFIL) byte for byte, the files it refuses and the write it cannot
// finish, and the MTX and MBX basis dumps that a fresh analysis writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "basis_fixture.h"
#include "host/vuk_host.h"
#include "linalg/vuk_linalg.h"
#include "options/vuk_options.h"
#include "support/temp_dir.h"

namespace vuk::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

constexpr i64 kGuard = 0x5A5A5A5A5A5A5A5A;

Bytes file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

void put_le(Bytes& b, std::uint64_t v, int width) {
  for (int k = 0; k < width; ++k) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

std::uint64_t get_le(const Bytes& b, std::size_t at, int width) {
  std::uint64_t v = 0;
  for (int k = width - 1; k >= 0; --k) v = (v << 8) | b[at + static_cast<std::size_t>(k)];
  return v;
}

// An LU data file record as the layout gives it: N, LA, the two words, KEEP, IRN, LIST.
Bytes lu_record(i64 n, i64 la, i64 gd1, i64 gd2, const std::vector<i64>& keep,
                const std::vector<i64>& irn, const std::vector<i64>& list) {
  // The payload is written in place after a leading byte count that is filled in at the end.
  Bytes file(4, 0);
  for (i64 v : {n, la, gd1, gd2}) put_le(file, static_cast<std::uint64_t>(v), 8);
  for (const auto* part : {&keep, &irn, &list})
    for (i64 v : *part) put_le(file, static_cast<std::uint64_t>(v), 8);
  const std::uint64_t size = file.size() - 4;
  for (std::size_t k = 0; k < 4; ++k) file[k] = static_cast<unsigned char>(size >> (8 * k));
  put_le(file, size, 4);
  return file;
}

// The arrays LUDFIL reads into, one work area with guard words before, between and after
// them, as the QP solver's integer work area holds them next to other blocks.
struct GuardedArrays {
  i64 n, lkeep, la;
  std::vector<i64> area;
  explicit GuardedArrays(i64 n_, i64 lkeep_, i64 la_) : n(n_), lkeep(lkeep_), la(la_) {
    area.assign(static_cast<std::size_t>(la + lkeep + n + 4), kGuard);
  }
  i64* irn() { return area.data() + 1; }
  i64* keep() { return irn() + la + 1; }
  i64* list() { return keep() + lkeep + 1; }
  std::vector<i64> part(const i64* p, i64 count) const { return {p, p + count}; }
  i64 read() {
    i64 status = 0;
    const i64 mode = 0;
    LUDFIL(&n, &lkeep, &la, irn(), keep(), list(), &mode, &status);
    return status;
  }
  bool guards_intact() {
    return area.front() == kGuard && irn()[la] == kGuard && keep()[lkeep] == kGuard &&
           list()[n] == kGuard;
  }
};

class LuDataFileTest : public BasisTest {
 protected:
  void SetUp() override {
    BasisTest::SetUp();
    set_problem_path("Plant");
    OPTPM6.solution_case = 1;
    VUK_MA28GD = VukMa28gd{};
  }
  void TearDown() override {
    VUK_MA28GD = VukMa28gd{};
    OPTFIL = Optfil{};
    BasisTest::TearDown();
  }

  // Starts the captured STD and OUT afresh.
  void recapture() {
    units_.reset();
    units_ = std::make_unique<CapturedUnits>(std::initializer_list<fortran::Unit>{kStd, kOut});
  }

  static void set_problem_path(const std::string& path) {
    fassign(OPTFIL.path, sizeof OPTFIL.path, path);
    OPTFIL.length = static_cast<i64>(path.size()) + 1;
  }

  static i64 write(i64 n, i64 lkeep, i64 la, std::vector<i64>& irn, std::vector<i64>& keep,
                   std::vector<i64>& list) {
    i64 status = 0;
    const i64 mode = 1;
    LUDFIL(&n, &lkeep, &la, irn.data(), keep.data(), list.data(), &mode, &status);
    return status;
  }

  // Message lines of a LUDFIL box, indented 15 blanks.
  static Lines file_box(bool error, const Lines& body) {
    Lines lines = {"", error ? "+---------------------- ERROR ---------------------+"
                             : "+--------------------- WARNING --------------------+"};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("");
    lines.push_back("+--------------------------------------------------+");
    return boxed(15, lines);
  }
  static Lines unusable_box(const std::string& name) {
    return file_box(false, {"", "  Error reading LU decomposition data file", "", " " + name, "",
                            "  Sparsity pattern has changed.  VUK will regenerate",
                            "  the file.  Full decomposition must be done again."});
  }

  ScopedTempDir dir_;
  ScopedWorkingDir cwd_{dir_.path()};
};

TEST_F(LuDataFileTest, TheRecordHoldsTheLayoutAndReadsBackWithTheTwoWords) {
  const i64 n = 3, lkeep = 2 * n, la = 5;
  std::vector<i64> keep = {3, 1, 2, -1, 3, 2}, irn = {1, 4, 8, 9, 0}, list = {1, -2, 5};
  VUK_MA28GD = {11, -12};
  ASSERT_EQ(write(n, lkeep, la, irn, keep, list), 1);
  EXPECT_TRUE(std_lines().empty());

  // Solution case 1 names the file .olu, lower case.
  const Bytes bytes = file_bytes("plant.olu");
  EXPECT_EQ(bytes, lu_record(n, la, 11, -12, keep, irn, list));
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(8 * (4 + lkeep + la + n) + 8));

  VUK_MA28GD = {};
  GuardedArrays g(n, lkeep, la);
  EXPECT_EQ(g.read(), 1);
  EXPECT_EQ(g.part(g.keep(), lkeep), keep);
  EXPECT_EQ(g.part(g.irn(), la), irn);
  EXPECT_EQ(g.part(g.list(), n), list);
  EXPECT_TRUE(g.guards_intact());
  EXPECT_EQ(VUK_MA28GD.file_word1, 11);
  EXPECT_EQ(VUK_MA28GD.file_word2, -12);
}

TEST_F(LuDataFileTest, ARecordOfTheReconcileCaseIsKeptApartFromTheOtherCases) {
  std::vector<i64> keep = {1, -1}, irn = {1}, list = {-1};
  OPTPM6.solution_case = 0;
  ASSERT_EQ(write(1, 2, 1, irn, keep, list), 1);
  EXPECT_TRUE(fs::exists("plant.plu"));
  EXPECT_FALSE(fs::exists("plant.olu"));
  OPTPM6.solution_case = 3;
  GuardedArrays g(1, 2, 1);
  EXPECT_EQ(g.read(), -1);
}

// Every refused file leaves the arrays and the two words as they were.
TEST_F(LuDataFileTest, FilesThatDoNotFitAreRefusedBeforeAnythingIsCopied) {
  const i64 n = 3, lkeep = 6, la = 5;
  const std::vector<i64> keep(6, 2), irn(5, 3), list(3, 4);
  const Bytes good = lu_record(n, la, 1, 2, keep, irn, list);
  std::mt19937 random(7);
  Bytes noise(good.size());
  for (auto& b : noise) b = static_cast<unsigned char>(random());
  struct Case {
    const char* what;
    Bytes file;
  };
  const std::vector<Case> cases = {
      {"another problem (N)",
       lu_record(4, la, 1, 2, std::vector<i64>(8, 2), irn, std::vector<i64>(4, 4))},
      {"another LA", lu_record(n, 6, 1, 2, keep, std::vector<i64>(6, 3), list)},
      {"another KEEP length (10n + 7)", lu_record(n, la, 1, 2, std::vector<i64>(37, 2), irn, list)},
      {"truncated", Bytes(good.begin(), good.end() - 20)},
      {"random bytes", noise},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes("plant.olu", c.file);
    recapture();
    VUK_MA28GD = {-5, -6};
    GuardedArrays g(n, lkeep, la);
    const std::vector<i64> before = g.area;
    EXPECT_EQ(g.read(), -13);
    EXPECT_EQ(g.area, before);
    EXPECT_EQ(VUK_MA28GD.file_word1, -5);
    EXPECT_EQ(VUK_MA28GD.file_word2, -6);
    EXPECT_EQ(std_lines(), unusable_box("plant.olu"));
    EXPECT_EQ(out_lines(), unusable_box("plant.olu"));
  }
}

TEST_F(LuDataFileTest, AMissingFileAndAnUnknownModeAreReportedWithTheirStatus) {
  GuardedArrays g(2, 4, 3);
  const std::vector<i64> before = g.area;
  EXPECT_EQ(g.read(), -1);
  EXPECT_EQ(g.area, before);
  EXPECT_EQ(std_lines(),
            file_box(true, {"", "  Error return due to error opening LU decomposition",
                            "  data file : plant.olu", "",
                            "  Action : Please check for the existence of this ", "  file."}));
  recapture();
  i64 status = 0;
  const i64 mode = 2;
  LUDFIL(&g.n, &g.lkeep, &g.la, g.irn(), g.keep(), g.list(), &mode, &status);
  EXPECT_EQ(status, -13);
  EXPECT_EQ(g.area, before);
  EXPECT_EQ(std_lines(), unusable_box("plant.olu"));
}

TEST_F(LuDataFileTest, AWriteThatCannotOpenOrFinishIsAFailure) {
  std::vector<i64> keep = {1, -1}, irn = {1}, list = {-1};
  const Lines opening = file_box(
      true, {"", "  Error return due to error opening LU decomposition",
             "  data file : nowhere/plant.olu", "",
             "  Action : Please check available disk space to see", "  if it is adequate."});
  set_problem_path("Nowhere/Plant");
  EXPECT_EQ(write(1, 2, 1, irn, keep, list), -1);
  EXPECT_EQ(std_lines(), opening);

  // A full device: the record is accepted into the buffer and lost at the flush.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  recapture();
  set_problem_path("Plant");
  fs::create_symlink("/dev/full", "plant.olu");
  EXPECT_EQ(write(1, 2, 1, irn, keep, list), -1);
  EXPECT_EQ(std_lines(), file_box(true, {"", "  Error return due to error writing LU decomposition",
                                         "  data file : plant.olu", "",
                                         "  Action : Please check available disk space to see",
                                         "  if it is adequate."}));
  EXPECT_TRUE(fs::is_symlink("plant.olu"));
}

// LUAFTS in LU data-file mode 1: the saved line follows a good write only.
class LuDataFileSaveTest : public LuDataFileTest {
 protected:
  // A 2 x 2 basis: equation x1 + 2 x2 and the unit row of x2.
  BasisProblem basis() {
    BasisProblem b;
    b.n = 2;
    b.m = 1;
    b.nlb = 0;
    b.iptr = {1, 3};
    b.jcol = {1, 2};
    b.ja = {1.0, 2.0};
    b.list = {1, -2};
    b.prepare(4);
    b.lu_file_mode = 1;
    return b;
  }
};

TEST_F(LuDataFileSaveTest, TheSavedLineFollowsAGoodWriteAndNotAFailedOne) {
  const Lines saved = recs({"", "     LU factorization data saved."});
  {
    BasisProblem b = basis();
    b.factorise();
    EXPECT_EQ(b.status, 1);
    EXPECT_EQ(b.lu_file_status, 1);
    EXPECT_EQ(std_lines(), saved);
    EXPECT_EQ(file_bytes("plant.olu"), lu_record(2, 4, 0, 0, b.keep, b.irn, b.saved));
  }
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::remove("plant.olu");
  fs::create_symlink("/dev/full", "plant.olu");
  recapture();
  BasisProblem b = basis();
  b.factorise();
  EXPECT_EQ(b.status, 1) << "the factorisation itself stands";
  EXPECT_EQ(b.lu_file_status, -1);
  const Lines lines = std_lines();
  EXPECT_EQ(std::find(lines.begin(), lines.end(), saved[1]), lines.end());
  EXPECT_NE(
      std::find(lines.begin(), lines.end(),
                rec(std::string(15, ' ') + "  Error return due to error writing LU decomposition")),
      lines.end());
}

// The basis dumps of a fresh analysis: a 3 x 3 basis with an equation row of three entries.
class BasisDumpTest : public LuDataFileTest {
 protected:
  // The dump in the working directory, whatever the case of its name.
  static fs::path dump_file(const std::string& lower_name) {
    for (const auto& e : fs::directory_iterator(".")) {
      std::string name = e.path().filename().string();
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (name == lower_name) return e.path();
    }
    return {};
  }
  BasisProblem basis(i64 dump) {
    VUKPRT.matrix_dump = dump;
    set_problem_path("Dumped");
    BasisProblem b;
    b.n = 3;
    b.m = 1;
    b.nlb = 1;
    b.ibl = {2};
    b.ibu = {3};
    b.iptr = {1, 4};
    b.jcol = {1, 2, 3};
    b.ja = {0.5, -1.25e-3, 3.0e7};
    b.list = {1, 2, 3};  // the equation, the lower bound of x2, the upper bound of x3
    b.prepare(6);
    b.factorise();
    EXPECT_EQ(b.status, 1);
    return b;
  }
  // The entries of the basis as SETTSA assembles them: (variable, position, value).
  struct Entry {
    i64 var, pos;
    double value;
    bool operator==(const Entry&) const = default;
  };
  const std::vector<Entry> expected_ = {
      {1, 1, 0.5}, {2, 1, -1.25e-3}, {3, 1, 3.0e7}, {2, 2, 1.0}, {3, 3, -1.0}};
};

TEST_F(BasisDumpTest, TheTextDumpReadsBackAsTheSameMatrix) {
  basis(1);
  std::ifstream in(dump_file("dumped.mtx"));
  ASSERT_TRUE(in) << "the dump is named after MCUR";
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "         3,        1,        5");
  EXPECT_EQ(lines[1], "         1,        1,     5.0000000D-01");
  std::vector<Entry> read;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    std::string l = lines[k];
    std::replace(l.begin(), l.end(), ',', ' ');
    std::replace(l.begin(), l.end(), 'D', 'E');
    std::istringstream s(l);
    Entry e{};
    s >> e.var >> e.pos >> e.value;
    read.push_back(e);
  }
  EXPECT_EQ(read, expected_);
}

TEST_F(BasisDumpTest, TheBinaryDumpHasAHeaderRecordAndOneRecordPerEntry) {
  basis(2);
  const Bytes b = file_bytes(dump_file("dumped.mbx"));
  ASSERT_EQ(b.size(), 6u * (4 + 24 + 4));
  for (std::size_t r = 0; r < 6; ++r) {
    EXPECT_EQ(get_le(b, 32 * r, 4), 24u) << r;
    EXPECT_EQ(get_le(b, 32 * r + 28, 4), 24u) << r;
  }
  EXPECT_EQ(get_le(b, 4, 8), 3u);
  EXPECT_EQ(get_le(b, 12, 8), 1u);
  EXPECT_EQ(get_le(b, 20, 8), 5u);
  for (std::size_t e = 0; e < expected_.size(); ++e) {
    const std::size_t at = 32 * (e + 1) + 4;
    const std::uint64_t bits = get_le(b, at + 16, 8);
    double value;
    std::memcpy(&value, &bits, 8);
    EXPECT_EQ(
        (Entry{static_cast<i64>(get_le(b, at, 8)), static_cast<i64>(get_le(b, at + 8, 8)), value}),
        expected_[e])
        << e;
  }
}

TEST_F(BasisDumpTest, ADumpThatCannotOpenIsReportedAndTheFactorisationGoesOn) {
  fs::create_directory("dumped.mtx");
  basis(1);
  EXPECT_EQ(std_lines(), recs({"==> Error in opening MTX file"}));
}

}  // namespace
}  // namespace vuk::testing
