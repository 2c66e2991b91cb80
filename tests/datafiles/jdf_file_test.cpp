// The Jacobian data file: its bytes, its names, the host's data left as they were in embedded
// mode, a round trip, every read failure with its box, files cut anywhere, and write failures
// with the unit pool given back.
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "datafile_fixture.h"
#include "runtime/message_router.h"
#include "runtime/unit_pool.h"
#include "support/temp_dir.h"

namespace vuk::testing {
namespace {

namespace fs = std::filesystem;

constexpr i64 kGuard = -777;
constexpr double kRealGuard = -777.5;
constexpr char kTextGuard = '#';

// Record framing and payload fields, built independently of the library.
std::string le32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int k = 0; k < 4; ++k) s[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  return s;
}
std::string w(i64 v) {
  std::string s(8, '\0');
  for (int k = 0; k < 8; ++k)
    s[k] = static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * k)) & 0xFF);
  return s;
}
std::string r(double v) {
  return w(std::bit_cast<i64>(v));
}
std::string t(std::string_view s, flen len) {
  return fpad(s, len);
}
std::string record(const std::string& payload) {
  return le32(static_cast<std::uint32_t>(payload.size())) + payload +
         le32(static_cast<std::uint32_t>(payload.size()));
}

// The content of a file, section by section; each section's bytes can be replaced to build
// a bad file.
struct JdfImage {
  struct Var {
    double x;
    std::string prb, spc, desc, vname;
  };
  std::vector<std::tuple<i64, i64, double>> entries;  // column, row, value
  std::vector<std::pair<i64, double>> gradient;
  std::vector<std::pair<i64, std::string>> units;  // first variable, name
  i64 unit_end = 0;
  std::vector<Var> variables;
  i64 m = 0;

  std::string jacobian() const {
    std::string s = record(w(static_cast<i64>(entries.size())));
    for (const auto& [col, row, value] : entries) s += record(w(col) + w(row) + r(value));
    return s;
  }
  std::string gradient_part() const {
    std::string s = record(w(static_cast<i64>(gradient.size())));
    for (const auto& [j, g] : gradient) s += record(w(j) + r(g));
    return s;
  }
  std::string units_part() const {
    std::string s = record(w(static_cast<i64>(units.size())));
    for (const auto& [first, name] : units) s += record(w(first) + t(name, 32));
    return s + record(w(unit_end));
  }
  std::string variables_part() const {
    std::string s = record(w(static_cast<i64>(variables.size())));
    for (const Var& v : variables)
      s += record(r(v.x) + t(v.prb, 1) + t(v.spc, 1) + t(v.desc, 30) + t(v.vname, 65));
    return s;
  }
  std::string equations() const { return record(w(m)); }
  std::string bytes() const {
    return jacobian() + gradient_part() + units_part() + variables_part() + equations();
  }
};

// A small solved problem: three equations (the second without entries), three variables, two
// units.
JdfImage sample_image() {
  JdfImage f;
  f.entries = {{1, 1, 2.5}, {3, 1, -1.0}, {2, 3, 4.0}};
  f.gradient = {{3, 0.25}};
  f.units = {{1, "Reactor"}, {3, "Flash.Drum"}};
  f.unit_end = 4;
  f.variables = {{1.5, "B", " ", "Feed flow", "r1.feed"},
                 {-2.0, "O", "O", "Outlet", "R1.Out"},
                 {1e-300, "N", " ", "Pressure", "'low' p"}};
  f.m = 3;
  return f;
}

// Array arguments sized exactly, each between two guard elements.
template <class T>
struct Guarded {
  Guarded(flen size, T guard) : v(size + 2, guard), g(guard) {}
  T* data() { return v.data() + 1; }
  std::vector<T> values() const { return {v.begin() + 1, v.end() - 1}; }
  bool intact() const { return v.front() == g && v.back() == g; }
  std::vector<T> v;
  T g;
};

// Text arrays: NMAX elements of LEN characters between guard characters.
struct GuardedText {
  GuardedText(flen count, flen len_) : s(count * len_ + 2, kTextGuard), len(len_) {}
  char* data() { return s.data() + 1; }
  std::string element(i64 k) const { return s.substr(1 + (k - 1) * len, len); }
  bool intact() const { return s.front() == kTextGuard && s.back() == kTextGuard; }
  std::string s;
  flen len;
};

// The arguments of a read, with arrays sized by NMAX and NZMAX.
struct JdfRead {
  JdfRead(i64 nmax_, i64 nzmax_)
      : nmax(nmax_),
        nzmax(nzmax_),
        a(nzmax_, kRealGuard),
        jcol(nzmax_, kGuard),
        irp(nzmax_, kGuard),
        grad(nmax_, kRealGuard),
        iobj(nmax_, kGuard),
        x(nmax_, kRealGuard),
        prb(nmax_, 1),
        spc(nmax_, 1),
        desc(nmax_, 30),
        vname(nmax_, 65) {}

  i64 m = kGuard, nobj = kGuard, n = kGuard, nzread = kGuard, nmax, nzmax;
  Guarded<double> a;
  Guarded<i64> jcol, irp;
  Guarded<double> grad;
  Guarded<i64> iobj;
  Guarded<double> x;
  GuardedText prb, spc, desc, vname;

  // Reads <name>.jdf; returns INFO, which comes in as 1.
  i64 call(const std::string& name) {
    const i64 mode = 1, iord = 0;
    const double scale = 1.0;  // not used by a read
    i64 info = 1;
    VUK_JDFFIL(" ", name.data(), &m, a.data(), jcol.data(), irp.data(), &scale, &nobj, grad.data(),
               iobj.data(), &n, x.data(), &iord, prb.data(), spc.data(), desc.data(), vname.data(),
               &nzread, &nmax, &nzmax, &mode, &info, 1, name.size(), 1, 1, 30, 65);
    return info;
  }
  bool guards_intact() const {
    return a.intact() && jcol.intact() && irp.intact() && grad.intact() && iobj.intact() &&
           x.intact() && prb.intact() && spc.intact() && desc.intact() && vname.intact();
  }
};

// The arguments of a write.
struct JdfWrite {
  i64 m = 0, n = 0, nobj = 0;
  std::vector<double> a, s, grad, x;
  std::vector<i64> jcol, irp, iobj, iord;
  std::string prb, spc, desc, vname;

  void add_variable(double value, char p, char sp, std::string_view d, std::string_view name) {
    ++n;
    x.push_back(value);
    prb += p;
    spc += sp;
    desc += fpad(d, 30);
    vname += fpad(name, 65);
    iord.push_back(n);
  }
  i64 call(const std::string& dir, const std::string& name, i64 info, i64 mode = 0) {
    i64 nzread = 0, nmax = 0, nzmax = 0;
    VUK_JDFFIL(dir.data(), name.data(), &m, a.data(), jcol.data(), irp.data(), s.data(), &nobj,
               grad.data(), iobj.data(), &n, x.data(), iord.data(), prb.data(), spc.data(),
               desc.data(), vname.data(), &nzread, &nmax, &nzmax, &mode, &info, dir.size(),
               name.size(), 1, 1, 30, 65);
    return info;
  }
};

// Sets the unit table: names with their first variables, the closing entry and the order list.
void set_units(const std::vector<std::pair<i64, std::string>>& units, i64 end,
               const std::vector<i64>& order) {
  VUK_VUKCXN.nu = static_cast<i64>(units.size());
  for (flen k = 0; k < units.size(); ++k) {
    OPTMOD.first_variable[k] = units[k].first;
    fassign(VUK_VUKCXN.unit_name[k], 32, units[k].second);
    VUK_VUKCXN.order[k + 1] = order[k];
  }
  OPTMOD.first_variable[units.size()] = end;
}

std::string rtrim(const std::string& s) {
  return std::string(frtrim(s));
}

class JdfFileTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    runtime::reset_unit_pool();
    VUK_VUKCXN = VukVukcxn{};
    OPTMOD = Optmod{};
    OPTDAT = Optdat{};
    // The message buffer as every routing leaves it: a buffer still zero from load counts as
    // full, and the router would show only its first line.
    const i64 lines = kMessageLines;
    VUK_WRITE(" ", &VUK_WRITECMN.line[0][0], &lines, 1, kMessageWidth);
    cwd_.emplace(dir());
  }
  void TearDown() override {
    cwd_.reset();
    // Every call gives its unit back.
    for (const i64 used : VUKLUN_COM.in_use) EXPECT_EQ(used, kFalse);
    DataFileTest::TearDown();
  }

  // STD lines from FIRST on, without trailing blanks.
  std::vector<std::string> std_from(flen first) {
    std::vector<std::string> lines;
    const auto all = std_lines();
    for (flen k = first; k < all.size(); ++k) lines.push_back(rtrim(all[k]));
    return lines;
  }
  std::vector<std::string> out_trimmed() {
    std::vector<std::string> lines;
    for (const auto& l : out_lines()) lines.push_back(rtrim(l));
    return lines;
  }
  void write_jdf(const std::string& file, const std::string& bytes) { write_file(file, bytes); }

  std::optional<ScopedWorkingDir> cwd_;
};

// The problem of the byte-level check: one equation, two variables scaled by 1 and 2.
JdfWrite byte_level_problem() {
  JdfWrite p;
  p.m = 1;
  p.a = {2.0, 3.0};
  p.jcol = {1, 2};
  p.irp = {1, 3};
  p.s = {1.0, 2.0};
  p.nobj = 1;
  p.iobj = {2};
  p.grad = {0.0, 4.0};
  p.add_variable(10.0, 'B', ' ', "First", "x1");
  p.add_variable(20.0, 'O', 'O', "Second", "x2");
  set_units({{1, "U1"}}, 3, {1});
  return p;
}

TEST_F(JdfFileTest, WritesTheRecordsByteForByte) {
  JdfWrite p = byte_level_problem();
  EXPECT_EQ(p.call(" ", "Plant", 1), 1);

  const std::string expected =
      record(w(2)) + record(w(1) + w(1) + r(2.0)) + record(w(2) + w(1) + r(1.5)) + record(w(1)) +
      record(w(2) + r(2.0)) + record(w(1)) + record(w(1) + t("U1", 32)) + record(w(3)) +
      record(w(2)) + record(r(10.0) + "B" + " " + t("First", 30) + t("x1", 65)) +
      record(r(20.0) + "O" + "O" + t("Second", 30) + t("x2", 65)) + record(w(1));
  const std::string bytes = file_bytes("plant.jdf");
  ASSERT_EQ(bytes.size(), 458u);
  EXPECT_EQ(bytes.substr(0, 16), std::string("\x08\0\0\0\x02\0\0\0\0\0\0\0\x08\0\0\0", 16));
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.substr(136, 4), le32(0x28));  // the unit record
  EXPECT_EQ(bytes.substr(216, 4), le32(0x69));  // the first variable record

  EXPECT_EQ(p.a, (std::vector<double>{2.0, 1.5}));  // unscaled in the caller's array
  EXPECT_EQ(p.grad, (std::vector<double>{0.0, 4.0}));
  EXPECT_EQ(std_from(0),
            (std::vector<std::string>{"", "  Saving Jacobian at solution to the JDF file", ""}));
  EXPECT_TRUE(out_lines().empty());

  // Any other INFO names the failure file, and stays as it came.
  JdfWrite failed = byte_level_problem();
  EXPECT_EQ(failed.call(" ", "Plant", 2), 2);
  EXPECT_TRUE(fs::exists("fail.jdf"));
  EXPECT_EQ(fs::file_size("fail.jdf"), 458u);
  EXPECT_EQ(std_from(3),
            (std::vector<std::string>{"", "  Saving Jacobian to the FAIL.JDF file", ""}));
}

// The whole name is lower-cased, directory included, and held in 80 characters.
TEST_F(JdfFileTest, NamesTheFileLowerCaseWithinEightyCharacters) {
  fs::create_directory("plants");
  // 71 + 7 characters leave room for ".J" of the extension.
  const std::string long_dir = std::string(70, 'D') + "/";
  fs::create_directory(std::string(70, 'd'));
  const struct {
    std::string dir, name;
    i64 info;
    std::string file;
  } cases[] = {
      {" ", "Plants\\Unit.A", 1, "plants/unit.a.jdf"},
      {"Plants\\", "Unit.B", 1, "plants/unit.b.jdf"},
      {"Plants\\", "Unit.B", 3, "plants/fail.jdf"},
      {long_dir, "ABCDEFG", 1, std::string(70, 'd') + "/abcdefg.j"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    JdfWrite p = byte_level_problem();
    EXPECT_EQ(p.call(c.dir, c.name, c.info), c.info);
    EXPECT_TRUE(fs::exists(c.file));
  }
}

// In embedded mode "." becomes "_" in the file only: the unit table and the host's texts keep
// their dots. A unit order that is not the identity writes the start of unit k beside the
// name of unit order(k).
TEST_F(JdfFileTest, EmbeddedModeChangesDotsInTheFileOnly) {
  for (const bool embedded : {false, true}) {
    SCOPED_TRACE(embedded);
    VUKEXE.embedded = embedded ? kTrue : kFalse;
    JdfWrite p = byte_level_problem();
    fassign(&p.desc[0], 30, "Feed.flow");
    fassign(&p.vname[65], 65, "R1.FEED.F");
    set_units({{1, "R1.FEED"}, {2, "R2"}}, 3, {2, 1});
    const std::string desc = p.desc, vname = p.vname;
    EXPECT_EQ(p.call(" ", "plant", 1), 1);

    EXPECT_EQ(p.desc, desc);
    EXPECT_EQ(p.vname, vname);
    EXPECT_EQ(rtrim(std::string(VUK_VUKCXN.unit_name[0], 32)), "R1.FEED");
    const std::string dot = embedded ? "_" : ".";
    const std::string units = record(w(2)) + record(w(1) + t("R2", 32)) +
                              record(w(2) + t("R1" + dot + "FEED", 32)) + record(w(3));
    const std::string bytes = file_bytes("plant.jdf");
    EXPECT_NE(bytes.find(units), std::string::npos);
    EXPECT_NE(bytes.find(t("Feed" + dot + "flow", 30)), std::string::npos);
    EXPECT_NE(bytes.find(t("R1" + dot + "FEED" + dot + "F", 65)), std::string::npos);
  }
  VUKEXE.embedded = kFalse;
}

// What the writer writes, the reader gives back: the triplets of every row (none for an empty
// row), no gradient entries with the warning, the units in identity order, the variables with
// their names upper-cased, and OPTDAT's N.
TEST_F(JdfFileTest, ReadsBackWhatItWrote) {
  JdfWrite p;
  p.m = 3;
  p.a = {5.0, -1.0, 8.0};
  p.jcol = {1, 3, 2};
  p.irp = {1, 3, 3, 4};
  p.s = {1.0, 4.0, 1.0};
  p.nobj = 0;
  p.add_variable(1.5, 'B', ' ', "Feed flow", "r1.feed");
  p.add_variable(-2.0, 'O', 'O', "Outlet", "R1.Out");
  p.add_variable(3.25, 'N', ' ', "Pressure", "'low' p");
  set_units({{1, "Reactor"}, {3, "Flash"}}, 4, {2, 1});
  ASSERT_EQ(p.call(" ", "round", 1), 1);

  VUK_VUKCXN = VukVukcxn{};
  OPTMOD = Optmod{};
  JdfRead in(3, 3);
  const flen std_before = std_lines().size();
  EXPECT_EQ(in.call("round"), 1);
  EXPECT_EQ(in.nzread, 3);
  EXPECT_EQ(in.jcol.values(), (std::vector<i64>{1, 3, 2}));
  EXPECT_EQ(in.irp.values(), (std::vector<i64>{1, 1, 3}));          // row indices
  EXPECT_EQ(in.a.values(), (std::vector<double>{5.0, -1.0, 2.0}));  // column 2 scaled by 4
  EXPECT_EQ(in.nobj, 0);
  EXPECT_EQ(in.grad.values(), std::vector<double>(3, kRealGuard));
  EXPECT_EQ(VUK_VUKCXN.nu, 2);
  EXPECT_EQ(VUK_VUKCXN.order[1], 1);
  EXPECT_EQ(VUK_VUKCXN.order[2], 2);
  EXPECT_EQ(rtrim(std::string(VUK_VUKCXN.unit_name[0], 32)), "Flash");
  EXPECT_EQ(OPTMOD.first_variable[0], 1);
  EXPECT_EQ(OPTMOD.first_variable[2], 4);
  EXPECT_EQ(in.n, 3);
  EXPECT_EQ(OPTDAT.n, 3);
  EXPECT_EQ(in.x.values(), (std::vector<double>{1.5, -2.0, 3.25}));
  EXPECT_EQ(in.prb.s.substr(1, 3), "BON");
  EXPECT_EQ(in.spc.s.substr(1, 3), " O ");
  EXPECT_EQ(rtrim(in.desc.element(1)), "Feed flow");
  EXPECT_EQ(rtrim(in.vname.element(1)), "R1.FEED");
  EXPECT_EQ(rtrim(in.vname.element(3)), "'low' P");  // quoted text keeps its case
  EXPECT_EQ(in.m, 3);
  EXPECT_TRUE(in.guards_intact());

  const std::vector<std::string> warning = {
      "               +---------------------- WARNING --------------------+",
      "               Warning: Number of non-zero derivatives of the",
      "               objective function indicated by round.jdf", "               equals      0",
      "               +---------------------------------------------------+"};
  std::vector<std::string> expected = {" Now reading from round.jdf ...", ""};
  expected.insert(expected.end(), warning.begin(), warning.end());
  EXPECT_EQ(std_from(std_before), expected);
  std::vector<std::string> copy = {""};
  copy.insert(copy.end(), warning.begin(), warning.end());
  EXPECT_EQ(out_trimmed(), copy);
}

// The box of every read failure, exactly, and nothing read after it.
TEST_F(JdfFileTest, ReadFailuresGiveTheirCodeAndBox) {
  const JdfImage f = sample_image();
  const std::string top = "               +---------------------- ERROR ----------------------+";
  const std::string bottom = "               +---------------------------------------------------+";
  const std::string in = "               ";
  const auto box = [&](std::vector<std::string> body) {
    std::vector<std::string> lines = {"", top, ""};
    for (const auto& l : body) lines.push_back(l.empty() ? l : in + l);
    lines.push_back("");
    lines.push_back(bottom);
    return lines;
  };
  const auto action = [](const std::string& limit) {
    return std::vector<std::string>{"--------------------------------------------",
                                    "Action: Change " + limit + " in VUKSIZ.INC, then rebuild",
                                    "the [VUK] Solution Analysis executable with the",
                                    "RIZIVU utility."};
  };
  const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  JdfImage no_gradient = f;
  no_gradient.gradient.clear();
  const std::string cut_entry = f.jacobian().substr(0, f.jacobian().size() - 5);
  const std::string j = f.jacobian(), g = f.gradient_part(), u = f.units_part(),
                    v = f.variables_part();
  const struct {
    const char* what;
    std::string bytes;  // empty: no file at all
    i64 nmax, nzmax, code;
    std::vector<std::string> body;
  } cases[] = {
      {"missing file",
       "",
       3,
       3,
       -2,
       {"  Error opening existing JDF file bad.jdf",
        "  Action : Please check for existence of this file."}},
      {"empty file", std::string(), 3, 3, -3, {"  Error reading jacobian data from bad.jdf"}},
      {"entry cut", cut_entry, 3, 3, -3, {"  Error reading jacobian data from bad.jdf"}},
      {"gradient ends", j + record(w(1)), 3, 3, -4, {"  Error reading gradient data from bad.jdf"}},
      {"units end", j + g + record(w(2)), 3, 3, -13, {"  Error reading model data from bad.jdf"}},
      {"unit end entry missing",
       j + g + u.substr(0, u.size() - 16),
       3,
       3,
       -13,
       {"  Error reading model data from bad.jdf"}},
      {"negative unit count",
       j + g + record(w(-1)),
       3,
       3,
       -13,
       {"  Error reading model data from bad.jdf"}},
      {"variables end",
       j + g + u + record(w(3)),
       3,
       3,
       -5,
       {"  Error reading variable data from bad.jdf"}},
      {"equation count missing",
       j + g + u + v,
       3,
       3,
       -6,
       {"  Error reading equation data from bad.jdf"}},
      {"NZ above NZMAX", f.bytes(), 3, 2, -7,
       with(
           {"The number of nonzeros in the bad.jdf", "jacobian is greater than the NZMAX parameter",
            "in the VUKSIZ.INC file in the VUK directory:", "Non-zeros in jacobian =       3",
            "NZMAX                 =       2"},
           action("NZMAX"))},
      {"no non-zeros",
       record(w(0)),
       3,
       3,
       -8,
       {"Error: Number of non-zero Jacobian elements", "indicated by bad.jdf equals      0"}},
      {"NOBJ above NMAX", j + record(w(4)), 3, 3, -9,
       with({"The number of nonzeros in thebad.jdf",
             "gradient of the objective function is greater", "than the NMAX parameter",
             "in the VUKSIZ.INC file in the VUK directory:", "Non-zeros in gradient =      4",
             "NMAX                  =      3"},
            action("NMAX"))},
      {"no variables",
       j + g + u + record(w(0)),
       3,
       3,
       -10,
       {"Error: Number of variables", "indicated by bad.jdf equals      0",
        "which is less than or equal to zero"}},
      {"N above NMAX", j + g + u + v, 2, 3, -11,
       with({"The number of variables in bad.jdf is greater", "than the NMAX parameter",
             "in the VUKSIZ.INC file in the VUK directory:", "Number of variables   =      3",
             "NMAX                  =      2"},
            action("NMAX"))},
      {"no equations",
       j + g + u + v + record(w(-4)),
       3,
       3,
       -12,
       {"Error: Number of equations", "indicated by bad.jdf equals     -4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("bad.jdf");
    if (std::string(c.what) != "missing file") write_jdf("bad.jdf", c.bytes);
    const flen std_before = std_lines().size(), out_before = out_trimmed().size();
    JdfRead in(c.nmax, c.nzmax);
    EXPECT_EQ(in.call("bad"), c.code);
    EXPECT_TRUE(in.guards_intact());
    std::vector<std::string> shown = std_from(std_before);
    if (c.code != -2) {
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.front(), " Now reading from bad.jdf ...");
      shown.erase(shown.begin());
    }
    EXPECT_EQ(shown, box(c.body));
    const auto out = out_trimmed();
    EXPECT_EQ(
        std::vector<std::string>(out.begin() + static_cast<std::ptrdiff_t>(out_before), out.end()),
        box(c.body));
  }
}

// A count above its capacity stops the read there: with NZ = NZMAX + 1 nothing is read, NZ =
// NZMAX reads every entry.
TEST_F(JdfFileTest, CountAtItsCapacityIsReadAndOneMoreIsRefused) {
  write_jdf("cap.jdf", sample_image().bytes());
  JdfRead over(3, 2);
  EXPECT_EQ(over.call("cap"), -7);
  EXPECT_EQ(over.nzread, kGuard);
  EXPECT_EQ(over.jcol.values(), std::vector<i64>(2, kGuard));
  EXPECT_EQ(over.nobj, kGuard);
  EXPECT_EQ(over.n, kGuard);
  EXPECT_EQ(VUK_VUKCXN.nu, 0);

  JdfRead exact(3, 3);
  EXPECT_EQ(exact.call("cap"), 1);
  EXPECT_EQ(exact.nzread, 3);
  EXPECT_EQ(exact.a.values(), (std::vector<double>{2.5, -1.0, 4.0}));
  EXPECT_EQ(exact.iobj.values()[0], 3);
  EXPECT_EQ(exact.grad.values()[0], 0.25);
  EXPECT_EQ(exact.x.values()[2], 1e-300);
  EXPECT_TRUE(exact.guards_intact());
}

// Cut at any byte, the file fails with the code of the section it ends in; nothing is written
// past the arrays.
TEST_F(JdfFileTest, FileCutAnywhereGivesTheCodeOfItsSection) {
  const JdfImage f = sample_image();
  const std::string whole = f.bytes();
  const flen j = f.jacobian().size(), g = j + f.gradient_part().size(),
             u = g + f.units_part().size(), v = u + f.variables_part().size();
  for (flen cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    write_jdf("cut.jdf", whole.substr(0, cut));
    JdfRead in(3, 3);
    const i64 expected = cut < j ? -3 : cut < g ? -4 : cut < u ? -13 : cut < v ? -5 : -6;
    EXPECT_EQ(in.call("cut"), expected);
    EXPECT_TRUE(in.guards_intact());
  }
}

// A record whose trailing count differs from its leading count is refused, as is a leading
// count that runs past the end of the file.
TEST_F(JdfFileTest, BrokenRecordFramingIsRefused) {
  const JdfImage f = sample_image();
  const std::string whole = f.bytes();
  const flen first_entry = 16;  // after the count record
  std::string trailing = whole;
  trailing[first_entry + 4 + 24] = '\x19';
  std::string leading = whole;
  leading[first_entry] = '\x7f';
  leading[first_entry + 3] = '\x01';
  std::string variable = whole;
  const flen var_at = f.jacobian().size() + f.gradient_part().size() + f.units_part().size() + 16;
  variable[var_at + 4 + 105] = '\x68';
  for (const auto& [bytes, code] :
       {std::pair{trailing, -3}, std::pair{leading, -3}, std::pair{variable, -5}}) {
    write_jdf("framed.jdf", bytes);
    JdfRead in(3, 3);
    EXPECT_EQ(in.call("framed"), code);
    EXPECT_TRUE(in.guards_intact());
  }
}

// 6500 units fill the tables, the closing entry included; 6501 are refused with the model
// count box, and so is a negative count, with nothing stored.
TEST_F(JdfFileTest, ReadsUpToTheUnitLimit) {
  JdfImage f = sample_image();
  f.units.clear();
  for (i64 k = 1; k <= VUK_MAX_UNITS; ++k) f.units.push_back({k, "U" + std::to_string(k)});
  f.unit_end = VUK_MAX_UNITS + 1;
  write_jdf("full.jdf", f.bytes());
  JdfRead in(3, 3);
  EXPECT_EQ(in.call("full"), 1);
  EXPECT_EQ(VUK_VUKCXN.nu, VUK_MAX_UNITS);
  EXPECT_EQ(VUK_VUKCXN.order[VUK_MAX_UNITS], VUK_MAX_UNITS);
  EXPECT_EQ(rtrim(std::string(VUK_VUKCXN.unit_name[VUK_MAX_UNITS - 1], 32)), "U6500");
  EXPECT_EQ(OPTMOD.first_variable[VUK_MAX_UNITS - 1], VUK_MAX_UNITS);
  EXPECT_EQ(OPTMOD.first_variable[VUK_MAX_UNITS], VUK_MAX_UNITS + 1);

  f.units.push_back({6501, "U6501"});
  write_jdf("over.jdf", f.bytes());
  const flen std_before = std_lines().size();
  JdfRead over(3, 3);
  EXPECT_EQ(over.call("over"), -13);
  EXPECT_EQ(VUK_VUKCXN.nu, VUK_MAX_UNITS);  // the earlier table stays
  const std::vector<std::string> box = {
      "",
      "               +---------------------- ERROR ----------------------+",
      "",
      "               The number of Models in over.jdf is greater",
      "               than the NU parameter",
      "               in the VUKPAR.INC file in the VUK directory:",
      "               Number of Models =   6501",
      "               NU               =   6500",
      "               --------------------------------------------",
      "               Action: Contact QuelmarTech for VUK support.",
      "               A new version of VUK will have to be generated",
      "               with sizing for number of models increased",
      "",
      "               +---------------------------------------------------+"};
  EXPECT_EQ(std_from(std_before + 1), box);
  EXPECT_EQ(over.n, kGuard);

  JdfImage negative = sample_image();
  const std::string bytes = negative.jacobian() + negative.gradient_part() + record(w(-2)) +
                            record(w(5)) + negative.variables_part() + negative.equations();
  write_jdf("negative.jdf", bytes);
  VUK_VUKCXN.nu = 7;
  OPTMOD = Optmod{};
  JdfRead neg(3, 3);
  EXPECT_EQ(neg.call("negative"), -13);
  EXPECT_EQ(VUK_VUKCXN.nu, 7);
  for (const i64 v : OPTMOD.first_variable) ASSERT_EQ(v, 0);
}

// A failed write gives -1 with its box and closes the file; with every pool unit lent the
// writer gives -1 and the reader -2, opening nothing; the pool is left as it was.
TEST_F(JdfFileTest, WriteAndPoolFailures) {
  fs::create_symlink("/dev/full", "full.jdf");
  JdfWrite p = byte_level_problem();
  EXPECT_EQ(p.call(" ", "full", 1), -1);
  EXPECT_FALSE(fortran::inquire_unit(OPTLUN.pool[0]).opened);
  const std::vector<std::string> box = {
      "", "               +---------------------- ERROR ----------------------+",
      "", "                 Error writing JDF file full.jdf",
      "", "               +---------------------------------------------------+"};
  EXPECT_EQ(std_from(3), box);
  EXPECT_EQ(out_trimmed(), box);

  std::array<i64, 9> lent{};
  for (i64& unit : lent) VUKLUN("G", &unit, 1);
  const VuklunCom before = VUKLUN_COM;
  JdfWrite q = byte_level_problem();
  const flen std_before = std_lines().size();
  EXPECT_EQ(q.call(" ", "busy", 1), -1);
  EXPECT_FALSE(fs::exists("busy.jdf"));
  EXPECT_EQ(std_from(std_before)[3], "                 Error opening new JDF file busy.jdf");
  EXPECT_EQ(q.a, (std::vector<double>{2.0, 3.0}));  // nothing done
  JdfRead in(3, 3);
  write_jdf("there.jdf", sample_image().bytes());
  EXPECT_EQ(in.call("there"), -2);
  EXPECT_EQ(in.nzread, kGuard);
  EXPECT_EQ(std::memcmp(&before, &VUKLUN_COM, sizeof before), 0);
  for (i64& unit : lent) VUKLUN("F", &unit, 1);
}

}  // namespace
}  // namespace vuk::testing
