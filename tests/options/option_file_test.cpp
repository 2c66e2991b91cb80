// The option file reader: passes and case qualifiers, the per-case slots and their
// post-processing, missing files, both file forms, messages, list values over several lines
// and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/vuk_datafiles.h"
#include "option_file_fixture.h"
#include "options/option_file_records.h"
#include "platform/hostutil/hekhis_write.h"
#include "platform/sparse/vukprt.h"
#include "runtime/field_parsers.h"

namespace vuk::testing {
namespace {

using options::integer_slot;
using options::real_slot;

std::vector<i64> integer_slots(int k) {
  return {integer_slot(1, k), integer_slot(2, k), integer_slot(3, k), integer_slot(4, k)};
}

// ---- Iteration limits and Hessian memory over the cases, in either line order ------------

class IterationLineOrder : public OptionFileTest,
                           public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(IterationLineOrder, UnqualifiedSetsLiveWordAndQualifiedOnlyItsCase) {
  EXPECT_EQ(read_ini(GetParam()), 0);
  EXPECT_EQ(VUKPM3.max_iterations, 60);
  EXPECT_EQ(integer_slots(1), (std::vector<i64>{60, 80, 60, 60}));
  EXPECT_EQ(VUKPM3.sqp_updates, 5);
  EXPECT_EQ(integer_slots(11), (std::vector<i64>{5, 5, 5, 30}));
  EXPECT_EQ(VUKPM3.max_sqp_updates, 30);
  EXPECT_TRUE(console().empty());
}

INSTANTIATE_TEST_SUITE_P(
    BothOrders, IterationLineOrder,
    ::testing::Values(std::vector<std::string>{"Maximum Iterations = 60", "MAX ITER (OPT) = 80",
                                               "SQP Hessian Updates = 5",
                                               "SQP HESS UPDA (SIM) = 30"},
                      std::vector<std::string>{"SQP HESS UPDA (SIM) = 30", "max iter (opt) = 80",
                                               "SQP Hessian Updates = 5",
                                               "Maximum Iterations = 60"}),
    [](const auto& info) {
      return std::string(info.index == 0 ? "IterationsFirst" : "HessianMemoryFirst");
    });

TEST_F(OptionFileTest, QualifierSelectsCaseByItsFirstThreeLetters) {
  const struct {
    const char* qualifier;
    int case_no;
  } cases[] = {{"RECONCILE", 1}, {"Rec", 1},       {"RECXYZ", 1},
               {" opt", 2},      {"Parameter", 3}, {"SIMULATE", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qualifier);
    EXPECT_EQ(read_ini({std::string("MIN ITER (") + c.qualifier + ") = 9"}), 0);
    EXPECT_EQ(integer_slot(c.case_no, 28), 9);
    EXPECT_EQ(VUKPM3.min_iterations, 0);
    integer_slot(c.case_no, 28) = 0;
  }
}

// ---- Messages ----------------------------------------------------------------------------

TEST_F(OptionFileTest, InvalidKeywordIsReportedWithLineAndFieldAndCounted) {
  EXPECT_EQ(read_ini({"! options", "", "MA ITER = 5", "MAX ITER = 40"}), 1);
  const std::string field = "MA ITER = 5" + std::string(69, ' ');
  const std::vector<std::string> expected = {
      "", "               +---------------------- ERROR ----------------------+",
      "", "                 Error reading file \"vuk.ini\".",
      "", "                 Invalid keywords identified on line      3",
      "", std::string(frtrim(fpad("                 in field \"" + field + "\"", 80))),
      "", "                 Action : Check the VUK manual for valid keywords.",
      "", "               +---------------------------------------------------+"};
  EXPECT_EQ(console(), expected);
  EXPECT_EQ(VUKPM3.max_iterations, 40);
}

TEST_F(OptionFileTest, BadQualifierGivesParenthesisMessageAndChangesNothing) {
  EXPECT_EQ(read_ini({"MAX ITER = 60", "", "", "MAX ITER (RE) = 80"}), 1);
  const std::vector<std::string> lines = console();
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[3], "                 Error reading file \"vuk.ini\".");
  EXPECT_EQ(lines[5], "                 Invalid parenthesis data identified on line      4");
  EXPECT_EQ(lines[7].substr(0, 45), "                 in field \"MAX ITER (RE) = 80");
  EXPECT_EQ(lines[9], "                 Action : Check the VUK manual for valid keyword data.");
  EXPECT_EQ(integer_slots(1), (std::vector<i64>{60, 60, 60, 60}));
}

TEST_F(OptionFileTest, InvalidReadOptionIsReportedAndCounted) {
  i64 option = 3, nerr = 4;
  VUK_INIFIL(" ", "vuk", " ", nullptr, &option, &nerr, 1, 3, 1);
  EXPECT_EQ(nerr, 5);
  const std::vector<std::string> expected = {
      "",
      "               +---------------------- ERROR ----------------------+",
      "",
      "                 Invalid read option specified in VUK_INIFIL.",
      "                 Valid options are 0=WRITE, 1=READ ZEZ, 2=READ INI.",
      "",
      "               +---------------------------------------------------+"};
  EXPECT_EQ(console(), expected);
}

TEST_F(OptionFileTest, OldPositionalFileIsNotedAfterItsEighthLine) {
  // Embedded, the pause returns at once and console lines go to the host.
  write_ini({"a = 1", "b = 1", "c = 1", "d = 1", "e = 1", "f = 1", "g = 1", "IPRINT = 1"});
  hostutil::clear_host_messages();
  VUKEXE.embedded = kTrue;
  EXPECT_EQ(read(), 8);  // the warning itself is not counted
  VUKEXE.embedded = kFalse;
  std::vector<std::string> host;
  for (const std::string& m : hostutil::host_messages()) host.emplace_back(frtrim(m));
  const std::vector<std::string> warning = {
      "              +-------------------- WARNING ----------------------+",
      "",
      "                Error reading file \"vuk.ini\".",
      "",
      "                File appears to be old ZEZ file format.",
      "                Note: additional errors will follow.",
      "",
      "                Action : 1.  Delete file with old ZEZ file format, or",
      "                         2.  Set \"ZEZ Version = 1\" in vuk.ini.",
      "",
      "              +---------------------------------------------------+"};
  ASSERT_GE(host.size(), warning.size());
  EXPECT_EQ(std::vector<std::string>(host.end() - static_cast<std::ptrdiff_t>(warning.size()),
                                     host.end()),
            warning);
  hostutil::clear_host_messages();
}

TEST_F(OptionFileTest, KeywordLineReaderSkipsBlankAndCommentLines) {
  write_file("lines.txt", {"", "  ! note", "  max iter (Opt) = 'Ab' ! x", "no equal sign"});
  fortran::OpenSpec spec;
  spec.file = (dir_ / "lines.txt").string();
  spec.status = fortran::Status::Old;
  ASSERT_EQ(fortran::open(kFileUnit, spec), fortran::kOk);
  const i64 unit = kFileUnit, maxw = 3;
  char words[3][6];
  char line[80];
  i64 ieof = 0, vstart, vend, qstart, qend, istart, fend, lend, nline = 0, nerr = 0;
  auto next = [&] {
    VUK_KEYWORD(&unit, &maxw, &words[0][0], &ieof, line, &vstart, &vend, &qstart, &qend, &istart,
                &fend, &lend, &nline, &nerr, 6, 80);
  };
  next();
  EXPECT_EQ(ieof, kFalse);
  EXPECT_EQ(nline, 3);
  EXPECT_EQ(frtrim(fview(line, 80)), "MAX ITER (OPT) = 'Ab' ! X");
  EXPECT_EQ(std::string(words[0], 6), "MAX   ");
  EXPECT_EQ(std::string(words[1], 6), "ITER  ");
  EXPECT_EQ(std::string(words[2], 6), "      ");
  EXPECT_EQ(std::string(line + qstart - 1, qend - qstart + 1), "OPT");
  EXPECT_EQ(std::string(line + vstart - 1, vend - vstart + 1), "Ab");
  EXPECT_EQ(istart, 1);
  EXPECT_EQ(lend, 22);
  EXPECT_EQ(nerr, 0);
  next();  // refused by the field parser: counted, words blank
  EXPECT_EQ(nline, 4);
  EXPECT_EQ(nerr, 1);
  EXPECT_EQ(std::string(words[0], 6), "      ");
  next();
  EXPECT_EQ(ieof, kTrue);
  EXPECT_EQ(nline, 4);
}

// ---- Missing files, first read and post-processing ---------------------------------------

TEST_F(OptionFileTest, MissingFileOutsideHostModeChangesNothing) {
  EXPECT_EQ(read(2), 0);  // first read of the process: the slots are filled
  integer_slot(3, 11) = 99;
  VUKPM3.max_sqp_updates = 7;
  EXPECT_EQ(read(2), 0);
  EXPECT_EQ(read(1, " ", "plant"), -1);
  EXPECT_EQ(VUKPM3.max_sqp_updates, 7);
  EXPECT_EQ(integer_slot(3, 11), 99);
  EXPECT_TRUE(console().empty());
}

TEST_F(OptionFileTest, MissingFileInHostModeStillPostProcesses) {
  EXPECT_EQ(read(2), 0);
  integer_slot(3, 11) = 99;
  integer_slot(2, 12) = 44;
  VUKEXE.embedded = kTrue;
  EXPECT_EQ(read(2), 0);
  EXPECT_EQ(read(1, " ", "plant"), 0);
  VUKEXE.embedded = kFalse;
  EXPECT_EQ(VUKPM3.max_sqp_updates, 99);
  EXPECT_EQ(VUKPM3.max_qp_updates, 44);
}

TEST_F(OptionFileTest, FirstReadCopiesEveryLiveWordIntoEveryCaseOnce) {
  double* const reals[kRealSlots] = {&OPTPM5.residual_tol,
                                     &OPTPM5.objective_tol,
                                     &VUKPM3.deriv_perturbation,
                                     &OPTP11.jacobian_approx_tol,
                                     &VUKPM7.qp_tol,
                                     &OPTPM5.line_search_weight,
                                     &OPTPM4.slack_gradient,
                                     &OPTPM5.trust_radius,
                                     &VUK_MA28HD.drop_tol,
                                     &VUKP12.creep_step,
                                     &OPTP11.lu_growth_tol,
                                     &OPTP11.lu_secant_tol,
                                     &VUKPM7.qp_iteration_factor,
                                     &VUKPRT.analysis_threshold,
                                     &VUKHSL.trust_size,
                                     &VUKSCREEN.micro_tol,
                                     &VUKSCREEN.adv_objective_tol,
                                     &VUKSCREEN.adv_residual_tol};
  i64* const integers[kIntegerSlots] = {&VUKPM3.max_iterations,
                                        &VUKPM3.print_frequency,
                                        nullptr,
                                        &OPTPM2.solution_mode,
                                        &OPTPM2.jacobian_frequency,
                                        &OPTPM4.unstructured_lu,
                                        nullptr,
                                        &OPTPM6.save_ruv,
                                        &OPTPM6.save_jdf,
                                        &VUKPM7.lu_file_mode,
                                        &VUKPM3.sqp_updates,
                                        &VUKPM3.qp_updates,
                                        &OPTPM4.qp_print,
                                        &VUKPM7.qp_diagnostics,
                                        &OPTPM8.variable_scaling,
                                        &OPTPM5.convergence_scaling,
                                        &OPTPM9.search_mode,
                                        &OPTRPT.open_report,
                                        &VUKP12.creep_iterations,
                                        &VUKP12.line_search_count,
                                        &OPTP11.approx_message,
                                        &VUKP12.creep_mode,
                                        &OPTP11.eliminate_small,
                                        &OPTPM8.jacobian_source,
                                        &VUK_VUKRIF.read_case_file,
                                        &VUK_VUKRIF.read_mvu_file,
                                        &VUKPRT.matrix_dump,
                                        &VUKPM3.min_iterations,
                                        &VUKPRT.analysis_strategy,
                                        &VUKPM7.ma48_job,
                                        &VUKHSL.trust_fixed_its,
                                        &VUKHSL.trust_mode,
                                        &VUKSCREEN.save_set_file,
                                        &VUKSCREEN.initial_active_set,
                                        &VUKSCREEN.report_active_set,
                                        &VUKSCREEN.micro_handling,
                                        &VUKSCREEN.micro_max_calls,
                                        &VUKSCREEN.dependency_level,
                                        &VUKHSL.trust_ramp_its,
                                        &VUKSCREEN.adv_conv_mode,
                                        &VUKSCREEN.adv_conv_iterations,
                                        &VUKSCREEN.infeasibility_level};
  // A distinct value in every live word; slots 3 and 7 hold values of their own.
  for (int k = 1; k <= kRealSlots; ++k) *reals[k - 1] = 0.5 + k;
  for (int k = 1; k <= kIntegerSlots; ++k)
    if (integers[k - 1] != nullptr) *integers[k - 1] = 1000 + k;
  for (int n = 1; n <= kSolutionCases; ++n) integer_slot(n, 3) = integer_slot(n, 7) = -n;

  EXPECT_EQ(read(2), 0);  // no file: the copy happens all the same
  for (int n = 1; n <= kSolutionCases; ++n) {
    SCOPED_TRACE(n);
    for (int k = 1; k <= kRealSlots; ++k) EXPECT_EQ(real_slot(n, k), 0.5 + k) << "R " << k;
    for (int k = 1; k <= kIntegerSlots; ++k)
      EXPECT_EQ(integer_slot(n, k), integers[k - 1] ? 1000 + k : -n) << "I " << k;
  }

  // Later reads of the process leave the slots alone.
  VUKPM3.max_iterations = 5;
  OPTPM5.residual_tol = 9.0;
  EXPECT_EQ(read_ini({"PRIN FREQ = 3"}), 0);
  EXPECT_EQ(integer_slots(1), (std::vector<i64>{1001, 1001, 1001, 1001}));
  EXPECT_EQ(real_slot(4, 1), 1.5);
  EXPECT_EQ(integer_slots(2), (std::vector<i64>{3, 3, 3, 3}));
}

TEST_F(OptionFileTest, HessianMaximaComeFromTheLargestCaseSlot) {
  EXPECT_EQ(read_ini({"QP HESS UPDA = 8", "QP HESS UPDA (PAR) = 3", "SQP HESS UPDA (REC) = 12"}),
            0);
  EXPECT_EQ(VUKPM3.qp_updates, 8);
  EXPECT_EQ(VUKPM3.max_qp_updates, 8);
  EXPECT_EQ(integer_slots(12), (std::vector<i64>{8, 8, 3, 8}));
  EXPECT_EQ(VUKPM3.sqp_updates, 10);
  EXPECT_EQ(VUKPM3.max_sqp_updates, 12);
  // A later file that lowers every case lowers the maximum too.
  EXPECT_EQ(read_ini({"SQP HESS UPDA = 2"}), 0);
  EXPECT_EQ(VUKPM3.max_sqp_updates, 2);
}

TEST_F(OptionFileTest, LineSearchSettingsFillSlotTwentyAndLastForTheProcess) {
  VUKP12.line_search_count = 4;
  EXPECT_EQ(read_ini({"LINE SEARCH METHOD (OPT) = AGGRESSIVE", "AGGR LINE SEAR ITER = -7",
                      "LINE SEAR METH (SIM) = Conservative", "CONS LINE SEAR ITER (SIM) = 3"}),
            0);
  EXPECT_EQ(integer_slots(20), (std::vector<i64>{4, 7, 4, -3}));
  EXPECT_EQ(VUKP12.line_search_count, 4);
  // The aggressive count of the earlier file still acts for a case named later.
  EXPECT_EQ(read_ini({"LINE SEAR METH (PAR) = AG"}), 0);
  EXPECT_EQ(integer_slots(20), (std::vector<i64>{4, 7, 7, -3}));
}

// ---- File forms --------------------------------------------------------------------------

TEST_F(OptionFileTest, KeywordPlantFileIsReadByItsOwnName) {
  write_ini({"MAX ITER = 11"});
  write_file("plants/Boiler.zez", {"MAX ITER = 22", "VUK FILE TYPE = BINARY"});
  EXPECT_EQ(read(1, "plants/", "Boiler"), 0);
  EXPECT_EQ(VUKPM3.max_iterations, 22);
  EXPECT_EQ(VUKMVT.file_type, 1);
  EXPECT_EQ(read(2), 0);
  EXPECT_EQ(VUKPM3.max_iterations, 11);
  EXPECT_EQ(read(2, "plants/", "vuk"), 0);  // no such file there
  EXPECT_EQ(VUKPM3.max_iterations, 11);
}

// A plant solver reads vuk.ini, then its ZEZ file, makes the run's case live, and reads vuk.ini
// again: a vuk.ini line without a case wins; one with a case acts only where the ZEZ file
// gives its option no value for that case.
TEST_F(OptionFileTest, PlantSolverReadingOrderDecidesWhichFileWins) {
  const struct {
    std::vector<std::string> ini, zez;
    i64 iterations;
  } rows[] = {
      {{"MAX ITER (REC) = 2"}, {"MAX ITER (REC) = 3"}, 3},
      {{"MAX ITER (REC) = 2"}, {"MAX ITER = 3"}, 3},
      {{"MAX ITER (REC) = 2"}, {"MAX ITER (OPT) = 3"}, 2},
      {{"MAX ITER = 2"}, {"MAX ITER (REC) = 3"}, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.ini[0] + " / " + row.zez[0]);
    fresh_process();
    write_ini(row.ini);
    write_file("plant.zez", row.zez);
    const i64 reconcile = 0;
    EXPECT_EQ(read(2), 0);
    EXPECT_EQ(read(1, " ", "plant"), 0);
    VUK_PPDMAP(&reconcile);
    EXPECT_EQ(read(2), 0);
    EXPECT_EQ(VUKPM3.max_iterations, row.iterations);
  }
}

TEST_F(OptionFileTest, FileIsClosedAfterReading) {
  write_ini({"MAX ITER = 11"});
  EXPECT_EQ(read(), 0);
  EXPECT_FALSE(fortran::inquire_unit(kFileUnit).opened);
}

// ---- Line syntax -------------------------------------------------------------------------

TEST_F(OptionFileTest, CommentsQuotesAndExtraValues) {
  EXPECT_EQ(read_ini({"  ! a comment line", "PML Init File = 'C:\\Data!x\\Init.pml' ! comment",
                      "Max Iter = 70, 90", "Min Iter = 4 ! 5",
                      "Advanced Convergence Objective Tolerance Sixth Word = 0.5"}),
            0);
  EXPECT_EQ(frtrim(fview(VUKPML.file, 80)), "C:\\Data!x\\Init.pml");
  EXPECT_EQ(VUKPM3.max_iterations, 70);
  EXPECT_EQ(VUKPM3.min_iterations, 4);
  EXPECT_EQ(VUKSCREEN.adv_objective_tol, 0.5);  // words after the fifth are not tested
}

TEST_F(OptionFileTest, SecondPassCountsLinesFromTheTop) {
  EXPECT_EQ(read_ini({"! header", "", "MAX ITER (OPT) = 80", "NO SUCH (SIM) = 1"}), 1);
  EXPECT_TRUE(console_has("Invalid keywords identified on line      4"));
}

// Every line goes through the field parser in both passes, so a refused line is reported
// and counted again in the second; a refused line with a qualifier acts only there, where
// its qualifier is checked before its (blank) keyword words.
TEST_F(OptionFileTest, RefusedLinesAreReportedInBothPasses) {
  EXPECT_EQ(
      read_ini({"MAX ITER (OPT) = 80", "garbage", "MAX ITER (XX) = 'abc", "MIN ITER (SIM) = 'abc"}),
      9);
  std::vector<std::string> reports;
  for (const std::string& l : console())
    if (l.find("detected on line") != std::string::npos ||
        l.find("identified on line") != std::string::npos)
      reports.push_back(std::string(ftrim(l)));
  const std::vector<std::string> expected = {"No equal sign detected on line      2",
                                             "Invalid keywords identified on line      2",
                                             "Unbalanced apostrophes detected on line      3",
                                             "Unbalanced apostrophes detected on line      4",
                                             "No equal sign detected on line      2",
                                             "Unbalanced apostrophes detected on line      3",
                                             "Invalid parenthesis data identified on line      3",
                                             "Unbalanced apostrophes detected on line      4",
                                             "Invalid keywords identified on line      4"};
  EXPECT_EQ(reports, expected);
  EXPECT_EQ(integer_slot(2, 1), 80);
  // A refused qualified line alone makes the file read twice.
  EXPECT_EQ(read_ini({"MAX ITER (OPT) = 'abc"}), 3);
}

// A qualified line makes the reader read the file twice; a value continued over several
// lines is read with its own line in that line's pass and passed over in the other.
TEST_F(OptionFileTest, ContinuedValuesAreSkippedWithTheirLineInTheOtherPass) {
  models({"M1", "M2", "M3"});
  VUK_OPTMCH.os_code = 7;
  EXPECT_EQ(
      read_ini({"MAX ITER (OPT) = 80", "SET DIRS = A,", "  ! comment inside the value", "  B,",
                "  C", "SET OTHER IN VMS = X,", "  Y", "INACTIVE MODELS = M1,", "  M3",
                "SET Q (SIM) = P,", "  Q", "ACTI MODE (PAR) = M3,", "  M2", "MIN ITER = 3"}),
      0);
  EXPECT_TRUE(console().empty());
  ASSERT_EQ(VUK_SYM.nsym, 2);
  EXPECT_EQ(frtrim(runtime::symbol_name(1)), "DIRS");
  EXPECT_EQ(runtime::symbol_value(1), "A,B,C");
  EXPECT_EQ(frtrim(runtime::symbol_name(2)), "Q");
  EXPECT_EQ(runtime::symbol_value(2), "P,Q");
  // The inactive list acts in pass 1, the (qualified) active list in pass 2.
  EXPECT_EQ(std::string(VUKMAI.inactive, 3), "*  ");
  EXPECT_EQ(VUKPM3.min_iterations, 3);
  EXPECT_EQ(integer_slot(2, 1), 80);
}

// SET lines as the option file gives them: the defined symbol serves file names, a later
// definition replaces an earlier one and moves it last, a line for another operating system
// defines nothing and says nothing, and an unknown system is an error.
TEST_F(OptionFileTest, SetLinesOfTheFileDefineSymbolsForThisSystem) {
  VUK_OPTMCH.os_code = 7;
  EXPECT_EQ(read_ini({"SET DATA = 'OLD\\'", "SET WORK IN WNT = 'C:\\W'", "SET DATA = 'PLANTS\\'",
                      "SET DATA IN UNIX = '/plants/'", "SET BIN IN LINUX = 'X'"}),
            1);
  ASSERT_EQ(VUK_SYM.nsym, 2);
  EXPECT_EQ(frtrim(runtime::symbol_name(1)), "WORK");
  EXPECT_EQ(frtrim(runtime::symbol_name(2)), "DATA");
  const std::string in = "%data%plant.ruv";
  std::string out(80, ' ');
  i64 nerr = 0;
  VUK_SYMBOL(in.data(), out.data(), &nerr, in.size(), out.size());
  EXPECT_EQ(nerr, 0);
  EXPECT_EQ(frtrim(out), "PLANTS\\plant.ruv");
  const std::vector<std::string> lines = console();
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[5], "                 Invalid data identified on line      5");
  EXPECT_EQ(lines[9], "                 Invalid operating system specified");
}

// ---- Bad input ---------------------------------------------------------------------------

TEST_F(OptionFileTest, BadInputIsReportedAndTheRestIsRead) {
  const std::string binary = [] {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
  }();
  const struct {
    const char* name;
    std::string text;
    i64 errors;   // -1: at least one, -2: any number
    char m1 = 0;  // activity flag of model M1 afterwards: names read before the end are kept
  } cases[] = {
      {"long lines", "MAX ITER = 77" + std::string(280, ' ') + "X\n" + std::string(300, 'A') + "\n",
       2},
      {"binary", binary + "\nMAX ITER = 77\n" + binary, -2},
      {"empty", "", 0},
      {"unbalanced quotes", "MAX ITER = 77\nPML INIT FILE = 'abc\n", 2},
      {"end inside a SET value", "MAX ITER = 77\nSET A = X,\n", -1},
      {"end inside a model list", "MAX ITER = 77\nINAC MODE = M1,\n", -1, '*'},
      {"end inside a qualified list", "MAX ITER = 77\nINAC MODE (OPT) = M1,\n", -1, '*'},
      {"only a qualifier", "MAX ITER = 77\n(OPT) = 3\n", 1},
      {"no end of line", "MAX ITER = 77", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    models({"M1", "M2"});
    VUKMAI = Vukmai{};
    VUK_SYM = VukSym{};
    VUKPM3.max_iterations = 50;
    std::fill(std::begin(VUKPML.file), std::end(VUKPML.file), ' ');
    write_bytes("vuk.ini", c.text);
    const i64 nerr = read();
    if (c.errors >= 0) {
      EXPECT_EQ(nerr, c.errors);
    } else if (c.errors == -1) {
      EXPECT_GE(nerr, 1);
    }
    EXPECT_EQ(VUKPM3.max_iterations, c.text.empty() ? 50 : 77);
    EXPECT_EQ(VUK_SYM.nsym, 0);
    EXPECT_EQ(frtrim(fview(VUKPML.file, 80)), "");
    EXPECT_EQ(VUKMAI.inactive[0], c.m1);
  }
}

TEST_F(OptionFileTest, ModelListLongerThanItsCapacityKeepsWhatFits) {
  models({"M1", "M2"});
  std::vector<std::string> lines = {"INAC MODE = M1,"};
  for (int i = 0; i < 6500 / 10; ++i) lines.push_back("M1, M1, M1, M1, M1, M1, M1, M1, M1, M1,");
  lines.push_back("M2");
  lines.push_back("MAX ITER = 77");
  EXPECT_GE(read_ini(lines), 1);
  EXPECT_EQ(VUKMAI.inactive[0], '*');
  EXPECT_EQ(VUKPM3.max_iterations, 77);
  EXPECT_TRUE(console_has("Too many names"));
}

}  // namespace
}  // namespace vuk::testing
