// Values of option lines that the reader takes otherwise than written: numbers that are not
// wholly numbers or do not fit, words that are none of an option's words, numbers outside an
// option's range. Each line gets an Information box naming the file, the line, the keyword,
// the text and what was made of it; what is stored and the error count are as before.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "option_file_fixture.h"
#include "options/keyword_line.h"
#include "options/option_file_records.h"
#include "options/option_table.h"
#include "platform/sparse/vukprt.h"

namespace vuk::testing {
namespace {

const std::string kIndent(17, ' ');
const std::string kOpen = "               +------------------ Information --------------------+";
const std::string kClose = "               +---------------------------------------------------+";

// One Information box about line 2 of vuk.ini.
std::vector<std::string> box(const std::string& field, const std::string& keyword,
                             const std::vector<std::string>& what) {
  std::vector<std::string> lines = {"", kOpen,
                                    "", kIndent + "File \"vuk.ini\", line      2",
                                    "", kIndent + "in field \"" + field + "\"",
                                    "", kIndent + "Keyword \"" + keyword + "\""};
  for (const std::string& w : what) lines.push_back(kIndent + w);
  lines.insert(lines.end(), {"", kClose});
  return lines;
}

std::vector<std::string> boxes(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct ValueRow {
  std::string line;                // line 2 of vuk.ini
  std::function<double()> stored;  // the option word afterwards
  double expected;
  std::vector<std::string> console;
};

double word(const i64& w) {
  return static_cast<double>(w);
}

class OptionValuesTest : public OptionFileTest {};

TEST_F(OptionValuesTest, EachLineIsNamedWithWhatWasMadeOfItsValue) {
  const auto max_iterations = [] { return word(VUKPM3.max_iterations); };
  const auto not_integer = [](const std::string& f, const std::string& text, const std::string& v) {
    return box(f, "MAXIMUM ITERATIONS",
               {"value \"" + text + "\" is not an integer:", "it is read as " + v + "."});
  };
  const auto kept = [](const std::string& f, const std::string& k, const std::string& v,
                       const std::string& range, const std::string& value) {
    return box(f, k,
               {"value " + v + " is outside its range, " + range + ":",
                "the option keeps its value " + value + "."});
  };
  const auto taken = [](const std::string& f, const std::string& k, const std::string& text,
                        const std::string& words, const std::string& as) {
    return box(
        f, k,
        {"value \"" + text + "\" is none of its words", words + ":", "it is taken as " + as + "."});
  };
  const std::string yes_no = "Yes, On, No, Off";
  const std::string dependency = "None, Output, Both";
  const std::string infeasibility = "None, Standard, Full";

  const ValueRow rows[] = {
      // Numbers that are not wholly numbers, or do not fit.
      {"Maximum Iterations = fifty", max_iterations, 50,
       boxes({not_integer("MAXIMUM ITERATIONS = FIFTY", "FIFTY", "0"),
              kept("MAXIMUM ITERATIONS = FIFTY", "MAXIMUM ITERATIONS", "0", "above 0", "50")})},
      {"Maximum Iterations = 1E3", max_iterations, 1,
       not_integer("MAXIMUM ITERATIONS = 1E3", "1E3", "1")},
      {"Maximum Iterations = 2.9", max_iterations, 2,
       not_integer("MAXIMUM ITERATIONS = 2.9", "2.9", "2")},
      {"Maximum Iterations = 99999999999999999999999", max_iterations,
       static_cast<double>(std::numeric_limits<i64>::max()),
       box("MAXIMUM ITERATIONS = 99999999999999999999999", "MAXIMUM ITERATIONS",
           {"value 99999999999999999999999 does not fit 64 bits:",
            "it is read as 9223372036854775807."})},
      {"Maximum Iterations = -9223372036854775808", max_iterations,
       static_cast<double>(std::numeric_limits<i64>::min()),
       box("MAXIMUM ITERATIONS = -9223372036854775808", "MAXIMUM ITERATIONS",
           {"value -9223372036854775808 is outside its range, above 0:",
            "a negative value is stored; the run resets it to 50."})},
      // A number beyond 64 bits is read as the largest 64-bit integer, which the range then
      // names as that integer (not as the double next to it).
      {"Singularity Handling Level = 99999999999999999999",
       [] { return word(VUKPRT.singularity_level); }, 0,
       boxes({box("SINGULARITY HANDLING LEVEL = 99999999999999999999", "SINGULARITY HANDLING LEVEL",
                  {"value 99999999999999999999 does not fit 64 bits:",
                   "it is read as 9223372036854775807."}),
              kept("SINGULARITY HANDLING LEVEL = 99999999999999999999",
                   "SINGULARITY HANDLING LEVEL", "9223372036854775807", "-1 to 3", "0")})},
      {"Objective Convergence Tolerance = tight", [] { return OPTPM5.objective_tol; }, 0.0,
       box("OBJECTIVE CONVERGENCE TOLERANCE = TIGHT", "OBJECTIVE CONVERGENCE TOLERANCE",
           {"value \"TIGHT\" is not a number:", "it is read as 0."})},
      {"Residual Convergence Tolerance = 1E", [] { return OPTPM5.residual_tol; }, 1.0,
       box("RESIDUAL CONVERGENCE TOLERANCE = 1E", "RESIDUAL CONVERGENCE TOLERANCE",
           {"value \"1E\" is not a number:", "it is read as 1."})},
      {"Line Search Algorithm = Filter", [] { return word(VUKLS.algorithm); }, 0,
       box("LINE SEARCH ALGORITHM = FILTER", "LINE SEARCH ALGORITHM",
           {"value \"FILTER\" is not an integer:", "it is read as 0."})},
      {"Maximum\tIterations\t=\t7", max_iterations, 7, {}},
      {"Objective Convergence Tolerance = -1.0", [] { return OPTPM5.objective_tol; }, 1.0E-6,
       kept("OBJECTIVE CONVERGENCE TOLERANCE = -1.0", "OBJECTIVE CONVERGENCE TOLERANCE", "-1",
            "0 or more", "1E-06")},
      // Words that are none of the option's words: the setting they are taken as is kept.
      {"Dependency Diagnostics = 0", [] { return word(VUKSCREEN.dependency_level); }, 2,
       taken("DEPENDENCY DIAGNOSTICS = 0", "DEPENDENCY DIAGNOSTICS", "0", dependency, "Both (2)")},
      {"Dependency Diagnostics = Normal", [] { return word(VUKSCREEN.dependency_level); }, 0,
       taken("DEPENDENCY DIAGNOSTICS = NORMAL", "DEPENDENCY DIAGNOSTICS", "NORMAL", dependency,
             "None (0)")},
      {"Infeasibility Report Level = 2", [] { return word(VUKSCREEN.infeasibility_level); }, 1,
       taken("INFEASIBILITY REPORT LEVEL = 2", "INFEASIBILITY REPORT LEVEL", "2", infeasibility,
             "Standard (1)")},
      {"Infeasibility Report Level = Normal", [] { return word(VUKSCREEN.infeasibility_level); }, 0,
       taken("INFEASIBILITY REPORT LEVEL = NORMAL", "INFEASIBILITY REPORT LEVEL", "NORMAL",
             infeasibility, "None (0)")},
      {"Infeasibility Report Level = 7", [] { return word(VUKSCREEN.infeasibility_level); }, 1,
       taken("INFEASIBILITY REPORT LEVEL = 7", "INFEASIBILITY REPORT LEVEL", "7", infeasibility,
             "Standard (1)")},
      {"Search Mode = 2", [] { return word(OPTPM9.search_mode); }, 1,
       taken("SEARCH MODE = 2", "SEARCH MODE", "2", "Aggressive, Advanced, Scaled, Normal",
             "Normal (1)")},
      {"Advanced Convergence Method = 3", [] { return word(VUKSCREEN.adv_conv_mode); }, 0,
       taken("ADVANCED CONVERGENCE METHOD = 3", "ADVANCED CONVERGENCE METHOD", "3",
             "Any, Iterations, Objective, Residuals, All, None, Off", "None (0)")},
      {"Save JDF File = 1", [] { return word(OPTPM6.save_jdf); }, 0,
       taken("SAVE JDF FILE = 1", "SAVE JDF FILE", "1", yes_no, "No (0)")},
      {"Save JDF File = True", [] { return word(OPTPM6.save_jdf); }, 0,
       taken("SAVE JDF FILE = TRUE", "SAVE JDF FILE", "TRUE", yes_no, "No (0)")},
      {"Trust Mode = Y", [] { return word(VUKHSL.trust_mode); }, 0,
       taken("TRUST MODE = Y", "TRUST MODE", "Y", "Fixed, Yes, On, Progressive, No, Off",
             "No (0)")},
      {"Dump Matrix = On", [] { return word(VUKPRT.matrix_dump); }, 0,
       taken("DUMP MATRIX = ON", "DUMP MATRIX", "ON", "Yes, Ascii, Binary, No, Off", "No (0)")},
      {"QP Print Switch = 1", [] { return word(OPTPM4.qp_print); }, 0,
       taken("QP PRINT SWITCH = 1", "QP PRINT SWITCH", "1", yes_no, "No (0)")},
      {"Line Search Method = Fast", [] { return word(options::line_search_settings().method[0]); },
       0,
       taken("LINE SEARCH METHOD = FAST", "LINE SEARCH METHOD", "FAST",
             "Conservative, Aggressive, None", "None (0)")},
      // Numbers outside the option's range: the option keeps its value, unless the option
      // has its own rule for a negative number.
      {"QP Iteration Parameter = 0", [] { return VUKPM7.qp_iteration_factor; }, 10,
       kept("QP ITERATION PARAMETER = 0", "QP ITERATION PARAMETER", "0", "above 0", "10")},
      {"Line Search Algorithm = 9", [] { return word(VUKLS.algorithm); }, 3,
       kept("LINE SEARCH ALGORITHM = 9", "LINE SEARCH ALGORITHM", "9", "0 to 4", "3")},
      {"Trust Region Size = 5", [] { return VUKHSL.trust_size; }, 0.1,
       kept("TRUST REGION SIZE = 5", "TRUST REGION SIZE", "5", "1E-06 to 1", "0.1")},
      {"Search Parameter = 100", [] { return VUKP14.hessian_scale; }, 1.0,
       kept("SEARCH PARAMETER = 100", "SEARCH PARAMETER", "100", "1E-09 to 2", "1")},
      {"SQP Hessian Updates = -3", [] { return word(VUKPM3.sqp_updates); }, 10,
       kept("SQP HESSIAN UPDATES = -3", "SQP HESSIAN UPDATES", "-3", "0 or more", "10")},
      {"Rigorous Constraint Updates = -1", [] { return word(VUKPM7.refactor_frequency); }, 20,
       kept("RIGOROUS CONSTRAINT UPDATES = -1", "RIGOROUS CONSTRAINT UPDATES", "-1", "0 or more",
            "20")},
      {"Maximum Iterations = -5", max_iterations, -5,
       box("MAXIMUM ITERATIONS = -5", "MAXIMUM ITERATIONS",
           {"value -5 is outside its range, above 0:",
            "a negative value is stored; the run resets it to 50."})},
      {"Line Search Algorithm = -2", [] { return word(VUKLS.algorithm); }, 0,
       box("LINE SEARCH ALGORITHM = -2", "LINE SEARCH ALGORITHM",
           {"value -2 is outside its range, 0 to 4:", "a negative value is taken as 0."})},
      {"Nonzero Drop Tolerance = -1E-8", [] { return VUK_MA28HD.drop_tol * 1E8; }, -1.0,
       box("NONZERO DROP TOLERANCE = -1E-8", "NONZERO DROP TOLERANCE",
           {"value -1E-08 is outside its range, 0 or more:",
            "a negative value is stored; the run resets it to 0."})},
      {"Maximum Iterations (OPT) = 0", [] { return word(options::integer_slot(2, 1)); }, 50,
       kept("MAXIMUM ITERATIONS (OPT) = 0", "MAXIMUM ITERATIONS", "0", "above 0", "50")},
      // Values the options take give no box.
      {"QP Iteration Parameter = 0.5", [] { return VUKPM7.qp_iteration_factor; }, 0.5, {}},
      {"QP Iteration Parameter = 30", [] { return VUKPM7.qp_iteration_factor; }, 30, {}},
      {"Singularity Handling Level = -1", [] { return word(VUKPRT.singularity_level); }, -1, {}},
      {"Nonzero Drop Tolerance = 0", [] { return VUK_MA28HD.drop_tol; }, 0, {}},
      {"Objective Convergence Tolerance = 2.5D2 ! loose",
       [] { return OPTPM5.objective_tol; },
       250,
       {}},
      {"Maximum Iterations = +7", max_iterations, 7, {}},
      {"Dependency Diagnostics = Out", [] { return word(VUKSCREEN.dependency_level); }, 1, {}},
      {"Infeasibility Report Level = Standard",
       [] { return word(VUKSCREEN.infeasibility_level); },
       1,
       {}},
      {"Trust Mode = Fix", [] { return word(VUKHSL.trust_mode); }, 1, {}},
      {"Save JDF File = y", [] { return word(OPTPM6.save_jdf); }, 1, {}},
  };
  for (const ValueRow& row : rows) {
    SCOPED_TRACE(row.line);
    fresh_process();
    const std::size_t before = console().size();
    EXPECT_EQ(read_ini({"! the options of a test", row.line}), 0);
    EXPECT_DOUBLE_EQ(row.stored(), row.expected);
    const std::vector<std::string> all = console();
    EXPECT_EQ(
        std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
        row.console);
  }
}

}  // namespace
}  // namespace vuk::testing

namespace vuk::testing {
namespace {

// The file that set an option is named where the option outgrows a built solver's work arrays:
// a later file's line whose value is refused leaves the option, and its source, as they were.
TEST_F(OptionValuesTest, ARefusedValueLeavesTheOptionsSourceAsItWas) {
  write_file("first.ini", {"! sizes", "SQP Hessian Updates = 30"});
  read(2, " ", "first");
  ASSERT_EQ(VUKPM3.sqp_updates, 30);
  const std::string first(options::option_source(&VUKPM3.sqp_updates));
  EXPECT_NE(first.find("first"), std::string::npos) << first;
  write_file("second.ini", {"! sizes", "SQP Hessian Updates = -1"});
  read(2, " ", "second");
  EXPECT_EQ(VUKPM3.sqp_updates, 30);
  EXPECT_EQ(options::option_source(&VUKPM3.sqp_updates), first);
}

TEST_F(OptionValuesTest, ALineWithoutEqualSignNamesTheFileAndItsLine) {
  EXPECT_EQ(read_ini({"! the options of a test", "Maximum Iterations 7"}), 2);
  const std::vector<std::string> lines = console();
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[3], "       Error reading file \"vuk.ini\".");
  EXPECT_EQ(lines[5], "       No equal sign detected on line      2");
  EXPECT_TRUE(console_has("Invalid keywords identified on line      2"));
  EXPECT_EQ(VUKPM3.max_iterations, 50);
}

}  // namespace
}  // namespace vuk::testing
