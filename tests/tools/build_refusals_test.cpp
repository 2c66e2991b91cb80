// The build program run on plant folders it must refuse: each case stops it with exit status 1
// and the box that names the file and what is wrong, and leaves every file of the folder as it
// was (the build deletes only bldpar.txt and writes only revarer.err then). Each case is a copy
// of the data folder's plants and the reference templates with one change.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools_fixture.h"

namespace vuk::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kData = VUK_TEST_DATA_DIR;

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// FILE with its first FROM replaced by TO.
void replace_in(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = slurp(file);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << file;
  spit(file, text.replace(at, from.size(), to));
}

// Every file of a folder but those a refused build may touch, with its content.
std::map<std::string, std::string> folder_state(const fs::path& folder) {
  std::map<std::string, std::string> state;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(e.path(), folder).string();
    if (name == "bldpar.txt" || name == "revarer.err") continue;
    state[name] = e.is_regular_file() ? slurp(e.path()) : "(folder)";
  }
  return state;
}

// The MPD field of a size: the label in columns 1-10, the value right-aligned in 11-20.
std::string size_line(const std::string& label, const std::string& value) {
  return label + std::string(10 - value.size(), ' ') + value;
}

class BuildRefusalsTest : public ToolsTest {
 protected:
  // A folder of the data folder's plants and the reference templates.
  fs::path plant_folder(const std::string& name) const {
    const fs::path folder = dir() / name;
    fs::create_directory(folder);
    for (const char* file : {"vukres.tmp", "vukopt.tmp", "vukspd.tmp"})
      fs::copy_file(kData / "templates" / file, folder / file);
    for (const fs::directory_entry& file : fs::directory_iterator(kData / "plant"))
      fs::copy_file(file.path(), folder / file.path().filename());
    return folder;
  }
  // Runs the build program in FOLDER on COMMAND, under the command of VUK_TOOL_WRAPPER when
  // that is set (valgrind); its exit status, and what it printed into PRINTED.
  static int build(const fs::path& folder, const std::string& command, std::string& printed) {
    spit(folder / "bldpar.txt", command + "\n");
    const char* wrapper = std::getenv("VUK_TOOL_WRAPPER");
    const std::string output = folder.string() + ".txt";
    const int status = std::system(("cd '" + folder.string() + "' && " + (wrapper ? wrapper : "") +
                                    " " + VUK_VUKBLD + " > '" + output + "' 2>&1")
                                       .c_str());
    printed = slurp(output);
    return status;
  }
};

// Tabs around "=" separate an MCD line's words as blanks do: the file serves.
TEST_F(BuildRefusalsTest, TabsAroundEqualsInAnMcdFileAreBlanks) {
  const fs::path folder = plant_folder("tabs");
  std::string mcd = slurp(folder / "C1.MCD");
  for (std::size_t at = 0; (at = mcd.find(" = ", at)) != std::string::npos;)
    mcd.replace(at, 3, "\t=\t");
  spit(folder / "C1.MCD", mcd);
  std::string printed;
  EXPECT_EQ(build(folder, "PLANT1 OPT", printed), 0) << printed;
  EXPECT_TRUE(fs::exists(folder / "vukopt.f"));
}

// A model of two plants is one routine, which the dispatcher calls one way: VUKMSD in one plant
// and NOTMSD in the other are two words of one class, and the build goes on.
TEST_F(BuildRefusalsTest, TwoWordsOfOneDispatcherClassAreOneClass) {
  const fs::path folder = plant_folder("one_class");
  replace_in(folder / "PLANT1.MPD", "Class   => R1, VUKSTD", "Class   => R1, VUKMSD");
  replace_in(folder / "PLANT3.MPD", "Class   => R1, VUKSTD", "Class   => R1, NOTMSD");
  std::string printed;
  EXPECT_EQ(build(folder, "PLANT1 PLANT3 OPT X", printed), 0) << printed;
  EXPECT_TRUE(fs::exists(folder / "vukres.f"));
}

TEST_F(BuildRefusalsTest, RefusedPlantsStopTheBuildAndKeepTheFolder) {
  struct Case {
    std::string name, command;
    std::function<void(const fs::path&)> change;
    std::vector<std::string> lines;  // lines of the box, without their indent
  };
  const auto mpd_size = [](const std::string& plant, const std::string& label,
                           const std::string& from, const std::string& to) {
    return [=](const fs::path& d) {
      replace_in(d / (plant + ".MPD"), size_line(label, from), size_line(label, to));
      fs::remove(d / (plant + ".MSD"));
    };
  };
  const auto rename_model = [](const std::string& plant, const std::string& from,
                               const std::string& to) {
    return [=](const fs::path& d) {
      replace_in(d / (plant + ".MPD"), "Class   => " + from + ",", "Class   => " + to + ",");
    };
  };
  const auto mcd_text = [](const std::string& text) {
    return [=](const fs::path& d) { spit(d / "C1.MCD", text); };
  };
  const std::string c1 = slurp(kData / "plant" / "C1.MCD");
  const std::string in_plant1 = "  Model collocation file C1.MCD of model C1";
  const std::string cannot_serve = "  (PLANT1.MPD class line 2) cannot serve the solver:";
  const std::vector<Case> cases = {
      // 1. Files and names the build generates.
      {"a user's vukres.f",
       "PLANT2 OPT",
       [&](const fs::path& d) {
         rename_model("PLANT2", "R2", "VUKRES")(d);
         spit(d / "vukres.f", slurp(d / "r2.f"));
       },
       {"  vukres.f is not a file the build generated:",
        "  it lacks the line \"generated from vukres.tmp\""}},
      {"a user's vukopt.f",
       "PLANT2 OPT",
       [](const fs::path& d) { spit(d / "vukopt.f", "      PROGRAM MINE\n      END\n"); },
       {"  vukopt.f is not a file the build generated:"}},
      {"a model VUKOPT",
       "PLANT2 OPT",
       rename_model("PLANT2", "R2", "VUKOPT"),
       {"  PLANT2.MPD class line 1 names the model VUKOPT,",
        "  a routine or file that the build generates."}},
      {"a model named as the template's module",
       "PLANT2 OPT",
       rename_model("PLANT2", "R2", "vukopd"),
       {"  PLANT2.MPD class line 1 names the model VUKOPD,"}},
      {"a template without its generated-from line",
       "PLANT2 OPT",
       [](const fs::path& d) {
         replace_in(d / "vukres.tmp", "generated from vukres.tmp", "from the installation");
       },
       {"  Template vukres.tmp does not say, in a comment"}},
      // 2. Names that the generated program cannot hold apart.
      {"names alike in eight characters",
       "PLANT3 OPT",
       [&](const fs::path& d) {
         rename_model("PLANT3", "R1", "REACTORAA")(d);
         rename_model("PLANT3", "R3", "REACTORAB")(d);
       },
       {"  PLANT3.MPD class line 1 names the model REACTORAA,",
        "  PLANT3.MPD class line 2 the model REACTORAB:"}},
      {"a long name",
       "PLANT2 OPT",
       rename_model("PLANT2", "R2", "R234567890123456789012345678"),
       {"  PLANT2.MPD class line 1 names the model R234567890123456,",
        "  of 16 characters: the generated dispatcher"}},
      {"a name that is no routine name",
       "PLANT2 OPT",
       rename_model("PLANT2", "R2", "R-2"),
       {"  PLANT2.MPD class line 1 names the model R-2:"}},
      {"one name of two classes",
       "PLANT2 PLANT1 OPT X",
       rename_model("PLANT2", "R2", "C1"),
       {"  PLANT2.MPD class line 1 gives the model C1 the class VUKSTD,",
        "  PLANT1.MPD class line 2 the class DMDSTD:"}},
      {"a connection file of other models",
       "PLANT3 OPT",
       [](const fs::path& d) { replace_in(d / "plant3.cxn", "PLANT3$R3", "PLANT3$R9"); },
       {"  plant3.cxn model line 2 names PLANT3$R9", "  PLANT3.MPD class line 2 names R3"}},
      // 3. Sizes the generated program cannot hold.
      {"N = 100000000",
       "PLANT2 OPT",
       mpd_size("PLANT2", "N       =>", "2", "100000000"),
       {"  The solver of PLANT2.MPD (N = 100000000, M = 1, Nz = 100000000)"}},
      {"N = M = 3000000000",
       "PLANT2 OPT",
       [&](const fs::path& d) {
         mpd_size("PLANT2", "N       =>", "2", "3000000000")(d);
         replace_in(d / "PLANT2.MPD", size_line("M       =>", "1"),
                    size_line("M       =>", "3000000000"));
       },
       {"  The solver of PLANT2.MPD (N = 3000000000, M = 3000000000, Nz = 9000000000000000000)",
        "... does not fit its 10 columns."}},
      {"N = 50000000",
       "PLANT2 OPT",
       mpd_size("PLANT2", "N       =>", "2", "50000000"),
       {"  The solver of PLANT2.MPD (N = 50000000, M = 1, Nz = 50000000)"}},
      {"an analytic-derivative work of nine digits",
       "PLANT2 OPT",
       [](const fs::path& d) {
         spit(d / "vuk.ini", "Analytic Derivative Work Space = 100000000\n");
       },
       {"  The analytic-derivative work space (vuk.ini:",
        "  Analytic Derivative Work Space) of 100000000 does",
        "  not fit the 8 columns the dispatcher gives it."}},
      {"an analytic-derivative work of nine digits from the ZEZ file",
       "PLANT2 OPT",
       [](const fs::path& d) {
         spit(d / "PLANT2.ZEZ",
              slurp(d / "PLANT2.ZEZ") + "Analytic Derivative Work Space = 100000000\n");
       },
       {"  The analytic-derivative work space (PLANT2.ZEZ:",
        "  Analytic Derivative Work Space) of 100000000 does"}},
      // 4. Collocation data files.
      {"no C1.MCD",
       "PLANT1 OPT",
       [](const fs::path& d) { fs::remove(d / "C1.MCD"); },
       {in_plant1, cannot_serve, "  The file does not exist."}},
      {"an unreadable C1.MCD",
       "PLANT1 OPT",
       [](const fs::path& d) {
         fs::remove(d / "C1.MCD");
         fs::create_directory(d / "C1.MCD");
       },
       {in_plant1, "  The file cannot be read."}},
      {"an empty C1.MCD", "PLANT1 OPT", mcd_text(""), {"  The file holds no keyword line."}},
      {"a word for a number",
       "PLANT1 OPT",
       mcd_text("Number of discretized variables = one\nNumber of splines = 1\n"),
       {"  C1.MCD line 1: NUMBER OF DISCRETIZED VARIABLES = ONE", "  a whole number is expected"}},
      {"a collocation model of class VUKSTD",
       "PLANT1 OPT",
       [](const fs::path& d) { replace_in(d / "PLANT1.MPD", "C1, DMDSTD", "C1, VUKSTD"); },
       {"  PLANT1.MPD class line 2 gives the model C1",
        "  the class VUKSTD, but the collocation file C1.MCD"}},
      {"51 splines",
       "PLANT1 OPT",
       [&](const fs::path& d) {
         replace_in(d / "C1.MCD", "Number of splines = 1", "Number of splines = 51");
       },
       {"  C1.MCD gives 51 splines (Number of splines);",
        "  the solver's collocation driver holds 50."}},
      {"a spline of order 10",
       "PLANT1 OPT",
       [&](const fs::path& d) {
         replace_in(d / "C1.MCD", "Spline polynomial order = 2", "Spline polynomial order = 10");
       },
       {"  C1.MCD gives 11 points to a spline (Spline polynomial order + 1);"}},
      // 5. A connection file the solver's start cannot read.
      {"three plant records",
       "PLANT1 OPT",
       [](const fs::path& d) {
         std::string cxn = slurp(d / "plant1.cxn");
         const std::string count = "Number of plants      =>     1";
         cxn.replace(cxn.find(count), count.size(), "Number of plants      =>     3");
         const std::size_t at = cxn.find("    1  PLANT1                1      2  PLANT1");
         ASSERT_NE(at, std::string::npos);
         cxn.insert(cxn.find('\n', at) + 1,
                    "    2  PLANT1                1      2  PLANT1\n"
                    "    3  PLANT1                1      2  PLANT1\n");
         spit(d / "plant1.cxn", cxn);
       },
       {"  plant1.cxn holds 3 plants (Number of plants)", "  the solver's start reads 1 plant"}},
      {"no connection file",
       "PLANT1 OPT",
       [](const fs::path& d) { fs::remove(d / "plant1.cxn"); },
       {"  PLANT1.MPD lists 2 models; the", "  plant connection data file plant1.cxn, which"}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = plant_folder("case" + std::to_string(&c - cases.data()));
    c.change(folder);
    spit(folder / "bldpar.txt", c.command + "\n");
    const std::map<std::string, std::string> before = folder_state(folder);
    std::string printed;
    const int status = build(folder, c.command, printed);
    EXPECT_EQ(status, 1 << 8) << printed;
    // A line that starts with "..." is the end of a line.
    for (const std::string& line : c.lines)
      EXPECT_NE(printed.find(line.starts_with("...") ? line.substr(3) + "\n"
                                                     : std::string(15, ' ') + line + "\n"),
                std::string::npos)
          << line << "\n"
          << printed;
    EXPECT_NE(printed.find("+---------------------- ERROR ----------------------+"),
              std::string::npos);
    EXPECT_NE(printed.find("Procedure REVARER aborted due to error"), std::string::npos);
    EXPECT_EQ(folder_state(folder), before) << printed;
  }
}

}  // namespace
}  // namespace vuk::testing
