#include <cmath>
#include <string>
#include <string_view>

#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/option_records.h"
#include "platform/fortran/format.h"
#include "platform/fortran/system_clock.h"
#include "runtime/numbers.h"
#include "runtime/vuk_runtime.h"

namespace vuk::runtime {
namespace {

constexpr std::string_view kFixedDate = " 1-JAN-1990";
constexpr double kClockBaseDay = 2447883.0;  // 22 December 1989

bool has_time_of_day(i64 icmp) {
  return icmp == 2 || icmp == 3 || icmp == 11 || icmp == 12;
}

// Platform codes that take today's date from the run-time; the others keep the fixed date
// (code 7 has no source for its date and is treated as one of them).
bool has_date(i64 icmp) {
  return has_time_of_day(icmp) || icmp == 6;
}

std::string_view month_name(int month) {
  if (month < 1 || month > 12) return "???";
  return std::string_view(OPTMTH.name[month - 1], 3);
}

std::string date_text() {
  if (!has_date(options::opt_int("ICMP"))) return std::string(kFixedDate);
  const fortran::DateTime now = fortran::now();
  return fortran::fmt_i(now.day, 2) + "-" + std::string(month_name(now.month)) + "-" +
         fortran::fmt_i(now.year, 4, 4);
}

// Seconds since midnight, summed in single precision as the clock has always done.
double time_of_day_seconds(const fortran::DateTime& t) {
  const float seconds = static_cast<float>(t.hour) * 3600.0f +
                        static_cast<float>(t.minute) * 60.0f + static_cast<float>(t.second) +
                        static_cast<float>(t.hundredths) / 100.0f;
  return static_cast<double>(seconds);
}

// Month number (1 to 12) of a three-letter abbreviation; 0 when none matches.
int month_number(std::string_view abbreviation) {
  const std::string key = fupper(abbreviation);
  for (int m = 1; m <= 12; ++m)
    if (key == month_name(m)) return m;
  return 0;
}

}  // namespace
}  // namespace vuk::runtime

using namespace vuk;
using namespace vuk::runtime;

extern "C" double VUK_JULIAN(const i64* day, const i64* month, const i64* year) {
  const double d = static_cast<double>(*day);
  const double m = static_cast<double>(*month);
  const double y = static_cast<double>(*year);
  const double a = std::trunc((m - 14.0) / 12.0);
  return d - 32075.0 + std::trunc(1461.0 * (y + 4800.0 + a) * 0.25) +
         std::trunc(367.0 * (m - 2.0 - 12.0 * a) / 12.0) -
         std::trunc(3.0 * std::trunc((y + 4900.0 + a) / 100.0) * 0.25);
}

extern "C" void SYSDAT2K(char* date, flen date_len) {
  fassign(date, date_len, date_text());
}

extern "C" void SYSDAT(char* date, flen date_len) {
  const std::string d = date_text();
  fassign(date, date_len, d.substr(0, 7) + d.substr(9, 2));
}

extern "C" void SYSTIM(char* time, flen time_len) {
  if (!has_time_of_day(options::opt_int("ICMP"))) return;
  const fortran::DateTime now = fortran::now();
  fassign(time, time_len,
          fortran::fmt_i(now.hour, 2) + ":" + fortran::fmt_i(now.minute, 2, 2) + ":" +
              fortran::fmt_i(now.second, 2, 2));
}

extern "C" void VUK_CLOCK(double* t) {
  // The platform code of the first reading holds for the whole process, so that two readings
  // are always taken the same way.
  static const i64 icmp = options::opt_int("ICMP");
  static int month = 0;  // kept when the date's month is not in the month table

  const std::string date = date_text();
  if (const int m = month_number(std::string_view(date).substr(3, 3)); m != 0) month = m;
  const i64 year = parse_int(std::string_view(date).substr(7, 4));
  const i64 day = parse_int(std::string_view(date).substr(0, 2));
  const i64 month64 = month;
  const double days = VUK_JULIAN(&day, &month64, &year) - kClockBaseDay;

  double seconds = 0.0;
  if (has_time_of_day(icmp)) seconds = time_of_day_seconds(fortran::now());
  *t = seconds + days * 1440.0 * 60.0;
}
