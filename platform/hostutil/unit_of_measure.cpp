#include "platform/hostutil/unit_of_measure.h"

#include <map>
#include <utility>

#include "include/fstring.h"

namespace vuk::hostutil {

namespace {

using Key = std::pair<i64, i64>;
using Table = std::map<Key, UnitOfMeasure>;

// A few quantities, unit 1 being the base unit of each: 1 length (m), 2 mass (kg), 3 time (s),
// 4 pressure (Pa), 5 temperature (K).
Table built_in() {
  constexpr double kFahrenheit = 5.0 / 9.0;
  return {
      {{1, 1}, {1.0, 0.0, "m", "LENGTH", "m"}},
      {{1, 2}, {0.001, 0.0, "mm", "LENGTH", "m"}},
      {{1, 3}, {0.3048, 0.0, "ft", "LENGTH", "m"}},
      {{1, 4}, {1000.0, 0.0, "km", "LENGTH", "m"}},
      {{2, 1}, {1.0, 0.0, "kg", "MASS", "kg"}},
      {{2, 2}, {0.001, 0.0, "g", "MASS", "kg"}},
      {{2, 3}, {0.45359237, 0.0, "lb", "MASS", "kg"}},
      {{2, 4}, {1000.0, 0.0, "t", "MASS", "kg"}},
      {{3, 1}, {1.0, 0.0, "s", "TIME", "s"}},
      {{3, 2}, {60.0, 0.0, "min", "TIME", "s"}},
      {{3, 3}, {3600.0, 0.0, "h", "TIME", "s"}},
      {{4, 1}, {1.0, 0.0, "Pa", "PRESSURE", "Pa"}},
      {{4, 2}, {1000.0, 0.0, "kPa", "PRESSURE", "Pa"}},
      {{4, 3}, {1.0e5, 0.0, "bar", "PRESSURE", "Pa"}},
      {{4, 4}, {6894.757293168, 0.0, "psi", "PRESSURE", "Pa"}},
      {{5, 1}, {1.0, 0.0, "K", "TEMP", "K"}},
      {{5, 2}, {1.0, 273.15, "degC", "TEMP", "K"}},
      {{5, 3}, {kFahrenheit, 273.15 - 32.0 * kFahrenheit, "degF", "TEMP", "K"}},
      {{5, 4}, {kFahrenheit, 0.0, "degR", "TEMP", "K"}},
  };
}

Table& table() {
  static Table t = built_in();
  return t;
}

}  // namespace

void set_unit_of_measure(i64 quantity, i64 unit, const UnitOfMeasure& entry) {
  table()[{quantity, unit}] = entry;
}

void reset_units_of_measure() {
  table() = built_in();
}

}  // namespace vuk::hostutil

extern "C" void HEKUOM_INQ_INFO_4A4(const vuk::i64* quantity, const vuk::i64* unit, double* factor,
                                    double* offset, char* text, std::size_t text_len) {
  using vuk::hostutil::kUnitTextFields;
  const auto& t = vuk::hostutil::table();
  const auto it = t.find({*quantity, *unit});
  const vuk::hostutil::UnitOfMeasure unknown;
  const auto& entry = it == t.end() ? unknown : it->second;
  *factor = entry.factor;
  *offset = entry.offset;
  if (text == nullptr) return;
  const std::string_view fields[kUnitTextFields] = {
      entry.symbol, entry.quantity_name, entry.base_symbol, {}};
  for (int k = 0; k < kUnitTextFields; ++k) vuk::fassign(text + k * text_len, text_len, fields[k]);
}
