// How the option file reader turns a keyword line's value into option words: the stores that
// keep the live word and the per-case slots in step, the word codes of the options that take
// words, and the keywords with rules of their own. The option table names them in its rows.
#pragma once

#include <span>
#include <string_view>

#include "include/vuk_types.h"
#include "options/keyword_line.h"
#include "options/option_table.h"
#include "options/value_checks.h"

namespace vuk::options {

// Unqualified: the live word and the slot of every case; qualified: only the case's slot.
// An option without a slot stores its live word in either pass.
void store(const KeywordLine& kl, const Option& row, i64 v);
void store(const KeywordLine& kl, const Option& row, double v);

// ---- Word codes --------------------------------------------------------------------------
i64 yes_no_word(std::string_view vw);
i64 scaling_words(std::string_view vw);
i64 logical_words(std::string_view vw);
i64 advanced_convergence_words(std::string_view vw);
i64 qp_diagnostics_words(std::string_view vw);
i64 lu_data_words(std::string_view vw);
i64 lu_speed_words(std::string_view vw);
i64 lu_strategy_words(std::string_view vw);
i64 dump_words(std::string_view vw);
i64 jacobian_source_words(std::string_view vw);
i64 analytic_derivative_words(std::string_view vw);
i64 search_mode_words(std::string_view vw);
i64 trust_mode_words(std::string_view vw);
i64 active_set_words(std::string_view vw);
i64 dependency_words(std::string_view vw);
i64 infeasibility_words(std::string_view vw);
i64 close_equation_words(std::string_view vw);
i64 line_search_method_words(std::string_view vw);

// The words that the docs give MAP's option: its value is one of them or an abbreviation of
// one. Empty for a map without such a list.
std::span<const ValueWord> value_words(WordMap map);

// ---- Keywords with their own rules -------------------------------------------------------
void solution_mode(KeywordLine& kl, ReaderContext& ctx, const Option& row);
void hessian_updates(KeywordLine& kl, ReaderContext& ctx, const Option& row);
void line_search_method(KeywordLine& kl, ReaderContext& ctx, const Option& row);
void aggressive_iterations(KeywordLine& kl, ReaderContext& ctx, const Option& row);
void conservative_iterations(KeywordLine& kl, ReaderContext& ctx, const Option& row);
void approximate_jacobian(KeywordLine& kl, ReaderContext& ctx, const Option& row);
void line_search_algorithm(KeywordLine& kl, ReaderContext& ctx, const Option& row);
void refactor_frequency(KeywordLine& kl, ReaderContext& ctx, const Option& row);
void solution_case(KeywordLine& kl, ReaderContext& ctx, const Option& row);
void data_file_type(KeywordLine& kl, ReaderContext& ctx, const Option& row);
void pml_file(KeywordLine& kl, ReaderContext& ctx, const Option& row);
void flow_cycles(KeywordLine& kl, ReaderContext& ctx, const Option& row);
void obsolete_work_space(KeywordLine& kl, ReaderContext& ctx, const Option& row);
void ignored(KeywordLine& kl, ReaderContext& ctx, const Option& row);
// The model lists, whose value may go on over following lines.
void inactive_models(KeywordLine& kl, ReaderContext& ctx, const Option& row);
void active_models(KeywordLine& kl, ReaderContext& ctx, const Option& row);

}  // namespace vuk::options
