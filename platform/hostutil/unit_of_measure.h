// Stand-in for the host utility library's unit-of-measure service: for a quantity and a unit
// within it, the factor and offset that bring a value in that unit to the quantity's base
// unit (base = value * factor + offset), and the unit's texts.
#pragma once

#include <cstddef>
#include <string>

#include "include/vuk_types.h"

// FACTOR and OFFSET of UNIT of QUANTITY; TEXT is an array of four fields of TEXT_LEN
// characters: the unit's symbol, the quantity's name, the base unit's symbol and a blank
// field. An unknown quantity or unit answers factor 1, offset 0 and four blank fields.
extern "C" void HEKUOM_INQ_INFO_4A4(const vuk::i64* quantity, const vuk::i64* unit, double* factor,
                                    double* offset, char* text, std::size_t text_len);

namespace vuk::hostutil {

inline constexpr int kUnitTextFields = 4;

struct UnitOfMeasure {
  double factor = 1.0;
  double offset = 0.0;
  std::string symbol;
  std::string quantity_name;
  std::string base_symbol;
};

// Adds or replaces one entry of the table (for tests that need a unit of their own).
void set_unit_of_measure(i64 quantity, i64 unit, const UnitOfMeasure& entry);
// Back to the built-in table.
void reset_units_of_measure();

}  // namespace vuk::hostutil
