// The QP subproblem dump: its records byte for byte, round trips, the kept word, the sizes a
// read takes from the caller, and the files that do not fit a call.
#include "datafiles/qpd_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datafile_fixture.h"

namespace vuk::testing {
namespace {

constexpr i64 kGuard = 0x5A5A5A5A5A5A5A5A;
const double kGuardReal = std::bit_cast<double>(kGuard);

// The records of an unformatted sequential file, each as its 8-byte words; a record whose
// markers disagree ends the list.
std::vector<std::vector<i64>> records_of(const std::string& bytes) {
  std::vector<std::vector<i64>> out;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + at, 4);
    std::vector<i64> words(count / 8);
    std::memcpy(words.data(), bytes.data() + at + 4, count);
    std::uint32_t tail = 0;
    std::memcpy(&tail, bytes.data() + at + 4 + count, 4);
    EXPECT_EQ(tail, count);
    out.push_back(words);
    at += 8 + count;
  }
  return out;
}

std::string framed(const std::vector<std::vector<i64>>& records) {
  std::string bytes;
  for (const auto& r : records) {
    const std::uint32_t count = static_cast<std::uint32_t>(8 * r.size());
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    bytes.append(reinterpret_cast<const char*>(r.data()), count);
    bytes.append(reinterpret_cast<const char*>(&count), 4);
  }
  return bytes;
}

i64 bits(double v) {
  return std::bit_cast<i64>(v);
}

// The arguments of one call, each array with one guard word after its entries.
struct Dump {
  i64 n = 0, m = 0, nz = 0, nbl = 0, nbu = 0, la = 0, k1 = 0, k2 = 0;
  std::vector<double> a, r, bl, bu, g;
  std::vector<i64> jcol, irow, ibl, ibu;

  // Sized for the counts, filled with guard words.
  static Dump sized(i64 n, i64 m, i64 nz, i64 la, i64 nbl, i64 nbu) {
    Dump d;
    d.n = n, d.m = m, d.nz = nz, d.la = la, d.nbl = nbl, d.nbu = nbu;
    const auto reals = [](i64 k) { return std::vector<double>(k + 1, kGuardReal); };
    const auto ints = [](i64 k) { return std::vector<i64>(k + 1, kGuard); };
    d.a = reals(la), d.r = reals(m), d.bl = reals(nbl), d.bu = reals(nbu), d.g = reals(n);
    d.jcol = ints(nz), d.irow = ints(m + 1), d.ibl = ints(nbl), d.ibu = ints(nbu);
    return d;
  }
  // Sized and filled with values that tell the arrays apart.
  static Dump filled(i64 n, i64 m, i64 nz, i64 la, i64 nbl, i64 nbu) {
    Dump d = sized(n, m, nz, la, nbl, nbu);
    d.k1 = 11, d.k2 = -12;
    const auto fill = [](auto& v, double base) {
      for (std::size_t k = 0; k + 1 < v.size(); ++k)
        v[k] = static_cast<std::remove_reference_t<decltype(v[0])>>(base + k);
    };
    fill(d.a, 0.5), fill(d.r, 10.25), fill(d.bl, -3.5), fill(d.bu, 7.75), fill(d.g, 100.125);
    fill(d.jcol, 1), fill(d.irow, 1), fill(d.ibl, 20), fill(d.ibu, 30);
    return d;
  }

  void call(i64 mode) {
    i64 unused21 = 0;
    QPDFIL(&n, &m, a.data(), &nz, jcol.data(), irow.data(), r.data(), bl.data(), bu.data(),
           ibl.data(), ibu.data(), &nbl, &nbu, g.data(), nullptr, nullptr, nullptr, &la, &k1, &k2,
           &unused21, nullptr, &mode);
  }
};

template <class T>
std::vector<T> front(const std::vector<T>& v, std::size_t k) {
  return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k)};
}

class QpdFileTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    datafiles::reset_qpd_state();
    const std::string p = dir() + "plant";
    set_problem_path(p);
  }
  void TearDown() override {
    OPTFIL = Optfil{};
    datafiles::reset_qpd_state();
    DataFileTest::TearDown();
  }
  std::vector<std::vector<i64>> records() const { return records_of(file_bytes("plant.qpd")); }
  void write_records(const std::vector<std::vector<i64>>& r) { write_file("plant.qpd", framed(r)); }
  // The message a call gave on STD, or empty.
  std::string message() {
    const auto lines = std_lines();
    return lines.empty() ? std::string() : lines.back();
  }
};

TEST_F(QpdFileTest, RoundTripsWriteOnlyTheRecordsTheirCountsCall) {
  struct Case {
    const char* what;
    i64 n, m, nz, la, nbl, nbu;
    std::vector<std::size_t> lengths;  // words of each record written
  };
  const Case cases[] = {
      {"full dump", 3, 2, 4, 5, 2, 1, {4, 4, 4, 3, 5, 2, 2, 2, 1, 1, 3}},
      {"no matrix", 3, 2, 0, 0, 1, 0, {4, 4, 2, 1, 1, 3}},
      {"all counts 0", 2, 0, 0, 0, 0, 0, {4, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path("plant.qpd"));
    Dump out = Dump::filled(c.n, c.m, c.nz, c.la, c.nbl, c.nbu);
    out.call(0);
    EXPECT_EQ(message(), "");
    const auto recs = records();
    ASSERT_EQ(recs.size(), c.lengths.size());
    for (std::size_t k = 0; k < recs.size(); ++k) EXPECT_EQ(recs[k].size(), c.lengths[k]) << k;
    EXPECT_EQ(recs[0], (std::vector<i64>{c.n, c.m, c.nbl, c.nbu}));
    EXPECT_EQ(recs[1], (std::vector<i64>{0, c.la, 11, -12}));
    EXPECT_EQ(recs.back().front(), bits(100.125));

    Dump in = Dump::sized(c.n, c.m, c.nz, c.la, c.nbl, c.nbu);
    in.call(1);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(in.k1, 11);
    EXPECT_EQ(in.k2, -12);
    // Every array equal up to its guard word, which stays.
    EXPECT_EQ(in.a, c.nz > 0 ? out.a : Dump::sized(0, 0, 0, c.la, 0, 0).a);
    EXPECT_EQ(in.jcol, out.jcol);
    EXPECT_EQ(in.irow, c.nz > 0 ? out.irow : Dump::sized(0, c.m, 0, 0, 0, 0).irow);
    EXPECT_EQ(in.r, out.r);
    EXPECT_EQ(in.bl, out.bl);
    EXPECT_EQ(in.ibl, out.ibl);
    EXPECT_EQ(in.bu, out.bu);
    EXPECT_EQ(in.ibu, out.ibu);
    EXPECT_EQ(in.g, out.g);
  }
}

TEST_F(QpdFileTest, ReadTakesTheFileCountsButMovesArraysWithTheCallersSizes) {
  Dump out = Dump::filled(2, 5, 3, 3, 0, 0);
  out.call(0);
  Dump in = Dump::sized(2, 3, 3, 3, 0, 0);
  in.call(1);
  EXPECT_EQ(message(), "");
  EXPECT_EQ(in.m, 5);
  EXPECT_EQ(front(in.irow, 4), front(out.irow, 4));
  EXPECT_EQ(in.irow[4], kGuard);
  EXPECT_EQ(front(in.r, 3), front(out.r, 3));
  EXPECT_EQ(bits(in.r[3]), kGuard);
  EXPECT_EQ(in.g, out.g);
}

TEST_F(QpdFileTest, KeptWordIsZeroUntilAReadAndThenWrittenBack) {
  Dump d = Dump::filled(1, 0, 0, 0, 0, 0);
  d.call(0);
  d.call(0);
  EXPECT_EQ(records()[1][0], 0);
  write_records({{1, 0, 0, 0}, {4242, 0, 5, 6}, {bits(2.5)}});
  Dump in = Dump::sized(1, 0, 0, 0, 0, 0);
  in.call(1);
  EXPECT_EQ(message(), "");
  EXPECT_EQ(in.k1, 5);
  EXPECT_EQ(in.g[0], 2.5);
  d.call(0);
  EXPECT_EQ(records()[1], (std::vector<i64>{4242, 0, 11, -12}));
}

TEST_F(QpdFileTest, OtherModesOpenNothingAndAWriteReplacesAnOldFile) {
  Dump d = Dump::filled(2, 1, 0, 0, 0, 0);
  d.call(2);
  EXPECT_FALSE(std::filesystem::exists(path("plant.qpd")));
  EXPECT_FALSE(fortran::inquire_unit(OPTUIO.data_unit).opened);
  Dump big = Dump::filled(4, 3, 2, 2, 2, 2);
  big.call(0);
  d.call(0);
  EXPECT_EQ(records().size(), 4u);
  EXPECT_EQ(message(), "");
}

TEST_F(QpdFileTest, FilesThatDoNotFitTheCallGiveTheMessageAndChangeNothing) {
  const std::string kMismatch = " QPD file does not fit the call: " + dir() + "plant.qpd";
  struct Case {
    const char* what;
    std::string bytes;
    i64 nz;  // the caller's NZ
  };
  Dump nz0 = Dump::filled(3, 2, 0, 0, 0, 0);
  nz0.call(0);
  const std::string no_matrix = file_bytes("plant.qpd");
  Dump nz4 = Dump::filled(3, 2, 4, 4, 0, 0);
  nz4.call(0);
  const std::string with_matrix = file_bytes("plant.qpd");
  std::string bad_marker = no_matrix;
  bad_marker[bad_marker.size() - 1] = 0x7F;  // the tail marker of G
  const Case cases[] = {
      {"written without the matrix, read with NZ 4", no_matrix, 4},
      {"written with the matrix, read with NZ 0", with_matrix, 0},
      {"cut inside G", no_matrix.substr(0, no_matrix.size() - 6), 0},
      {"G missing", no_matrix.substr(0, no_matrix.size() - 32), 0},
      {"cut inside record 1", no_matrix.substr(0, 20), 0},
      {"wrong marker after G", bad_marker, 0},
      {"a record after G", no_matrix + framed({{1}}), 0},
      {"G missing after a kept word", framed({{3, 2, 0, 0}, {99, 4, 0, 0}, {1, 2}}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("plant.qpd", c.bytes);
    Dump in = Dump::sized(3, 2, c.nz, 4, 0, 0);
    in.call(1);
    EXPECT_EQ(message(), kMismatch);
    const Dump untouched = Dump::sized(3, 2, c.nz, 4, 0, 0);
    EXPECT_EQ(in.n, 3);
    EXPECT_EQ(in.m, 2);
    EXPECT_EQ(in.la, 4);
    EXPECT_EQ(in.k1, 0);
    for (const auto* v : {&in.r, &in.g, &in.a})
      for (double x : *v) EXPECT_EQ(bits(x), kGuard);
    EXPECT_EQ(in.jcol, untouched.jcol);
    EXPECT_EQ(in.irow, untouched.irow);
    EXPECT_FALSE(fortran::inquire_unit(OPTUIO.data_unit).opened);
  }
  // The kept word stays as the last good read left it.
  nz0.call(0);
  EXPECT_EQ(records()[1][0], 0);
}

TEST_F(QpdFileTest, AMissingFileGivesTheOpenMessage) {
  Dump in = Dump::sized(2, 1, 0, 0, 0, 0);
  in.call(1);
  EXPECT_EQ(message(), " Unable to open QPD file for reading: " + dir() + "plant.qpd");
  EXPECT_EQ(in.n, 2);
  EXPECT_EQ(bits(in.g[0]), kGuard);
}

}  // namespace
}  // namespace vuk::testing
