// The SET active-set file: the working set of one solve carried to the start of the next.
#include <algorithm>
#include <string>
#include <string_view>

#include "host/specification_name.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "qp/vuk_qp.h"
#include "runtime/message_router.h"
#include "runtime/vuk_runtime.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;
using vuk::fortran::fmt_i;

namespace {

constexpr i64 kSetUnit = 96;
constexpr flen kRecord = 80;
constexpr flen kDescription = 40;

// The file part of the problem path, cut to its first 10 characters.
std::string set_file_name() {
  return vuk::fpad(vuk::options::opt_char("MCUR"), 10);
}

bool open_set_file(std::string_view options, i64& status) {
  const std::string name = set_file_name();
  VUK_OPEN(&kSetUnit, " ", name.data(), "SET", options.data(), &status, 1, name.size(), 3,
           options.size());
  return status == 0;
}

// A member record carries a digit in column 6.
bool is_member(std::string_view record) {
  return record.size() >= 6 && record[5] >= '0' && record[5] <= '9';
}

// Reads the members, storing at most CAPACITY of them and at most MARK_CAPACITY marks; the
// count runs on past both.
i64 read_members(i64 capacity, i64 mark_capacity, Array1<i64> member, Array1<i64> mark) {
  i64 count = 0;
  std::string line;
  // Only the end of the file ends a good file; a record that cannot be read ends it too.
  while (vuk::fortran::read_record(kSetUnit, line) == 0) {
    const std::string record = vuk::fpad(line, kRecord);
    if (!is_member(record)) continue;
    ++count;
    const bool active = record[8] == '*';
    const bool upper = vuk::fupper_char(record[11]) == 'U';
    const i64 index = VUK_ATOI(record.data(), 6);
    if (count <= capacity) member(count) = active ? index : -index;
    if (count <= mark_capacity) mark(count) = upper ? 1 : -1;
  }
  return count;
}

void send_too_many_members(i64 n, i64 count) {
  vuk::send_message("out", {"", "*** Warning: Error in Reading set file"});
  vuk::send_message("out", {"    Number of set file members larger"});
  vuk::send_message("out", {"    than number of variables in problem"});
  vuk::send_message("out", {"    Number of variables = " + fmt_i(n, 8)});
  vuk::send_message("out", {"    Members in set file = " + fmt_i(count, 8)});
}

void read_set_file(i64 n, i64 m, i64* count, i64* members, i64* marks, i64* status) {
  if (!open_set_file("STATUS=OLD", *status)) {
    vuk::send_message("std,out", {"==> Error in opening SET file for read"});
    return;
  }
  const i64 found = read_members(std::max<i64>(n, 0), std::max<i64>(n - m, 0),
                                 Array1<i64>(members), Array1<i64>(marks));
  VUK_CLOSE(&kSetUnit, "STATUS=KEEP", status, 11);
  if (*status != 0) return;
  *count = found;
  if (found > n) {
    *status = -1;
    send_too_many_members(n, found);
  }
}

void write_set_file(const i64* n, const i64* m, const i64* skip, const i64* var_map,
                    const i64* nact, const i64* wlist, const i64* nlb, const i64* nub,
                    const i64* ibl, const i64* ibu, const char* var_desc, const char* eq_desc,
                    const i64* eq_map, i64* status, flen var_desc_len, flen eq_desc_len) {
  if (!open_set_file(" ", *status)) {
    if (*status == 1) vuk::send_message("std,out", {"==> Error in opening SET file for write"});
    return;
  }
  const auto put = [](std::string_view text) { vuk::fortran::write_record(kSetUnit, text); };
  put("   VERSION            1       [VUK] SET HEADER -- DO NOT DELETE");
  put(" Index Act Description of the active set           ");
  put("------ --- ----------------------------------------");
  const Array1<const i64> list(wlist), map(var_map);
  const i64 last_bound = *m + *nlb + *nub;
  char dtext[kDescription];
  for (i64 k = *skip + 1; k <= *n; ++k) {
    const i64 row = list(k);
    // Only bound rows and unit rows name a variable.
    if ((row >= 1 && row <= *m) || row == 0 || row > last_bound) continue;
    i64 j = 0;
    GETDSC(m, nlb, nub, ibl, ibu, var_desc, eq_desc, &row, var_map, eq_map, &j, dtext,
           var_desc_len, eq_desc_len, kDescription);
    if (j < 1 || j > *n || map(j) >= *n) continue;
    const char mark = k <= *nact ? '*' : ' ';
    put(fmt_i(map(j), 6) + "  " + mark + "  " + std::string(dtext, kDescription));
  }
  i64 close_status = 0;
  VUK_CLOSE(&kSetUnit, "status=keep", &close_status, 11);
  if (close_status != 0) vuk::send_message("std,out", {"==> Error in closing SET file for write"});
}

}  // namespace

extern "C" {

void VUK_SETFILE(const i64* n, const i64* m, const i64* skip, i64* count, i64* members,
                 const i64* var_map, i64* marks, const i64* nact, const i64* wlist, const i64* nlb,
                 const i64* nub, const i64* ibl, const i64* ibu, const char* var_desc,
                 const char* eq_desc, const i64* eq_map, const i64* mode, i64* status,
                 size_t var_desc_len, size_t eq_desc_len) {
  *status = 0;
  if (*mode == 1) {
    read_set_file(*n, *m, count, members, marks, status);
  } else {
    write_set_file(n, m, skip, var_map, nact, wlist, nlb, nub, ibl, ibu, var_desc, eq_desc, eq_map,
                   status, var_desc_len, eq_desc_len);
  }
}

void VUK_CHECKIZ(const i64* n, const i64* m, const i64* count, const i64* nfix,
                 const i64* solution_case, const i64* members, const i64* marks, i64* accepted,
                 i64* list, const i64* inverse, const char* prb, const char* spc, i64* status,
                 size_t prb_len, size_t spc_len) {
  const i64 nn = *n, mm = *m, room = std::max<i64>(nn - mm, 0);
  const i64 found = std::clamp<i64>(*count, 0, std::max<i64>(nn, 0));
  const Array1<const i64> member(members), mark(marks), inv(inverse);
  const Array1<i64> entry(accepted);
  // Model indices up to N lie inside the inverse map, which covers every index up to the
  // largest model index, map(N) >= N.
  i64 taken = 0;
  for (i64 i = 1; i <= found; ++i) {
    const i64 u = std::abs(member(i));
    if (u > nn || u < 1) continue;
    const i64 v = inv(u);
    if (v <= 0 || v > nn) {
      vuk::send_message("out", {"", "*** WARNING: The SET file contains an inactive variable index",
                                "             The value of the uncompressed index is:" +
                                    fmt_i(u, 7)});
      continue;
    }
    const std::string spec = vuk::host::specification_name(prb, spc, u, prb_len, spc_len);
    const i64 sc = *solution_case;
    if (spec == "CONST" || (sc == 0 && (spec == "OPTIM" || spec == " MEAS")) ||
        (sc == 1 && (spec == "RECON" || spec == "PARAM"))) {
      vuk::send_message("out", {"", "*** WARNING: The SET file contains an index corresponding",
                                "             to a fixed variable:" + fmt_i(u, 7)});
      continue;
    }
    ++taken;
    if (taken > room) continue;  // counted for the message, never stored past the area
    // Marks past the area were not kept: such a member counts as lower.
    const bool upper = i <= room && mark(i) > 0;
    entry(taken) = member(i) < 0 ? -(mm + v) : upper ? mm + nn + 1 + v : mm + v;
  }
  const i64 wanted = nn - mm - *nfix;
  if (taken != wanted) {
    *status = 2;
    vuk::send_message("out", {"",
                              "*** WARNING: The SET file contains a different number of degrees "
                              "of freedom",
                              "             It should be  :" + fmt_i(wanted, 7),
                              "             It actually is:" + fmt_i(taken, 7)});
    return;
  }
  const Array1<i64> out(list);
  for (i64 i = 1; i <= taken; ++i) out(*nfix + i) = entry(i);
}

}  // extern "C"
