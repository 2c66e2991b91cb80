#include "runtime/message_router.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/host_records.h"
#include "include/fstring.h"
#include "options/option_records.h"
#include "platform/hostutil/hekhis_write.h"
#include "support/captured_units.h"
#include "support/message_records.h"
#include "support/param_text.h"

namespace {

using vuk::i64;
using vuk::testing::rec;

constexpr vuk::fortran::Unit kOut = 70;
constexpr vuk::fortran::Unit kAct = 71;
constexpr vuk::fortran::Unit kStd = 73;
constexpr vuk::fortran::Unit kRpt = 80;

bool buffer_is_free() {
  for (const auto& line : VUK_WRITECMN.line) {
    if (line[0] != '\b') return false;
    for (int c = 1; c < kMessageWidth; ++c)
      if (line[c] != ' ') return false;
  }
  return true;
}

// Defaults, stand-alone, every channel unit captured and the buffer cleared.
class RouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_SETDEF();
    VUKEXE.embedded = vuk::kFalse;
    units_ = std::make_unique<vuk::testing::CapturedUnits>(
        std::initializer_list<vuk::fortran::Unit>{kOut, kAct, kStd, kRpt});
    vuk::route_message("INIT");
    vuk::hostutil::clear_host_messages();
  }
  void TearDown() override {
    units_.reset();
    VUKEXE.embedded = vuk::kFalse;
    VUK_SETDEF();
  }
  std::vector<std::string> records(vuk::fortran::Unit u) const { return units_->records(u); }
  const std::vector<std::string>& host() const { return vuk::hostutil::host_messages(); }

  std::unique_ptr<vuk::testing::CapturedUnits> units_;
};

// ---------------------------------------------------------------------------------------
// Channel lists

struct ChannelCase {
  const char* list;
  std::vector<std::string> std_records;
  std::vector<std::string> out_records;
  std::vector<std::string> act_records;
  std::vector<std::string> rpt_records;
};

void PrintTo(const ChannelCase& c, std::ostream* os) {
  *os << vuk::testing::param_text(c.list);
}

const std::vector<std::string> kThree = {rec(" first"), rec(" second"), rec(" third")};

class ChannelLists : public RouterTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelLists, WriteToTheNamedUnits) {
  const ChannelCase& c = GetParam();
  vuk::send_message(c.list, {" first", " second", " third"});
  EXPECT_EQ(records(kStd), c.std_records) << c.list;
  EXPECT_EQ(records(kOut), c.out_records) << c.list;
  EXPECT_EQ(records(kAct), c.act_records) << c.list;
  EXPECT_EQ(records(kRpt), c.rpt_records) << c.list;
  EXPECT_TRUE(buffer_is_free());
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Router, ChannelLists,
    ::testing::Values(ChannelCase{"STD,OUT", kThree, kThree, {}, {}},
                      ChannelCase{"std,out", kThree, kThree, {}, {}},
                      ChannelCase{"OUT,STD", kThree, kThree, {}, {}},
                      ChannelCase{"STD OUT", kThree, {}, {}, {}},  // further words are ignored
                      ChannelCase{
                          "STD,,OUT", kThree, {}, {}, {}},  // an empty segment ends the walk
                      ChannelCase{"STD,OUT,RPT", kThree, kThree, {}, kThree},
                      ChannelCase{"ACT, OUT", {}, kThree, kThree, {}},
                      ChannelCase{"ERR", {}, kThree, {}, {}},  // stand-alone: the OUT unit
                      ChannelCase{"INIT", {}, {}, {}, {}},
                      ChannelCase{"INITIALISE,STD", {}, {}, {}, {}},
                      ChannelCase{"", {}, {}, {}, {}},
                      // Unknown words: reported on STD then OUT, the message goes to STD.
                      ChannelCase{"ST,OUT",
                                  concat({"Error in Logical Unit ST"}, kThree),
                                  concat({"Error in Logical Unit ST"}, kThree),
                                  {},
                                  {}},
                      ChannelCase{"std,'x,y'",
                                  concat(kThree, concat({"Error in Logical Unit 'x,y'"}, kThree)),
                                  {"Error in Logical Unit 'x,y'"},
                                  {},
                                  {}},
                      ChannelCase{"'STD,OUT",
                                  concat({"Error in Logical Unit 'STD,OUT"}, kThree),
                                  {"Error in Logical Unit 'STD,OUT"},
                                  {},
                                  {}}),
    [](const auto& info) { return vuk::testing::indexed_name(info.param.list, info.index); });

// Two unconnected channel units both write to standard output, where the order of the
// records shows the order of the channels. A "+" line tells the units apart: the console
// keeps its "+", the report replaces it by a blank.
TEST_F(RouterTest, ChannelsAreWrittenInListOrder) {
  VUKSCREEN.console = 1;
  OPTUIO.std_unit = 60;
  OPTUIO.out_unit = 61;
  const std::vector<std::string> on_std = {rec(" one"), rec("+ two"), rec(" three")};
  const std::vector<std::string> on_out = {rec(" one"), rec("  two"), rec(" three")};
  const auto routed = [](const char* list) {
    ::testing::internal::CaptureStdout();
    vuk::send_message(list, {" one", "+ two", " three"});
    vuk::fortran::flush_all();
    std::vector<std::string> lines;
    std::string text = ::testing::internal::GetCapturedStdout();
    for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1))
      lines.push_back(text.substr(0, end));
    return lines;
  };
  EXPECT_EQ(routed("STD,OUT"), concat(on_std, on_out));
  EXPECT_EQ(routed("std,out"), concat(on_std, on_out));
  EXPECT_EQ(routed("OUT,STD"), concat(on_out, on_std));
  // An unknown word: its line on STD, then on OUT, then the message on STD.
  const std::string error = "Error in Logical Unit XYZ";
  EXPECT_EQ(routed("xyz,OUT"), concat(concat({error, error}, on_std), on_out));
}

// ---------------------------------------------------------------------------------------
// Which lines are written

TEST_F(RouterTest, BlankLineIsWrittenAndFreeLinesAfterTheLastAreNot) {
  vuk::message_line(1, " one");
  vuk::message_line(2, "");
  vuk::message_line(3, " three");
  vuk::route_message("STD");
  EXPECT_EQ(records(kStd), (std::vector<std::string>{rec(" one"), rec(""), rec(" three")}));
}

TEST_F(RouterTest, OnlyColumnsOneToEightyAreWritten) {
  vuk::message_line(1, std::string(79, 'a') + "bXYZ");
  vuk::route_message("OUT");
  EXPECT_EQ(records(kOut), (std::vector<std::string>{std::string(79, 'a') + "b"}));
}

TEST_F(RouterTest, FullOrEmptyBufferShowsLineOneOnly) {
  for (int n = 1; n <= kMessageLines; ++n) vuk::message_line(n, " line " + std::to_string(n));
  vuk::route_message("OUT");
  EXPECT_EQ(records(kOut), (std::vector<std::string>{rec(" line 1")}));

  vuk::route_message("OUT");  // nothing in use: the free-line mark itself
  EXPECT_EQ(records(kOut).back(), "\b" + std::string(79, ' '));
  EXPECT_EQ(records(kOut).size(), 2u);
}

TEST_F(RouterTest, NeverClearedLinesCountAsInUse) {
  // A caller's own array of NUL lines, as the shared buffer is before its first clearing.
  std::array<char, 5 * 132> lines{};
  const i64 n = 5;
  VUK_WRITE("OUT", lines.data(), &n, 3, 132);
  EXPECT_EQ(records(kOut), (std::vector<std::string>{std::string(80, '\0')}));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(lines[i * 132], '\b');
    EXPECT_EQ(std::string(lines.data() + i * 132 + 1, 131), std::string(131, ' '));
  }
}

// A program's first message, before anything has cleared the shared buffer: the child runs
// in a fresh process, so the buffer is as the program starts with it.
TEST(RouterFreshProcess, SharedBufferStartsFree) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(buffer_is_free() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(RouterTest, OutputSwitchOffWritesNothingButFreesAllLines) {
  VUKPM3.print_frequency = 0;
  for (int n = 1; n <= kMessageLines; ++n) vuk::message_line(n, " text");
  vuk::route_message("STD,OUT");
  EXPECT_TRUE(records(kStd).empty());
  EXPECT_TRUE(records(kOut).empty());
  EXPECT_TRUE(buffer_is_free());
  // Any other value, negative included, leaves the router on.
  VUKPM3.print_frequency = -1;
  vuk::send_message("OUT", {" back"});
  EXPECT_EQ(records(kOut), (std::vector<std::string>{rec(" back")}));
}

TEST_F(RouterTest, BadArraysNeverCrash) {
  // No lines at all: nothing written, nothing touched.
  std::array<char, 132> line;
  line.fill('x');
  for (const i64 n : {i64{0}, i64{-3}}) VUK_WRITE("STD,OUT", line.data(), &n, 7, 132);
  EXPECT_EQ(line[0], 'x');
  EXPECT_TRUE(records(kStd).empty());
  EXPECT_TRUE(records(kOut).empty());
  // Lines shorter than 80 columns: the missing columns are blanks.
  std::string shorts = "*abc" + std::string(6, ' ') + " defghijkl";
  const i64 two = 2;
  VUK_WRITE("OUT", shorts.data(), &two, 3, 10);
  EXPECT_EQ(records(kOut), (std::vector<std::string>{rec("*abc")}));
  EXPECT_EQ(shorts, "\b" + std::string(9, ' ') + "\b" + std::string(9, ' '));
  // Lines of no columns: nothing is read or written, and the text beyond them is left alone.
  shorts = "*abc" + std::string(6, ' ') + " defghijkl";
  const std::string before = shorts;
  VUK_WRITE("OUT", shorts.data(), &two, 3, 0);
  EXPECT_EQ(records(kOut), (std::vector<std::string>{rec("*abc")}));
  EXPECT_TRUE(records(kStd).empty());
  EXPECT_EQ(shorts, before);
}

// A table's block of fixed-length records reaches every channel as the message of the same
// lines would, whichever way the router takes it: rows as they stand, rows with a control
// character or the free-line mark, lines already waiting in the shared buffer, a host's
// console, and channel lists with an unknown word, a repeated unit or an early end.
TEST_F(RouterTest, RecordBlocksRouteAsTheSameMessage) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int waiting_line;  // 0: none
    i64 icmp;
    bool embedded;
    const char* channels = "STD,OUT";
  };
  const std::vector<std::string> plain = {"     1 first row", "",
                                          "    -3 third row" + std::string(70, 'x')};
  const Case cases[] = {{"plain rows", plain, 0, 12, false},
                        {"a starred row", {"     1 row", "****** overflow"}, 0, 1, false},
                        {"a plus row", {"     1 row", "+ over", "     3 row"}, 0, 12, false},
                        {"a free-line mark", {"     1 row", "\b   text", "\b"}, 0, 12, false},
                        {"a line waiting", plain, 6, 12, false},
                        {"embedded", plain, 0, 12, true},
                        {"an unknown channel", plain, 0, 12, false, "STD,NOPE,OUT"},
                        {"a repeated unit", plain, 0, 12, false, "OUT,OUT"},
                        {"an early end", plain, 0, 12, false, "OUT,INIT,STD"}};
  for (const Case& c : cases) {
    VUK_OPTMCH.computer_type = c.icmp;
    VUKEXE.embedded = c.embedded ? vuk::kTrue : vuk::kFalse;
    std::string block;
    for (const std::string& row : c.rows) {
      block += row.substr(0, kRoutedWidth) +
               std::string(kRoutedWidth - std::min<std::size_t>(row.size(), kRoutedWidth), ' ');
      block += '\n';
    }
    const auto routed = [&](const auto& send) {
      const std::size_t on_std = records(kStd).size(), on_out = records(kOut).size(),
                        on_host = host().size();
      if (c.waiting_line > 0) vuk::message_line(c.waiting_line, " waiting");
      send();
      EXPECT_TRUE(buffer_is_free()) << c.what;
      const auto after = [](const std::vector<std::string>& v, std::size_t from) {
        return std::vector<std::string>(v.begin() + static_cast<std::ptrdiff_t>(from), v.end());
      };
      return std::vector<std::vector<std::string>>{
          after(records(kStd), on_std), after(records(kOut), on_out), after(host(), on_host)};
    };
    const auto by_records = routed([&] { vuk::route_records(c.channels, block); });
    const auto by_message = routed([&] {
      for (std::size_t k = 0; k < c.rows.size(); ++k)
        vuk::message_line(static_cast<int>(k + 1), c.rows[k]);
      vuk::route_message(c.channels);
    });
    EXPECT_FALSE(by_message[1].empty()) << c.what;
    EXPECT_EQ(by_records, by_message) << c.what;
  }
}

// ---------------------------------------------------------------------------------------
// Control column on units

struct ControlCase {
  const char* line;
  i64 scr;
  i64 icmp;
  std::vector<std::string> on_std;
  std::vector<std::string> on_out;
};

void PrintTo(const ControlCase& c, std::ostream* os) {
  *os << vuk::testing::param_text(c.line) << " scr " << c.scr << " icmp " << c.icmp;
}

class ControlColumn : public RouterTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlColumn, ShapesTheRecord) {
  const ControlCase& c = GetParam();
  VUKSCREEN.console = c.scr;
  VUK_OPTMCH.computer_type = c.icmp;
  vuk::send_message("STD,OUT", {c.line});
  EXPECT_EQ(records(kStd), c.on_std) << c.line << " scr " << c.scr << " icmp " << c.icmp;
  EXPECT_EQ(records(kOut), c.on_out) << c.line << " scr " << c.scr << " icmp " << c.icmp;
}

INSTANTIATE_TEST_SUITE_P(
    Router, ControlColumn,
    ::testing::Values(
        // "+": kept on the console when it may overwrite, otherwise replaced by a blank.
        ControlCase{"+ 12 iterations", 1, 12, {rec("+ 12 iterations")}, {rec("  12 iterations")}},
        ControlCase{"+ 12 iterations", 1, 9, {rec("  12 iterations")}, {rec("  12 iterations")}},
        ControlCase{"+ 12 iterations", 1, 13, {rec("  12 iterations")}, {rec("  12 iterations")}},
        ControlCase{"+ 12 iterations", 0, 12, {rec("  12 iterations")}, {rec("  12 iterations")}},
        // With the console switch off a "+" line without a blank column 2 is dropped there.
        ControlCase{"+12 iterations", 0, 12, {}, {rec(" 12 iterations")}},
        // "*": the first character belongs to the text; shifted on the console on code 1.
        ControlCase{"*Star", 1, 12, {rec("*Star")}, {rec("*Star")}},
        ControlCase{"*Star", 1, 1, {" " + rec("*Star")}, {rec("*Star")}},
        // Any other control character is written as it stands.
        ControlCase{"1Page", 1, 1, {rec("1Page")}, {rec("1Page")}}),
    [](const auto& info) { return vuk::testing::indexed_name(info.param.line, info.index); });

// ---------------------------------------------------------------------------------------
// Embedded in a host

class HostRouterTest : public RouterTest {
 protected:
  void SetUp() override {
    RouterTest::SetUp();
    VUKEXE.embedded = vuk::kTrue;
  }
};

TEST_F(HostRouterTest, ConsoleLinesGoToTheHostWithTheirLineEnds) {
  vuk::send_message("STD,OUT", {" plain", "*star", "+ progress"});
  EXPECT_EQ(host(),
            (std::vector<std::string>{vuk::fpad("plain", 79) + "\n", vuk::fpad("*star", 80) + "\n",
                                      vuk::fpad(" progress", 79) + "\r"}));
  EXPECT_TRUE(records(kStd).empty());
  EXPECT_EQ(records(kOut),
            (std::vector<std::string>{rec(" plain"), rec("*star"), rec("  progress")}));
}

TEST_F(HostRouterTest, ProgressLineEndsFollowTheSwitches) {
  struct Case {
    i64 scr, zke;
    const char* line;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {1, 1, "+ p", {vuk::fpad(" p", 79) + "\n"}},
      {0, 0, "+ p", {vuk::fpad(" p", 79) + "\n"}},
      {0, 0, "+p", {}},
  };
  for (const Case& c : cases) {
    vuk::hostutil::clear_host_messages();
    VUKSCREEN.console = c.scr;
    VUKZKE.flag = c.zke;
    vuk::send_message("STD", {c.line});
    EXPECT_EQ(host(), c.expected) << c.line << " scr " << c.scr << " zke " << c.zke;
  }
}

TEST_F(HostRouterTest, UnknownWordGivesTheWarningBox) {
  vuk::send_message("CONSOLE", {" text"});
  const std::string rule = "\n+------------------------------------+";
  EXPECT_EQ(host(), (std::vector<std::string>{rule, "\n WARNING: Error in unit specification",
                                              "\n          Default output is standard", rule,
                                              vuk::fpad("text", 79) + "\n"}));
  EXPECT_TRUE(records(kStd).empty());
  EXPECT_TRUE(records(kOut).empty());
}

// ---------------------------------------------------------------------------------------
// Wide lines

// VUK_WRITESZ keeps the option values of its first call: this one test sets them all.
TEST_F(HostRouterTest, WideLinesUseTheGivenWidth) {
  VUKSCREEN.console = 1;
  std::string wide = "+" + std::string(84, 'w') + "END";
  vuk::message_line(1, wide);
  vuk::message_line(2, " short");
  const i64 nlines = kMessageLines;
  const i64 width = 88;
  VUK_WRITESZ("STD,OUT", &VUK_WRITECMN.line[0][0], &nlines, &width, 7, kMessageWidth);
  EXPECT_EQ(host(), (std::vector<std::string>{std::string(84, 'w') + "END\r",
                                              vuk::fpad("short", 87) + "\n"}));
  // On a unit the item fills an 80-column field: a "+" line shows columns 2 to 81.
  EXPECT_EQ(records(kOut),
            (std::vector<std::string>{std::string(80, 'w'), vuk::fpad(" short", 80)}));
  EXPECT_TRUE(buffer_is_free());

  // A width below 80 right-aligns the item; the output switch does not apply.
  VUKPM3.print_frequency = 0;
  vuk::message_line(1, " narrow");
  const i64 narrow = 10;
  VUK_WRITESZ("OUT", &VUK_WRITECMN.line[0][0], &nlines, &narrow, 3, kMessageWidth);
  EXPECT_EQ(records(kOut).back(), std::string(70, ' ') + " narrow   ");
  // Width 1: the host gets the line end alone.
  vuk::hostutil::clear_host_messages();
  vuk::message_line(1, " x");
  const i64 one = 1;
  VUK_WRITESZ("STD", &VUK_WRITECMN.line[0][0], &nlines, &one, 3, kMessageWidth);
  EXPECT_EQ(host(), (std::vector<std::string>{"\n"}));
  // A width past the declared line length ends with the line.
  vuk::hostutil::clear_host_messages();
  vuk::message_line(1, " x");
  const i64 huge = i64{1} << 60;
  VUK_WRITESZ("STD", &VUK_WRITECMN.line[0][0], &nlines, &huge, 3, kMessageWidth);
  EXPECT_EQ(host(), (std::vector<std::string>{vuk::fpad("x", kMessageWidth - 1) + "\n"}));
}

}  // namespace
