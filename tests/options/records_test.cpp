// The option records seen as a host sees them: raw bytes at fixed offsets of the exported
// records, after the built-in defaults are set.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_records.h"
#include "lookup/option_lookup.h"
#include "options/option_records.h"
#include "platform/hostutil/traz_fles.h"
#include "platform/sparse/vukprt.h"
#include "reports/report_records.h"
#include "sqp/sqp_records.h"
#include "tools/command_line.h"

namespace {

// Byte offset of word n, counted from 1.
constexpr std::size_t W(int n) {
  return static_cast<std::size_t>(n - 1) * 8;
}

struct Word {
  const char* record;
  void* base;
  std::size_t offset;
  bool real;
  std::int64_t i;
  double d;
};

Word I(const char* record, void* base, std::size_t offset, std::int64_t v) {
  return {record, base, offset, false, v, 0.0};
}
Word R(const char* record, void* base, std::size_t offset, double v) {
  return {record, base, offset, true, 0, v};
}

std::int64_t int_at(const void* base, std::size_t offset) {
  std::int64_t v;
  std::memcpy(&v, static_cast<const char*>(base) + offset, sizeof v);
  return v;
}
double real_at(const void* base, std::size_t offset) {
  double v;
  std::memcpy(&v, static_cast<const char*>(base) + offset, sizeof v);
  return v;
}
void scribble(void* base, std::size_t offset, std::size_t n = 8) {
  std::memset(static_cast<char*>(base) + offset, 0xA5, n);
}

// Every word the defaults set, at the byte offset a host addresses it by.
std::vector<Word> default_words() {
  std::vector<Word> t = {
      R("OPTPRM", &OPTPRM, W(1), 1.0E-20),
      R("OPTPRM", &OPTPRM, W(2), 1.0E-10),
      R("OPTPRM", &OPTPRM, W(3), 1.0E+6),
      R("OPTPRM", &OPTPRM, W(4), 0.0),
      R("OPTPRM", &OPTPRM, W(5), 1.0),
      I("OPTPM2", &OPTPM2, W(1), 0),
      I("OPTPM2", &OPTPM2, W(2), 1),
      I("OPTPM2", &OPTPM2, W(3), 1),
      R("VUKPM3", &VUKPM3, W(1), 1.0E-6),
      R("VUKPM3", &VUKPM3, W(2), 1.0E-10),
      I("VUKPM3", &VUKPM3, W(3), 10),
      I("VUKPM3", &VUKPM3, W(4), 20),
      I("VUKPM3", &VUKPM3, W(7), 0),
      I("VUKPM3", &VUKPM3, W(8), 50),
      I("VUKPM3", &VUKPM3, W(9), -1),
      I("VUKPM3", &VUKPM3, W(10), 2),
      I("OPTPM4", &OPTPM4, W(1), 0),
      I("OPTPM4", &OPTPM4, W(2), 1000),
      R("OPTPM4", &OPTPM4, W(3), 1.0E+15),
      I("OPTPM5", &OPTPM5, W(1), 50),
      I("OPTPM5", &OPTPM5, W(2), 1),
      R("OPTPM5", &OPTPM5, W(3), 1.0E-6),
      R("OPTPM5", &OPTPM5, W(4), 1.0E-6),
      R("OPTPM5", &OPTPM5, W(5), 1.0E-6),
      R("OPTPM5", &OPTPM5, W(6), 1.0E+20),
      I("OPTPM6", &OPTPM6, W(1), 1),
      I("OPTPM6", &OPTPM6, W(2), 1),
      I("OPTPM6", &OPTPM6, W(3), 0),
      R("VUKPM7", &VUKPM7, W(1), 1.0E-10),
      R("VUKPM7", &VUKPM7, W(2), 10.0),
      I("VUKPM7", &VUKPM7, W(3), 0),
      I("VUKPM7", &VUKPM7, W(4), 2),
      I("VUKPM7", &VUKPM7, W(5), 20),
      I("VUKPM7", &VUKPM7, W(6), 1),
      I("OPTPM8", &OPTPM8, W(1), 1),
      I("OPTPM8", &OPTPM8, W(2), 1),
      I("OPTPM9", &OPTPM9, W(1), 1),
      R("OPTP11", &OPTP11, W(1), 0.0),
      R("OPTP11", &OPTP11, W(2), 0.0),
      R("OPTP11", &OPTP11, W(3), 0.0),
      I("OPTP11", &OPTP11, W(4), 0),
      I("OPTP11", &OPTP11, W(5), 0),
      R("VUKP12", &VUKP12, W(1), 0.1),
      I("VUKP12", &VUKP12, W(2), 0),
      I("VUKP12", &VUKP12, W(3), 0),
      I("VUKP12", &VUKP12, W(4), 10),
      I("VUKLS", &VUKLS, W(1), 3),
      R("VUKP14", &VUKP14, W(1), 1.0),
      R("VUKHSL", &VUKHSL, W(2), 0.7),
      R("VUKHSL", &VUKHSL, W(3), 0.1),
      R("VUKHSL", &VUKHSL, W(4), 0.0),
      R("VUKHSL", &VUKHSL, W(5), 0.1),
      I("VUKHSL", &VUKHSL, W(6), 0),
      I("VUKHSL", &VUKHSL, W(7), 1),
      I("VUKHSL", &VUKHSL, W(8), 15),
      I("VUKHSL", &VUKHSL, W(9), 6),
      I("VUKHSL", &VUKHSL, W(10), 0),
      I("VUKHSL", &VUKHSL, W(11), 2),
      I("VUKHSL", &VUKHSL, W(12), 2),
      I("VUKHSL", &VUKHSL, W(13), 1),
      I("VUKHSL", &VUKHSL, W(14), 1),
      I("VUKSCREEN", &VUKSCREEN, W(3), 1),
      R("VUKSCREEN", &VUKSCREEN, W(5), 1.0E-12),
      I("VUKSCREEN", &VUKSCREEN, W(6), 0),
      I("VUKSCREEN", &VUKSCREEN, W(7), 0),
      I("VUKSCREEN", &VUKSCREEN, W(8), 0),
      I("VUKSCREEN", &VUKSCREEN, W(9), 0),
      I("VUKSCREEN", &VUKSCREEN, W(10), 5),
      I("VUKSCREEN", &VUKSCREEN, W(11), 2),
      I("VUKSCREEN", &VUKSCREEN, W(12), 1),
      I("VUKSCREEN", &VUKSCREEN, W(13), 0),
      I("VUKSCREEN", &VUKSCREEN, W(14), 100),
      R("VUKSCREEN", &VUKSCREEN, W(15), 1.0E-6),
      R("VUKSCREEN", &VUKSCREEN, W(16), 1.0E-6),
      R("VUKNLR", &VUKNLR, W(1), 1.0E-8),
      R("VUKNLR", &VUKNLR, W(2), 0.01),
      R("VUKDER", &VUKDER, W(1), 1.0),
      R("VUKBN1", &VUKBN1, W(1), 1.0E+20),
      R("VUKBN1", &VUKBN1, W(2), 0.0),
      I("VUKBN2", &VUKBN2, W(1), 1),

      I("OPTUIO", &OPTUIO, W(1), 70),
      I("OPTUIO", &OPTUIO, W(2), 73),
      I("OPTUIO", &OPTUIO, W(3), 72),
      I("OPTUIO", &OPTUIO, W(4), 71),
      I("OPTLUN", &OPTLUN, W(10), 80),
      I("OPTLUN", &OPTLUN, W(11), 90),
      I("OPTLUN", &OPTLUN, W(12), 91),
      I("OPTLUN", &OPTLUN, W(13), 92),
      I("OPTLUN", &OPTLUN, W(14), 93),
      I("VUK_OPTMCH", &VUK_OPTMCH, W(1), 12),
      I("VUK_OPTMCH", &VUK_OPTMCH, W(2), 7),
      I("VUK_OPTMCH", &VUK_OPTMCH, W(3), 13),
      I("OPTCHR", &OPTCHR, W(1), 40),
      I("OPTCHR", &OPTCHR, W(2), 30),
      I("OPTCHR", &OPTCHR, W(3), 43),
      I("VUKQLM", &VUKQLM, W(1), 0),
      I("VUKZKE", &VUKZKE, W(1), 0),
      I("VUKSEL", &VUKSEL, W(1), 3),
      I("VUKSEL", &VUKSEL, W(2), 2),
      I("OPTRPT", &OPTRPT, W(1), 1),
      I("VUKMVT", &VUKMVT, W(1), 0),
      I("VUKDBG", &VUKDBG, W(1), 1),
      R("VUKXSM", &VUKXSM, W(1), 1.0E-30),
      I("VUKSP1", &VUKSP1, W(1), 100),
      R("OPTSPS", &OPTSPS, W(1), 0.1),
      R("OPTSPS", &OPTSPS, W(2), 1.0E-12),
      R("OPTSPS", &OPTSPS, W(3), 1.0E-4),
      R("OPTSPS", &OPTSPS, W(4), 1.0E-4),
      I("VUKINC", &VUKINC, W(1), 0),
      I("VUK_CLS", &VUK_CLS, W(1), -1),
      I("VUK_CLS", &VUK_CLS, W(2), 0),
      I("VUKAWS", &VUKAWS, W(1), 500000),
      R("VUKSQI", &VUKSQI, W(1), 0.0),
      R("VUKSQI", &VUKSQI, W(2), 1.0E+37),
      I("VUKSQI", &VUKSQI, W(3), 1),
      I("VUKPBD", &VUKPBD, W(1), 0),
      I("VUKMAI", &VUKMAI, W(1), -1),
      I("VUK_VUKOB1", &VUK_VUKOB1, W(1), 1),
      I("VUK_VUKOB1", &VUK_VUKOB1, W(2), 1),
      I("VUK_VUKOB1", &VUK_VUKOB1, W(3), 0),
      I("VUK_VUKOB1", &VUK_VUKOB1, W(5), 1),
      I("VUK_VUKOB1", &VUK_VUKOB1, W(6), 1),
      I("VUK_VUKOB1", &VUK_VUKOB1, W(7), 0),

      I("VUKPRT", &VUKPRT, W(1), 0),
      I("VUKPRT", &VUKPRT, W(2), 0),
      I("VUKPRT", &VUKPRT, W(3), 1),
      R("VUKPRT", &VUKPRT, W(5), 2.0),
      I("VUKPRT", &VUKPRT, W(7), 0),

      // The path length word follows the 255 path characters without alignment.
      I("OPTFIL", &OPTFIL, 255, 2),
  };
  for (int k = 1; k <= 9; ++k) t.push_back(I("OPTLUN", &OPTLUN, W(k), 80 + k));
  for (int k = 2; k <= 11; ++k) t.push_back(I("VUKDBG", &VUKDBG, W(k), 0));
  return t;
}

std::string text_at(const void* base, std::size_t offset, std::size_t n) {
  return std::string(static_cast<const char*>(base) + offset, n);
}

TEST(OptionDefaults, EveryWordHoldsItsDefaultAtItsOffsetEvenAfterOtherValues) {
  const std::vector<Word> table = default_words();
  // Values written by option files or a host in between must all be replaced.
  for (const Word& w : table) scribble(w.base, w.offset);
  VUK_SETDEF();
  for (const Word& w : table) {
    SCOPED_TRACE(std::string(w.record) + " byte " + std::to_string(w.offset));
    if (w.real)
      EXPECT_EQ(real_at(w.base, w.offset), w.d);
    else
      EXPECT_EQ(int_at(w.base, w.offset), w.i);
  }
}

TEST(OptionDefaults, NameFieldsAreBlankPaddedFixedWidthTexts) {
  std::memset(&OPTMTH, 'x', sizeof OPTMTH);
  std::memset(&VUK_OPSYS1, 'x', sizeof VUK_OPSYS1);
  VUK_SETDEF();
  EXPECT_EQ(text_at(&OPTMTH, 0, 36), "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC");
  EXPECT_EQ(text_at(&VUK_OPSYS1, 0, 28), "VMS UNIXDOS OS2 CMS MVS WNT ");
}

TEST(OptionDefaults, ProblemPathBecomesBlankWithLengthTwo) {
  std::memset(OPTFIL.path, 'P', sizeof OPTFIL.path);
  OPTFIL.length = 256;
  VUK_SETDEF();
  EXPECT_EQ(text_at(&OPTFIL, 0, 255), std::string(255, ' '));
  EXPECT_EQ(int_at(&OPTFIL, 255), 2);
}

// Words that start at zero and are written later: the defaults must leave them alone, as
// they must leave alone every record they do not own.
TEST(OptionDefaults, WordsFilledLaterSurviveTheDefaults) {
  struct Marked {
    const char* record;
    void* base;
    std::size_t offset;
    std::size_t bytes;
  };
  const Marked marked[] = {
      {"VUKPM3 word 5", &VUKPM3, W(5), 8},
      {"VUKPM3 word 6", &VUKPM3, W(6), 8},
      {"VUKSCREEN word 1", &VUKSCREEN, W(1), 8},
      {"VUKSCREEN word 2", &VUKSCREEN, W(2), 8},
      {"VUKSCREEN word 4", &VUKSCREEN, W(4), 8},
      {"VUKHSL word 1", &VUKHSL, W(1), 8},
      {"VUK_VUKOB1 word 4", &VUK_VUKOB1, W(4), 8},
      {"VUKPBD words 2-92", &VUKPBD, W(2), 91 * 8},
      {"VUKMAI model flags", &VUKMAI, W(2), kMaxUnits},
      {"VUKPRT word 4", &VUKPRT, W(4), 8},
      {"VUKPRT word 6", &VUKPRT, W(6), 8},
      {"VUKPRT word 8", &VUKPRT, W(8), 8},
      {"VUKPML", &VUKPML, 0, sizeof VUKPML},
      {"OPTUSR", &OPTUSR, 0, sizeof OPTUSR},
      {"VUKCVG", &VUKCVG, 0, sizeof VUKCVG},
      {"TRAZ_FLES", &TRAZ_FLES, 0, sizeof TRAZ_FLES},
  };
  for (const Marked& m : marked) scribble(m.base, m.offset, m.bytes);
  VUK_SETDEF();
  const std::string expected_pattern(91 * 8 > kMaxUnits ? 91 * 8 : kMaxUnits, '\xA5');
  for (const Marked& m : marked) {
    SCOPED_TRACE(m.record);
    EXPECT_EQ(text_at(m.base, m.offset, m.bytes), expected_pattern.substr(0, m.bytes));
  }
}

TEST(OptionDefaults, ModelActivityFlagsAreNotReset) {
  std::memset(VUKMAI.inactive, ' ', sizeof VUKMAI.inactive);
  VUKMAI.inactive[0] = '*';
  VUKMAI.inactive[kMaxUnits - 1] = '*';
  VUKMAI.work_term = 7;
  VUK_SETDEF();
  EXPECT_EQ(VUKMAI.work_term, -1);
  EXPECT_EQ(VUKMAI.inactive[0], '*');
  EXPECT_EQ(VUKMAI.inactive[1], ' ');
  EXPECT_EQ(VUKMAI.inactive[kMaxUnits - 1], '*');
}

// The records of the report stage and the command line, which other parts fill: the lookups
// find each word where a host or those parts put it.
TEST(RecordLayout, ReportStageAndCommandLineWordsAreWhereTheLookupsReadThem) {
  const std::int64_t stage = -3;
  std::memcpy(reinterpret_cast<char*>(&VUKINF) + W(1), &stage, sizeof stage);
  EXPECT_EQ(VUK_INT("INFO", 4), -3);

  const char* keys[] = {"SIL", "PBLD", "NOCL"};
  for (int n = 1; n <= 3; ++n) {
    const std::int64_t on = 10 + n;
    std::memcpy(reinterpret_cast<char*>(&VUK_ARGI) + W(n), &on, sizeof on);
    EXPECT_EQ(VUK_INT(keys[n - 1], 4), on) << keys[n - 1];
  }

  // Field 1 is the 60-character program name, field 2 the 40-character plant name after it.
  std::memset(&VUK_ARGC, 'P', 60);
  std::memcpy(reinterpret_cast<char*>(&VUK_ARGC) + 60, std::string(40, 'N').data(), 40);
  std::string plant(50, '#');
  VUK_CHAR(plant.data(), plant.size(), "PLTA", 4);
  EXPECT_EQ(plant, std::string(40, 'N') + std::string(10, ' '));

  VUKINF = {};
  VUK_ARGI = {};
  VUK_ARGC = {};
}

}  // namespace
