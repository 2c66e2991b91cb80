// How a problem's variables, equations and QP constraints are named: one view of the
// description arrays and the maps from the solver's positions to the model's numbering, as the
// routines that name a constraint in their messages receive them.
#pragma once

#include <string>
#include <string_view>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "include/vuk_types.h"
#include "platform/fortran/format.h"

namespace vuk::host {

// The texts of the model's variables and equations, each array with its element length, and
// the maps from solver positions to model numbers. A caller that has no array or map of one
// kind leaves it null and its length 0.
struct ProblemDescriptions {
  const char* variables = nullptr;
  const char* equations = nullptr;
  const i64* variable_map = nullptr;
  const i64* equation_map = nullptr;
  flen variable_len = 0;
  flen equation_len = 0;

  // The model's number of solver variable J, or of solver equation I.
  i64 model_variable(i64 j) const { return Array1<const i64>(variable_map)(j); }
  i64 model_equation(i64 i) const { return Array1<const i64>(equation_map)(i); }

  // The text of the model's variable P, or of its equation P (1-based, blank-padded).
  std::string_view variable_text(i64 p) const {
    return fview(variables + static_cast<flen>(p - 1) * variable_len, variable_len);
  }
  std::string_view equation_text(i64 p) const {
    return fview(equations + static_cast<flen>(p - 1) * equation_len, equation_len);
  }

  // The trimmed name of solver variable J among N, or of solver equation I among M; empty when
  // there are no texts or the map points outside them.
  std::string_view variable_name(i64 j, i64 n) const {
    const i64 p = variables == nullptr || variable_map == nullptr ? 0 : model_variable(j);
    return p < 1 || p > n ? std::string_view() : frtrim(variable_text(p));
  }
  std::string_view equation_name(i64 i, i64 m) const {
    const i64 p = equations == nullptr || equation_map == nullptr ? 0 : model_equation(i);
    return p < 1 || p > m ? std::string_view() : frtrim(equation_text(p));
  }
};

// The QP's constraints as the reports number them: the M equations, then the NLB lower bounds
// on the variables listed in IBL and the NUB upper bounds on those in IBU.
struct ConstraintView {
  i64 m = 0;
  i64 nlb = 0;
  i64 nub = 0;
  const i64* ibl = nullptr;
  const i64* ibu = nullptr;
  ProblemDescriptions names;

  // The view of the arguments that the routines naming a constraint take, as GETDSC orders them.
  static ConstraintView of(const i64* m, const i64* nlb, const i64* nub, const i64* ibl,
                           const i64* ibu, const char* var_desc, const char* eq_desc,
                           const i64* var_map, const i64* eq_map, flen var_desc_len,
                           flen eq_desc_len) {
    return {.m = *m,
            .nlb = *nlb,
            .nub = *nub,
            .ibl = ibl,
            .ibu = ibu,
            .names = {.variables = var_desc,
                      .equations = eq_desc,
                      .variable_map = var_map,
                      .equation_map = eq_map,
                      .variable_len = var_desc_len,
                      .equation_len = eq_desc_len}};
  }

  // The 40-character description of constraint K into TEXT; returns the variable or equation
  // it names.
  i64 describe(i64 k, char* text, flen text_len) const {
    i64 j = 0;
    GETDSC(&m, &nlb, &nub, ibl, ibu, names.variables, names.equations, &k, names.variable_map,
           names.equation_map, &j, text, names.variable_len, names.equation_len, text_len);
    return j;
  }
};

// The lines of the boxes that name a value: "   LABEL = " and an index in 6 columns with the
// name after two blanks, or the value in 1PE14.6. The labels are padded to one width by their
// callers ("Equation", "Value   ").
inline std::string index_line(std::string_view label, i64 k, std::string_view name = {}) {
  std::string line = "   " + std::string(label) + " = " + fortran::fmt_i(k, 6);
  if (!name.empty()) line += "  " + std::string(name);
  return line;
}

inline std::string value_line(std::string_view label, double v) {
  return "   " + std::string(label) + " = " + fortran::fmt_e(v, 14, 6, 0, 1);
}

}  // namespace vuk::host
