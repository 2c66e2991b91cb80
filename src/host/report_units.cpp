// DEVOUT settles the problem name and opens the report files with their banners; OPNMOD and
// VUK_CLOSERPT look after the units between and after solves.
#include "host/report_units.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_records.h"
#include "include/fstring.h"
#include "options/external_mode.h"
#include "lookup/option_lookup.h"
#include "options/option_records.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "platform/hostutil/report_files.h"
#include "runtime/file_layer.h"
#include "runtime/file_options.h"
#include "runtime/message_box.h"
#include "runtime/message_router.h"
#include "runtime/strings.h"
#include "runtime/vuk_runtime.h"
#include "tools/command_line.h"

namespace ft = vuk::fortran;
using vuk::flen;
using vuk::i64;

namespace vuk::host {
namespace {

constexpr int kBannerWidth = 80;
constexpr flen kVersionTextLen = 16;
constexpr flen kDefaultNameLen = 32;

constexpr std::string_view kSystemTitle = "VUK OPTIMIZATION SYSTEM";
constexpr std::string_view kSolverTitle = "VUK OPTIMIZATION SOLVER";
constexpr std::string_view kSolutionReport =
    "O P T I M I Z A T I O N   P R O B L E M   S O L U T I O N   R E P O R T";
constexpr std::string_view kActiveBoundsReport =
    "O P T I M I Z A T I O N   A C T I V E   B O U N D S   R E P O R T";
constexpr std::string_view kModelReport = "M O D E L   R E P O R T";
constexpr std::string_view kRealTime =
    "R E A L - T I M E   O P T I M I Z E R / E Q U A T I O N  S O L V E R";
constexpr std::string_view kSparsity =
    "M O D E L   S P A R S I T Y   D E T E C T I O N   S Y S T E M";
constexpr std::string_view kNamePrompt = "                  Enter the model or plant name";

// What DEVOUT keeps from one call to the next.
struct DevoutState {
  i64 embedded = 0;                  // 1 under a host
  char version[kVersionTextLen]{};   // version text of the current call
  i64 from_file = 0;                 // 0: the name came from vuk.dsp; 1: still to be settled
  bool external = false;             // the host names the problem itself
  char arg_copy[kProblemPathLen]{};  // the name as the host passed it
  char default_name[kDefaultNameLen]{};
  char report_name[kProblemPathLen]{};  // lower-cased base name of the host report files
  i64 report_len = 0;
  i64 iostat = 0;  // status of the file opens; a failed open shows when the report is written
};
DevoutState g_state;

// --- Banners --------------------------------------------------------------------------------

enum class Frame { File, Console };

// A banner drawn line by line inside its frame. The file frame fills columns 1 to 80; the
// console frame keeps column 1 as the blank control column and starts with two empty lines.
class Banner {
 public:
  explicit Banner(Frame frame) : frame_(frame) {
    if (frame_ == Frame::Console) lines_.assign(2, std::string());
    lines_.push_back(rule());
  }
  Banner& empty(int right = kBannerWidth) {
    lines_.push_back(framed(right));
    return *this;
  }
  // A framed line with each text starting at its column.
  Banner& text(std::initializer_list<std::pair<std::string_view, int>> items,
               int right = kBannerWidth) {
    std::string line = framed(right);
    for (const auto& [t, col] : items) line.replace(static_cast<flen>(col - 1), t.size(), t);
    line.resize(kBannerWidth);
    lines_.push_back(line);
    return *this;
  }
  std::vector<std::string> close() {
    lines_.push_back(rule());
    return lines_;
  }

 private:
  int left() const { return frame_ == Frame::File ? 1 : 2; }
  std::string rule() const {
    return std::string(static_cast<flen>(left() - 1), ' ') +
           std::string(static_cast<flen>(kBannerWidth - left() + 1), '*');
  }
  std::string framed(int right) const {
    std::string line(kBannerWidth, ' ');
    line[static_cast<flen>(left() - 1)] = '*';
    line[static_cast<flen>(right - 1)] = '*';
    return line;
  }

  Frame frame_;
  std::vector<std::string> lines_;
};

std::string build_number(int width) {
  return ft::fmt_i(VUKVER.build, width);
}

// The stand-alone report banners: OUT, ACT and RPT differ only in their title.
std::vector<std::string> file_banner(std::string_view title, int col, std::string_view version) {
  Banner b(Frame::File);
  b.empty().empty().text({{kSystemTitle, 29}}).empty().text({{title, col}}).empty();
  b.text({{"Version", 35}, {version, 43}}).text({{"Build", 35}, {build_number(6), 41}}).empty();
  return b.close();
}

std::vector<std::string> host_solution_banner() {
  Banner b(Frame::File);
  b.empty().text({{kSolverTitle, 29}}).empty().text({{kSolutionReport, 6}}).empty().empty();
  return b.close();
}

std::vector<std::string> host_active_bounds_banner() {
  Banner b(Frame::File);
  b.empty().empty().text({{kSolverTitle, 29}}).empty().text({{kActiveBoundsReport, 9}});
  b.empty().empty();
  return b.close();
}

// Version number with two decimals in columns 43-46 and the release letter in column 47.
std::string console_version() {
  return ft::fmt_f(VUKVER.version, 4, 2) + std::string(1, VUKVER.letter);
}

// The console frame; the run banner shows the version number and release letter, the
// sparsity banner the whole version text.
std::vector<std::string> console_banner(std::string_view title, int col, std::string_view version) {
  Banner b(Frame::Console);
  b.empty().empty().text({{kSystemTitle, 29}}).empty().text({{title, col}}).empty();
  b.text({{"Version", 35}, {version, 43}});
  b.text({{"Build", 36}, {build_number(6), 42}}).empty();
  return b.close();
}

// The console banner of the legacy online platform: from the version line on the frame
// closes in column 79, and there is no build line.
std::vector<std::string> legacy_banner() {
  Banner b(Frame::Console);
  b.empty().empty().text({{kSystemTitle, 29}}).empty().text({{kRealTime, 8}}).empty();
  b.text({{"Version", 35}, {console_version(), 43}}, 79).empty(79);
  return b.close();
}

// --- Messages -------------------------------------------------------------------------------

void route(std::string_view channels, const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& line : lines) message_line(++n, line);
  route_message(channels);
}

void invalid_name_message() {
  send_message("STD", {"", std::string(10, ' ') + "Invalid model/plant name.  Re-enter name."});
}

std::string problem_name_text(std::string_view name) {
  return std::string(25, ' ') + "Problem name is " + std::string(name);
}

void problem_name_line() {
  send_message("STD", {"", problem_name_text(frtrim(fview(OPTFIL.path, kProblemPathLen)))});
}

// --- Names ----------------------------------------------------------------------------------

std::string_view path_field() {
  return fview(OPTFIL.path, kProblemPathLen);
}

// Left-aligned and upper-cased (text between single quotes keeps its case).
void settle(char* field, flen len) {
  const std::string text = runtime::upper(runtime::ltrim(fview(field, len)));
  fassign(field, len, text);
}

bool starts_with_text(const char* field, flen len) {
  return len > 0 && is_text(field[0]);
}

// Position of the first blank; one past the end when the field is full.
i64 first_blank(std::string_view field) {
  const flen pos = field.find(' ');
  return static_cast<i64>(pos == std::string_view::npos ? field.size() + 1 : pos + 1);
}

// Reads the problem name from vuk.dsp in the working directory: line 1 the problem path,
// line 2 the base name of the report files. Returns false when the file gives no name, so
// that the name is settled as without the file.
bool read_name_file(char* name, flen name_len) {
  fassign(name, name_len, "VUK");
  const i64 at = 4;
  VUKFIL(name, "DSP", &at, name_len, 3);
  const i64 unit = OPTUIO.data_unit;
  const i64 inquire_mode = 1;
  i64 exists = kFalse;
  i64 ierr = 0;
  INQFIL(&unit, name, &at, &exists, &inquire_mode, &ierr, name_len);
  if (!is_true(exists)) return false;

  const i64 formatted = 0;
  i64 open_err = 0;
  OPNFIL(&unit, name, &at, "OLD", &formatted, "READ ", &open_err, name_len, 3, 5);
  bool named = false;
  if (open_err == 0) {
    std::string line;
    // An empty or blank first line names nothing. Without a usable second line the report
    // files take the problem name of line 1.
    if (ft::read_record(unit, line) == ft::kOk && ftext_len(line) > 0) {
      fassign(OPTFIL.path, kProblemPathLen, line);
      settle(OPTFIL.path, kProblemPathLen);
      named = true;
      const int status = ft::read_record(unit, line);
      if (status > 0) {
        named = false;
      } else {
        fassign(name, name_len, status == ft::kOk && ftext_len(line) > 0 ? line : path_field());
        settle(name, name_len);
      }
    }
  }
  i64 close_err = 0;
  CLSFIL(&unit, "KEEP", &close_err, 4);
  return named;
}

// Asks for the name until a non-blank one is given (stand-alone), or takes the name the
// host or the command line gave. Returns false when a host's name is blank: under a host
// there is no console to ask.
bool name_loop(bool host, i64 print_frequency) {
  auto& s = g_state;
  for (;;) {
    if (print_frequency != 0) send_message("STD", {""});
    fassign(s.default_name, kDefaultNameLen, options::opt_char("MDEF", kDefaultNameLen));
    const flen l = ftext_len(fview(VUK_ARGC.plant, sizeof VUK_ARGC.plant));
    const i64 silent = options::opt_int("SIL");
    const flen d = ftext_len(fview(s.default_name, kDefaultNameLen));
    if (!host && (l < 1 || (silent != 1 && d != 0))) {
      VUK_CHARANS(OPTFIL.path, kProblemPathLen, kNamePrompt.data(), s.default_name,
                  kNamePrompt.size(), kDefaultNameLen);
    } else if (host) {
      fassign(OPTFIL.path, kProblemPathLen, fview(s.arg_copy, kProblemPathLen));
    } else {
      fassign(OPTFIL.path, kProblemPathLen, fview(VUK_ARGC.plant, sizeof VUK_ARGC.plant));
    }
    settle(OPTFIL.path, kProblemPathLen);
    if (starts_with_text(OPTFIL.path, kProblemPathLen)) return true;
    invalid_name_message();
    if (host) return false;
  }
}

// A report file that could not be created (most often because its directory does not exist):
// its lines would go to standard output without a word, so the console is told.
void report_not_created(std::string_view file) {
  static constexpr runtime::BoxStyle kWarningBox{
      15, "+--------------------- WARNING ---------------------+",
      "+---------------------------------------------------+"};
  const std::string lines[] = {"",
                               "  The report file could not be created :",
                               "",
                               "  " + std::string(frtrim(file)),
                               "",
                               "  Its lines go to standard output instead.",
                               "  Action : Check that the output directory exists",
                               "           and can be written."};
  runtime::send_box("STD", kWarningBox, lines);
}

// Creates a host report file: <output directory>\<report name>.<ext>.
void open_host_report(std::string_view dir, i64 unit, std::string_view ext) {
  auto& s = g_state;
  std::string path(frtrim(dir));
  if (!path.empty()) path += '\\';
  path += std::string(fview(s.report_name, kProblemPathLen).substr(0, s.report_len));
  path += ext;
  HEK_SHARE_OPENEW(path.data(), &unit, &s.iostat, path.size());
  if (s.iostat != 0) report_not_created(path);
}

// Opens a stand-alone report file: the name with its extension written at the name length.
void open_local_report(char* name, flen name_len, const i64* name_length, i64 unit,
                       std::string_view ext) {
  VUKFIL(name, ext.data(), name_length, name_len, ext.size());
  const i64 formatted = 0;
  OPNFIL(&unit, name, name_length, "NEW", &formatted, "WRITE", &g_state.iostat, name_len, 3, 5);
  if (g_state.iostat != 0) report_not_created(fview(name, name_len));
}

}  // namespace

void reset_report_units() {
  g_state = DevoutState{};
}

}  // namespace vuk::host

using namespace vuk;
using vuk::host::g_state;

extern "C" void DEVOUT(const i64* mode, const i64* name_switch, char* name, i64* name_length,
                       const i64* print_frequency, const char* output_dir, flen name_len,
                       flen output_dir_len) {
  using namespace vuk::host;
  auto& s = g_state;
  VUK_VERSION(s.version, kVersionTextLen);
  const std::string_view version = fview(s.version, kVersionTextLen);
  s.embedded = options::opt_int("EXE");
  {
    const i64 all = kMessageLines;
    VUK_WRITE("INIT", &VUK_WRITECMN.line[0][0], &all, 4, kMessageWidth);
  }
  const bool host = s.embedded == 1;
  const bool settle_name = *name_switch == 1;
  const i64 print = *print_frequency;
  const std::string_view given = fview(name, name_len);

  if (settle_name && host) {
    fassign(VUK_ARGC.plant, sizeof VUK_ARGC.plant, given);
    fassign(s.arg_copy, kProblemPathLen, given);
    fassign(OPTFIL.path, kProblemPathLen, given);
    settle(OPTFIL.path, kProblemPathLen);
    if (!starts_with_text(OPTFIL.path, kProblemPathLen)) {
      invalid_name_message();
      *name_length = kDevoutNameRefused;
      return;
    }
    fassign(name, name_len, path_field());
  }

  if (*mode == 0 && settle_name) {
    if (!host && print != 0) route("STD", console_banner(kRealTime, 8, console_version()));
  } else if (*mode == 1 && print != 0) {
    route("STD", console_banner(kSparsity, 12, version));
  }
  s.external = *mode == 0 && is_true(OPTSWCH.external_mode);

  if (settle_name) {
    s.from_file = read_name_file(name, name_len) ? 0 : 1;
    if (s.from_file == 1 && !s.external) {
      if (!name_loop(host, print)) {
        *name_length = kDevoutNameRefused;
        return;
      }
      fassign(name, name_len, path_field());
    }
    if (!s.external) {
      const i64 full = kProblemPathLen;
      VUK_STRIM(&full, OPTFIL.path, kProblemPathLen);
      const i64 n = static_cast<i64>(name_len);
      VUK_STRIM(&n, name, name_len);
      OPTFIL.length = first_blank(path_field());
      *name_length = first_blank(fview(name, name_len));
      if (s.from_file == 0) problem_name_line();
    } else {
      fassign(name, name_len, path_field());
      *name_length = OPTFIL.length;
      problem_name_line();
    }
  }

  if (*mode != 0) return;
  if (print != 0) {
    if (host) {
      const std::string lowered = runtime::lower(fview(name, name_len));
      fassign(s.report_name, kProblemPathLen, lowered);
      s.report_len = std::min<i64>(VUK_STRLEN(name, name_len), kProblemPathLen);
      const std::string_view dir = fview(output_dir, output_dir_len);
      open_host_report(dir, OPTUIO.out_unit, ".qtslv");
      route("OUT", host_solution_banner());
      open_host_report(dir, OPTUIO.act_unit, ".qtact");
      route("ACT", host_active_bounds_banner());
    } else {
      open_local_report(name, name_len, name_length, OPTUIO.out_unit, "OUT");
      route("OUT", file_banner(kSolutionReport, 6, version));
      open_local_report(name, name_len, name_length, OPTUIO.act_unit, "ACT");
      route("ACT", file_banner(kActiveBoundsReport, 9, version));
    }
  }
  if (OPTRPT.open_report == 1) {
    open_local_report(name, name_len, name_length, OPTLUN.rpt_unit, "RPT");
    route("RPT", file_banner(kModelReport, 29, version));
  }
}

extern "C" void OPNMOD(const i64* unit, const i64* flag) {
  if (options::opt_int("ICMP") != 1 || options::opt_int("EXE") == 1 ||
      options::opt_int("MODE") != 1) {
    return;
  }
  // The unit is closed and the banner written on it anew; the file layer then reconnects it
  // under its default name.
  i64 ierr = 0;
  CLSFIL(unit, " ", &ierr, 1);
  if (*flag == 1 || *flag == 3) return;
  VUK_VERSION(g_state.version, vuk::host::kVersionTextLen);
  for (const std::string& line : vuk::host::legacy_banner()) ft::write_record(*unit, line);
  ft::write_record(*unit, "");
  const i64 length = OPTFIL.length;  // a copy: the packed member is misaligned
  const i64 n = std::clamp<i64>(length, 0, kProblemPathLen);
  ft::write_record(*unit, vuk::host::problem_name_text(fview(OPTFIL.path, static_cast<flen>(n))));
}

extern "C" void VUK_CLOSERPT() {
  const auto close_report = [](i64 unit, std::string_view failure) {
    i64 status = 0;
    VUK_CLOSE(&unit, " ", &status, 1);
    if (status != 0) ft::write_record(OPTUIO.std_unit, failure);
  };
  close_report(OPTUIO.out_unit, "Error closing RI Deraru Report file");
  close_report(OPTUIO.act_unit, "Error closing VUK Active Bounds Report file");
}
