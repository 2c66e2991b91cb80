// Wall clock, Julian day numbers and the date and time-of-day texts of report headers.
// What each routine gives depends on the platform code (option "ICMP").
#pragma once

#include "include/vuk_types.h"

extern "C" {

// Seconds since midnight at the start of Julian day 2447883 (22 December 1989), local date,
// plus the time of day on platforms that have one. Only differences of readings matter.
void VUK_CLOCK(double* t);

// Julian day number of a Gregorian date.
double VUK_JULIAN(const vuk::i64* day, const vuk::i64* month, const vuk::i64* year);

// Date as 11 characters (" 1-JAN-1990"), 9 characters (" 1-JAN-90"), and the time of day as
// 8 characters (" 9:05:07"; left unchanged on platforms without a clock).
void SYSDAT2K(char* date, vuk::flen date_len);
void SYSDAT(char* date, vuk::flen date_len);
void SYSTIM(char* time, vuk::flen time_len);
}
