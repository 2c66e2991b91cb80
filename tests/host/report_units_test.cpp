// The problem name, banners and report files of a run, under a host and stand-alone.
//
// Every test runs in a fresh temporary working directory (where vuk.dsp is looked for and the
// stand-alone reports are created) with an "out" directory for the host's reports. Under the
// host, console messages reach the host's message window, which the stand-in records.
#include "host/report_units.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/host_records.h"
#include "include/fstring.h"
#include "options/external_mode.h"
#include "options/option_records.h"
#include "platform/fortran/stop.h"
#include "platform/fortran/units.h"
#include "platform/hostutil/hekhis_write.h"
#include "platform/hostutil/report_files.h"
#include "runtime/file_layer.h"
#include "runtime/file_options.h"
#include "support/temp_dir.h"
#include "tools/command_line.h"

namespace {

namespace fs = std::filesystem;
namespace ft = vuk::fortran;
using vuk::i64;

// A framed line of a banner: the frame characters and texts at their columns.
struct Text {
  std::string text;
  int col;
};
std::string framed(int left, int right, std::vector<Text> texts = {}) {
  std::string line(80, ' ');
  line[left - 1] = '*';
  line[right - 1] = '*';
  for (const Text& t : texts) line.replace(t.col - 1, t.text.size(), t.text);
  return line;
}
const std::string kFileRule(80, '*');
const std::string kConsoleRule = " " + std::string(79, '*');

class ReportUnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VUK_SETDEF();
    vuk::host::reset_report_units();
    vuk::runtime::reset_file_layer();
    vuk::runtime::reset_file_options();
    VUKEXE.embedded = vuk::kFalse;
    OPTSWCH.external_mode = vuk::kFalse;
    OPTRPT.open_report = 0;
    vuk::fblank(VUK_ARGC.plant, sizeof VUK_ARGC.plant);
    VUK_ARGI = {};
    vuk::fblank(VUKNAM.name, sizeof VUKNAM.name);
    vuk::fblank(OPTFIL.path, kProblemPathLen);
    OPTFIL.length = 0;
    vuk::hostutil::clear_host_messages();
    // Made here rather than with the fixture, so that a test may start afresh with
    // TearDown() and SetUp().
    tmp_.emplace("vuk_reports_");
    dir_ = tmp_->path();
    fs::create_directories(dir_ / "out");
    cwd_.emplace(dir_);
  }

  void TearDown() override {
    for (i64 u :
         {OPTUIO.out_unit, OPTUIO.act_unit, OPTUIO.data_unit, OPTLUN.rpt_unit, OPTUIO.std_unit})
      ft::close(u);
    cwd_.reset();
    tmp_.reset();
    VUK_SETDEF();
    VUKEXE.embedded = vuk::kFalse;
  }

  void host_mode(i64 print_frequency = 1) {
    VUKEXE.embedded = vuk::kTrue;
    VUKPM3.print_frequency = print_frequency;
  }

  // DEVOUT as the run entry calls it: mode 0, name switch 1, a 255-character path copy.
  i64 devout(const std::string& path, i64 print_frequency = 1, i64 mode = 0,
             std::size_t outdir_len = 0) {
    name_ = vuk::fpad(path, kProblemPathLen);
    std::string outdir = (dir_ / "out").string();
    if (outdir_len > 0) outdir = vuk::fpad(outdir, outdir_len);
    const i64 name_switch = 1;
    i64 length = 0;
    DEVOUT(&mode, &name_switch, name_.data(), &length, &print_frequency, outdir.data(),
           name_.size(), outdir.size());
    return length;
  }

  void write_file(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
  // The records of a report file, after its unit has been flushed.
  std::vector<std::string> records(const fs::path& file, i64 unit) {
    HEK_FLUSH_UNIT(&unit);
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Host messages without their line ends and trailing blanks.
  static std::vector<std::string> host_lines() {
    std::vector<std::string> out;
    for (const std::string& m : vuk::hostutil::host_messages()) {
      std::string t = m;
      while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
      out.emplace_back(vuk::frtrim(t));
    }
    return out;
  }
  std::string path_field() const {
    return std::string(vuk::frtrim(vuk::fview(OPTFIL.path, kProblemPathLen)));
  }
  std::vector<std::string> out_files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "out"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Standard input from now on reads these lines.
  void answers(const std::vector<std::string>& lines) {
    const fs::path file = dir_ / "stdin.txt";
    {
      std::ofstream out(file);
      for (const std::string& l : lines) out << l << '\n';
    }
    ASSERT_NE(std::freopen(file.c_str(), "r", stdin), nullptr);
  }
  void capture_console() {
    ft::OpenSpec spec;
    spec.file = (dir_ / "console.txt").string();
    spec.status = ft::Status::Replace;
    ASSERT_EQ(ft::open(OPTUIO.std_unit, spec), ft::kOk);
  }
  std::vector<std::string> console() {
    ft::close(OPTUIO.std_unit);
    std::vector<std::string> out;
    std::ifstream in(dir_ / "console.txt");
    for (std::string line; std::getline(in, line);) out.emplace_back(vuk::frtrim(line));
    return out;
  }

  std::optional<vuk::testing::ScopedTempDir> tmp_;
  std::optional<vuk::testing::ScopedWorkingDir> cwd_;
  fs::path dir_;
  std::string name_;
};

const std::vector<std::string> kHostSolutionBanner = {
    kFileRule,
    framed(1, 80),
    framed(1, 80, {{"VUK OPTIMIZATION SOLVER", 29}}),
    framed(1, 80),
    framed(1, 80, {{"O P T I M I Z A T I O N   P R O B L E M   S O L U T I O N   R E P O R T", 6}}),
    framed(1, 80),
    framed(1, 80),
    kFileRule,
};

const std::vector<std::string> kHostActiveBanner = {
    kFileRule,
    framed(1, 80),
    framed(1, 80),
    framed(1, 80, {{"VUK OPTIMIZATION SOLVER", 29}}),
    framed(1, 80),
    framed(1, 80, {{"O P T I M I Z A T I O N   A C T I V E   B O U N D S   R E P O R T", 9}}),
    framed(1, 80),
    framed(1, 80),
    kFileRule,
};

std::vector<std::string> standalone_banner(const std::string& title, int col) {
  return {kFileRule,
          framed(1, 80),
          framed(1, 80),
          framed(1, 80, {{"VUK OPTIMIZATION SYSTEM", 29}}),
          framed(1, 80),
          framed(1, 80, {{title, col}}),
          framed(1, 80),
          framed(1, 80, {{"Version", 35}, {"3.50 -0", 43}}),
          framed(1, 80, {{"Build", 35}, {"  1438", 41}}),
          framed(1, 80),
          kFileRule};
}

TEST_F(ReportUnitsTest, HostRunCreatesSharedReportsWithHostBanners) {
  host_mode();
  EXPECT_EQ(devout("plant1"), 7);
  EXPECT_EQ(path_field(), "PLANT1");
  EXPECT_EQ(i64{OPTFIL.length}, 7);
  EXPECT_EQ(out_files(), (std::vector<std::string>{"plant1.qtact", "plant1.qtslv"}));
  EXPECT_EQ(records(dir_ / "out" / "plant1.qtslv", OPTUIO.out_unit), kHostSolutionBanner);
  EXPECT_EQ(records(dir_ / "out" / "plant1.qtact", OPTUIO.act_unit), kHostActiveBanner);
  // Only the empty line of the name step reaches the host: no banner, no problem-name line.
  EXPECT_EQ(host_lines(), std::vector<std::string>{""});
  EXPECT_FALSE(fs::exists(dir_ / "plant1.rpt"));
}

// A host that passes its directory in a blank-padded field still gets its reports there.
TEST_F(ReportUnitsTest, HostOutputDirectoryEndsAtItsText) {
  host_mode();
  EXPECT_EQ(devout("plant1", 1, 0, 255), 7);
  EXPECT_EQ(out_files(), (std::vector<std::string>{"plant1.qtact", "plant1.qtslv"}));
}

TEST_F(ReportUnitsTest, HostRunWithoutPrintingCreatesNoReport) {
  host_mode(0);
  EXPECT_EQ(devout("plant1", 0), 7);
  EXPECT_EQ(path_field(), "PLANT1");
  EXPECT_TRUE(out_files().empty());
  EXPECT_TRUE(host_lines().empty());
}

TEST_F(ReportUnitsTest, NameFileOverridesTheHostName) {
  struct Case {
    std::string dsp;  // contents of vuk.dsp
    std::string path;
    std::string want_name;
    std::string want_base;
    bool name_line;  // the problem-name line is shown
  };
  const std::vector<Case> cases = {
      {"unit7\nrun7\n", "plant1", "UNIT7", "run7", true},
      {"  unit7\n   run7  \n", "plant1", "UNIT7", "run7", true},
      // One line: the reports take the name it gives.
      {"unit7\n", "plant1", "UNIT7", "unit7", true},
      // No line, or a blank first line: the file names nothing and the host's name holds.
      {"", "plant1", "PLANT1", "plant1", false},
      {"   \nrun7\n", "plant1", "PLANT1", "plant1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dsp);
    TearDown();
    SetUp();
    host_mode();
    write_file(dir_ / "vuk.dsp", c.dsp);
    const i64 length = devout(c.path);
    EXPECT_EQ(path_field(), c.want_name);
    EXPECT_EQ(length, static_cast<i64>(c.want_base.size()) + 1);
    EXPECT_EQ(out_files(),
              (std::vector<std::string>{c.want_base + ".qtact", c.want_base + ".qtslv"}));
    const std::vector<std::string> lines = host_lines();
    const std::string shown = std::string(24, ' ') + "Problem name is " + c.want_name;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), shown), c.name_line ? 1 : 0);
    EXPECT_TRUE(fs::exists(dir_ / "vuk.dsp"));  // read, never written or removed
  }
}

TEST_F(ReportUnitsTest, HostNameIsTrimmedAndUpperCased) {
  host_mode();
  EXPECT_EQ(devout("   abc"), 4);
  EXPECT_EQ(path_field(), "ABC");
  EXPECT_EQ(name_.substr(0, 4), "ABC ");
  EXPECT_EQ(out_files(), (std::vector<std::string>{"abc.qtact", "abc.qtslv"}));
}

// When the host names the problem itself, the length word it set is kept and the name shown.
TEST_F(ReportUnitsTest, ExternalNameKeepsTheHostLength) {
  host_mode();
  OPTSWCH.external_mode = vuk::kTrue;
  OPTFIL.length = 7;
  EXPECT_EQ(devout("plant1"), 7);
  EXPECT_EQ(path_field(), "PLANT1");
  const std::vector<std::string> lines = host_lines();
  EXPECT_EQ(lines, (std::vector<std::string>{"", std::string(24, ' ') + "Problem name is PLANT1"}));
  EXPECT_EQ(out_files(), (std::vector<std::string>{"plant1.qtact", "plant1.qtslv"}));
}

// Under a host there is no console to ask: a blank name is refused (the run entry ends the
// run), and a default model name never leads to a prompt. Standard input is empty, so a
// prompt would end the process.
TEST_F(ReportUnitsTest, HostNeverPrompts) {
  answers({});
  host_mode();
  EXPECT_EQ(devout(std::string(40, ' ')), kDevoutNameRefused);
  EXPECT_TRUE(out_files().empty());
  EXPECT_EQ(host_lines(),
            (std::vector<std::string>{"", "         Invalid model/plant name.  Re-enter name."}));

  vuk::hostutil::clear_host_messages();
  vuk::fassign(VUKNAM.name, sizeof VUKNAM.name, "default");
  EXPECT_EQ(devout("plant1"), 7);
  EXPECT_EQ(path_field(), "PLANT1");
  EXPECT_EQ(out_files(), (std::vector<std::string>{"plant1.qtact", "plant1.qtslv"}));
}

TEST_F(ReportUnitsTest, StandaloneReportsCarryTheVersionAndBuild) {
  VUKPM3.print_frequency = 1;
  OPTRPT.open_report = 1;
  vuk::fassign(VUK_ARGC.plant, sizeof VUK_ARGC.plant, "tower");
  capture_console();
  devout("", 1);
  EXPECT_EQ(path_field(), "TOWER");
  EXPECT_EQ(i64{OPTFIL.length}, 6);
  EXPECT_EQ(vuk::frtrim(name_), "tower.rpt");  // the last file name built from the name
  const std::string solution =
      "O P T I M I Z A T I O N   P R O B L E M   S O L U T I O N   R E P O R T";
  const std::string active = "O P T I M I Z A T I O N   A C T I V E   B O U N D S   R E P O R T";
  EXPECT_EQ(records(dir_ / "tower.out", OPTUIO.out_unit), standalone_banner(solution, 6));
  EXPECT_EQ(records(dir_ / "tower.act", OPTUIO.act_unit), standalone_banner(active, 9));
  EXPECT_EQ(records(dir_ / "tower.rpt", OPTLUN.rpt_unit),
            standalone_banner("M O D E L   R E P O R T", 29));

  const std::string title = "R E A L - T I M E   O P T I M I Z E R / E Q U A T I O N  S O L V E R";
  const std::vector<std::string> banner = {
      "",
      "",
      kConsoleRule,
      framed(2, 80),
      framed(2, 80),
      framed(2, 80, {{"VUK OPTIMIZATION SYSTEM", 29}}),
      framed(2, 80),
      framed(2, 80, {{title, 8}}),
      framed(2, 80),
      framed(2, 80, {{"Version", 35}, {"3.50 ", 43}}),
      framed(2, 80, {{"Build", 36}, {"  1438", 42}}),
      framed(2, 80),
      kConsoleRule,
      "",  // the empty line of the name step
  };
  EXPECT_EQ(console(), banner);
}

TEST_F(ReportUnitsTest, SparsityRunShowsItsBannerAndOpensNoReport) {
  VUKPM3.print_frequency = 1;
  vuk::fassign(VUK_ARGC.plant, sizeof VUK_ARGC.plant, "tower");
  capture_console();
  devout("", 1, 1);
  // The sparsity banner shows the whole version text, with the console's build line.
  const std::vector<std::string> banner = {
      "",
      "",
      kConsoleRule,
      framed(2, 80),
      framed(2, 80),
      framed(2, 80, {{"VUK OPTIMIZATION SYSTEM", 29}}),
      framed(2, 80),
      framed(2, 80, {{"M O D E L   S P A R S I T Y   D E T E C T I O N   S Y S T E M", 12}}),
      framed(2, 80),
      framed(2, 80, {{"Version", 35}, {"3.50 -0", 43}}),
      framed(2, 80, {{"Build", 36}, {"  1438", 42}}),
      framed(2, 80),
      kConsoleRule,
      "",  // the empty line of the name step
  };
  EXPECT_EQ(console(), banner);
  EXPECT_FALSE(fs::exists(dir_ / "tower.out"));
}

TEST_F(ReportUnitsTest, StandalonePromptsUntilANameIsGiven) {
  VUKPM3.print_frequency = 1;
  answers({"", "  mixer"});
  capture_console();
  const i64 length = devout("", 1);
  EXPECT_EQ(path_field(), "MIXER");
  EXPECT_EQ(length, 6);
  EXPECT_TRUE(fs::exists(dir_ / "mixer.out"));
  const std::vector<std::string> lines = console();
  const std::string invalid = "          Invalid model/plant name.  Re-enter name.";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), invalid), 1);
}

// A host that forgot its initialisation call is taken for a stand-alone run: it is asked for
// the name on the console and, with no console input, stops with a non-zero exit status, so
// that the host's own script can tell.
TEST_F(ReportUnitsTest, AHostThatForgotItsInitialisationStopsOnAnError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [&] {
    answers({});
    ::dup2(2, 1);  // the console, where the death test reads it
    devout("", 1);
    std::exit(0);  // a name came back
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(ft::kErrorStopStatus),
              "Enter the model or plant name.*End of input\\.  Program exit\\.");
}

// Where a stand-alone run takes its name from: vuk.dsp, the command line, or a prompt when
// there is no name argument or, unless the silent switch is on, when a default name exists.
// Standard input holds only the listed answers, so an unexpected prompt ends the process.
TEST_F(ReportUnitsTest, StandaloneNameSources) {
  struct Case {
    const char* what;
    std::string dsp;  // contents of vuk.dsp, written when with_dsp
    bool with_dsp;
    std::string argument;  // the name argument of the command line
    i64 silent;
    std::string default_name;
    std::vector<std::string> answers;
    std::string want_name;
    std::string want_base;
    bool prompted;
  };
  const std::vector<Case> cases = {
      {"argument", "", false, "tower", 0, "", {}, "TOWER", "tower", false},
      {"default name asks", "", false, "tower", 0, "MIXER", {""}, "MIXER", "mixer", true},
      {"silent keeps the argument", "", false, "tower", 1, "MIXER", {}, "TOWER", "tower", false},
      {"no argument asks even when silent", "", false, "", 1, "", {"feed"}, "FEED", "feed", true},
      {"name file", "unit7\nrun7\n", true, "tower", 0, "", {}, "UNIT7", "run7", false},
      {"name file of one line", "unit7\n", true, "tower", 0, "", {}, "UNIT7", "unit7", false},
      {"empty name file", "", true, "tower", 0, "", {}, "TOWER", "tower", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    VUKPM3.print_frequency = 1;
    vuk::fassign(VUK_ARGC.plant, sizeof VUK_ARGC.plant, c.argument);
    VUK_ARGI.silent = c.silent;
    vuk::fassign(VUKNAM.name, sizeof VUKNAM.name, c.default_name);
    if (c.with_dsp) write_file(dir_ / "vuk.dsp", c.dsp);
    answers(c.answers);
    capture_console();
    const i64 length = devout("", 1);
    EXPECT_EQ(path_field(), c.want_name);
    EXPECT_EQ(length, static_cast<i64>(c.want_base.size()) + 1);
    EXPECT_TRUE(fs::exists(dir_ / (c.want_base + ".out")));
    EXPECT_TRUE(fs::exists(dir_ / (c.want_base + ".act")));
    const std::vector<std::string> lines = console();
    const bool asked = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("Enter the model or plant name") != std::string::npos;
    });
    EXPECT_EQ(asked, c.prompted);
    if (c.prompted && !c.default_name.empty()) {
      const std::string shown = "[" + c.default_name + "]";
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(shown) != std::string::npos;
      }));
    }
  }
}

// A host that gives no output directory gets its reports in the working directory, not at
// the root of the file system.
TEST_F(ReportUnitsTest, HostWithoutOutputDirectoryReportsInTheWorkingDirectory) {
  host_mode();
  name_ = vuk::fpad("plant1", kProblemPathLen);
  const i64 mode = 0, name_switch = 1, print = 1;
  i64 length = 0;
  const std::string blank(8, ' ');
  DEVOUT(&mode, &name_switch, name_.data(), &length, &print, blank.data(), name_.size(),
         blank.size());
  EXPECT_EQ(length, 7);
  EXPECT_EQ(records(dir_ / "plant1.qtslv", OPTUIO.out_unit), kHostSolutionBanner);
  EXPECT_EQ(records(dir_ / "plant1.qtact", OPTUIO.act_unit), kHostActiveBanner);
}

TEST_F(ReportUnitsTest, VersionTextAndRecord) {
  std::string text(16, '?');
  VUK_VERSION(text.data(), text.size());
  EXPECT_EQ(text, "3.50 -0         ");
  std::string shortText(4, '?');
  VUK_VERSION(shortText.data(), shortText.size());
  EXPECT_EQ(shortText, "3.50");
  EXPECT_FLOAT_EQ(float{VUKVER.version}, 3.5F);
  EXPECT_EQ(i64{VUKVER.year}, 2000);
  EXPECT_EQ(i64{VUKVER.patch}, 0);
  EXPECT_EQ(std::string(VUKVER.month, 3), "Jun");
  EXPECT_EQ(VUKVER.letter, ' ');
  EXPECT_EQ(i64{VUKVER.build}, 1438);
}

TEST_F(ReportUnitsTest, OpnmodActsOnlyOnTheLegacyOnlinePlatform) {
  const fs::path file = dir_ / "report.txt";
  ft::OpenSpec spec;
  spec.file = file.string();
  spec.status = ft::Status::Replace;
  const i64 unit = 31;
  const i64 flag = 1;
  ASSERT_EQ(ft::open(unit, spec), ft::kOk);
  OPTUSR.mode = 1;
  OPNMOD(&unit, &flag);  // platform code 12
  EXPECT_TRUE(ft::inquire_unit(unit).opened);

  VUK_OPTMCH.computer_type = 1;
  vuk::runtime::reset_file_layer();
  OPNMOD(&unit, &flag);
  EXPECT_FALSE(ft::inquire_unit(unit).opened);

  // Flag 0 writes the legacy banner and the problem name on the (now unconnected) unit.
  vuk::fassign(OPTFIL.path, kProblemPathLen, "PLANT1");
  OPTFIL.length = 7;
  const i64 show = 0;
  ::testing::internal::CaptureStdout();
  OPNMOD(&unit, &show);
  std::fflush(stdout);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string title = "R E A L - T I M E   O P T I M I Z E R / E Q U A T I O N  S O L V E R";
  std::string want;
  for (const std::string& l :
       {std::string(), std::string(), kConsoleRule, framed(2, 80), framed(2, 80),
        framed(2, 80, {{"VUK OPTIMIZATION SYSTEM", 29}}), framed(2, 80),
        framed(2, 80, {{title, 8}}), framed(2, 80), framed(2, 79, {{"Version", 35}, {"3.50 ", 43}}),
        framed(2, 79), kConsoleRule, std::string(),
        std::string(25, ' ') + "Problem name is PLANT1 "})
    want += l + "\n";
  EXPECT_EQ(out, want);
}

TEST_F(ReportUnitsTest, CloseReportClosesBothUnits) {
  host_mode();
  devout("plant1");
  ASSERT_TRUE(ft::inquire_unit(OPTUIO.out_unit).opened);
  VUK_CLOSERPT();
  EXPECT_FALSE(ft::inquire_unit(OPTUIO.out_unit).opened);
  EXPECT_FALSE(ft::inquire_unit(OPTUIO.act_unit).opened);
  EXPECT_EQ(records(dir_ / "out" / "plant1.qtslv", OPTUIO.out_unit), kHostSolutionBanner);
}

}  // namespace
