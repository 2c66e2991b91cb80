// Conversion of values between the internal base units and the units the host displays,
// with the factors and offsets of the host's unit-of-measure service.
#include <cstdint>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "platform/hostutil/unit_of_measure.h"

namespace {

using vuk::flen;
using vuk::i64;

constexpr int kTextFields = 4;
constexpr i64 kQuantityBias = 2048;
constexpr i64 kSourceIsBase = 1;

// A unit code taken apart. The magnitude is worked out unsigned, so that every 64-bit code
// has one (the most negative one included).
struct UnitCode {
  i64 quantity = 0;
  i64 unit = 0;
  bool difference = false;  // factor only, no offset
  bool converts = false;
};

UnitCode decode(i64 code) {
  if (code == 0) return {};
  const std::uint64_t a = code < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(code)
                                   : static_cast<std::uint64_t>(code);
  UnitCode c;
  c.quantity = static_cast<i64>(a / 256) - kQuantityBias;
  c.unit = static_cast<i64>(a % 256);
  c.difference = code < 0;
  c.converts = c.quantity != 0;
  return c;
}

void blank_text(char* text, flen text_len) {
  if (text != nullptr) vuk::fblank(text, kTextFields * text_len);
}

// Base value of V given in UNIT; a difference takes the factor alone.
double to_base(const UnitCode& c, i64 unit, double v, char* text, flen text_len) {
  double factor = 1.0;
  double offset = 0.0;
  HEKUOM_INQ_INFO_4A4(&c.quantity, &unit, &factor, &offset, text, text_len);
  return c.difference ? v * factor : v * factor + offset;
}

// Value in UNIT of the base value W.
double from_base(const UnitCode& c, i64 unit, double w, char* text, flen text_len) {
  double factor = 1.0;
  double offset = 0.0;
  HEKUOM_INQ_INFO_4A4(&c.quantity, &unit, &factor, &offset, text, text_len);
  return c.difference ? w / factor : (w - offset) / factor;
}

// A zero factor from the host is not checked: the answer is then infinite or undefined.
double convert(const UnitCode& c, double v, i64 source_unit, char* text, flen text_len) {
  if (!c.converts) {
    blank_text(text, text_len);
    return v;
  }
  const double base = source_unit == kSourceIsBase ? v : to_base(c, source_unit, v, text, text_len);
  return from_base(c, c.unit, base, text, text_len);
}

}  // namespace

extern "C" {

void VUK_CONVERT(const i64* code, const double* value, double* out, char* text,
                 const i64* source_unit, flen text_len) {
  *out = convert(decode(*code), *value, *source_unit, text, text_len);
}

// The step is a change of the variable, so it is converted as a difference whatever the sign
// of the code: a negated code would turn the step of a difference variable into an absolute
// value and add the offset to it.
void VUK_XSCQLM(const double* x, const double* lb, const double* ub, const double* step,
                double* x_out, double* lb_out, double* ub_out, double* step_out,
                const double* scale, const i64* code, const i64* sw, const i64* source_unit) {
  const double in[4] = {*x, *lb, *ub, *step};
  double result[4] = {in[0], in[1], in[2], in[3]};
  if (*sw == 1) {
    char text[kTextFields * 8];
    const flen text_len = sizeof text / kTextFields;
    blank_text(text, text_len);
    const UnitCode absolute = decode(*code);
    UnitCode change = absolute;
    change.difference = true;
    for (int k = 0; k < 3; ++k)
      result[k] = convert(absolute, in[k] * *scale, *source_unit, text, text_len);
    result[3] = convert(change, in[3] * *scale, *source_unit, text, text_len);
  }
  *x_out = result[0];
  *lb_out = result[1];
  *ub_out = result[2];
  *step_out = result[3];
}

}  // extern "C"
