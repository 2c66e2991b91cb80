// The MCD collocation data file: the entry that reads or writes it, and the messages that
// its reader and writer share.
#include "dmd/mcd_file.h"

#include "dmd/dmd_messages.h"
#include "dmd/vuk_dmd.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "runtime/file_options.h"
#include "runtime/vuk_runtime.h"

namespace vuk::dmd {

void report(const std::vector<std::string>& lines) {
  write_lines({OPTUIO.std_unit}, lines);
  if (VUKPM3.print_frequency != 0) write_lines({OPTUIO.out_unit}, lines);
}

void report(const McdCall& c, const std::vector<std::string>& lines) {
  if (!c.quiet) report(lines);
}

bool open_mcd(McdCall& c, std::string_view options, i64& unit) {
  unit = OPTUIO.data_unit;
  i64 ierr = 0;
  VUK_OPEN(&unit, c.dir.data(), c.name.data(), "MCD", options.data(), &ierr, c.dir.size(),
           c.name.size(), 3, options.size());
  if (ierr == 0) return true;
  report(c, open_failure_box(c.file));
  *c.nerr = -1;
  return false;
}

void close_mcd(i64 unit) {
  constexpr std::string_view kKeep = "STATUS=KEEP";
  i64 ierr = 0;
  VUK_CLOSE(&unit, kKeep.data(), &ierr, kKeep.size());
}

std::vector<std::string> size_box(std::string_view verb, std::string_view file,
                                  const std::vector<SizeLimit>& limits) {
  std::vector<std::string> body{
      "", "  Error " + std::string(verb) + " model collocation file " + quoted(file) + ".", ""};
  for (const SizeLimit& limit : limits) {
    if (!limit.exceeded()) continue;
    body.push_back("  " + fpad(limit.label, 38) + " = " + fortran::fmt_i(limit.value, 6));
    body.push_back("  " + fpad("Number allocated for", 38) + " = " +
                   fortran::fmt_i(limit.capacity, 6));
  }
  body.emplace_back();
  body.emplace_back("  Action : Check the sizes in this file and in the call.");
  return error_box(body);
}

}  // namespace vuk::dmd

extern "C" void VUK_MCDFIL(const char* dir, const char* name, char* title, vuk::i64* ny,
                           vuk::i64* nu, vuk::i64* nuv, vuk::i64* nzero, vuk::i64* neq,
                           vuk::i64* ns, const vuk::i64* nsi, double* dz, double* zstop,
                           vuk::i64* method, double* zf, vuk::i64* ntdmd, vuk::i64* iusm,
                           vuk::i64* iuseq, const vuk::i64* mode, const vuk::i64* nymax,
                           double* ystart, double* yend, char* yname, char* uname, double* uinit,
                           double* uinit2, vuk::i64* nerr, size_t dir_len, size_t name_len,
                           size_t title_len, size_t yname_len, size_t uname_len) {
  using namespace vuk::dmd;
  if (*mode > 2) {
    ++*nerr;
    write_lines({OPTUIO.std_unit}, error_box({"", "  Invalid read option specified in VUK_MCDFIL. ",
                                              "  Valid options are 0=WRITE, 1=READ."}));
    return;
  }
  McdCall c{vuk::fview(dir, dir_len),
            vuk::fview(name, name_len),
            title,
            title_len,
            ny,
            nu,
            nuv,
            nzero,
            neq,
            ns,
            *nsi,
            dz,
            zstop,
            method,
            zf,
            ntdmd,
            iusm,
            iuseq,
            *mode,
            *nymax,
            ystart,
            yend,
            yname,
            yname_len,
            uname,
            uname_len,
            uinit,
            uinit2,
            nerr,
            {}};
  c.file = std::string(vuk::frtrim(vuk::runtime::file_name(c.dir, c.name, "MCD")));
  if (c.mode >= 1)
    read_mcd(c);
  else
    write_mcd(c);
}
