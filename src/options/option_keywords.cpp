// The keyword vocabulary of the option file: finds the option table's keyword that a line's
// words match and reads the line's value into that option.
#include <string_view>

#include "options/keyword_line.h"
#include "options/keyword_values.h"
#include "options/option_table.h"
#include "options/value_checks.h"

namespace vuk::options {
namespace {

struct Match {
  const Option* row = nullptr;
  const Keyword* keyword = nullptr;
};

bool matches(const Pattern& pattern, const KeywordLine& kl) {
  for (int i = 0; i < kKeywordWords; ++i) {
    const std::string_view literal = pattern[i];
    if (literal.empty()) continue;
    if (std::string_view(kl.words[i]).substr(0, literal.size()) != literal) return false;
  }
  return true;
}

Match find_keyword(const KeywordLine& kl) {
  for (const Option& row : option_table())
    for (const Keyword& k : row.keywords)
      if (k.used() && matches(k.pattern, kl)) return {&row, &k};
  return {};
}

}  // namespace

bool apply_keyword(KeywordLine& kl, ReaderContext& ctx) {
  const Match m = find_keyword(kl);
  if (m.row == nullptr) return false;
  const Option& row = *m.row;
  // The file is noted as the option's source only where its line sets the option.
  ctx.refused = false;
  switch (m.keyword->read) {
    case Read::Integer: {
      const i64 v = integer_value(kl, ctx, kl.raw_value);
      if (!in_file_range(kl, ctx, row, v)) return true;
      store(kl, row, v);
      break;
    }
    case Read::Real: {
      const double v = real_value(kl, ctx);
      if (!in_file_range(kl, ctx, row, v)) return true;
      store(kl, row, v);
      break;
    }
    case Read::Words:
      check_words(kl, ctx, value_words(m.keyword->words), m.keyword->words);
      store(kl, row, m.keyword->words(kl.value_word));
      break;
    case Read::Special:
      m.keyword->special(kl, ctx, row);
      if (ctx.refused) return true;
      break;
  }
  note_option_source(row, ctx.file);
  return true;
}

const Option* keyword_option(const KeywordLine& kl) {
  return find_keyword(kl).row;
}

bool is_keyword(const KeywordLine& kl) {
  return keyword_option(kl) != nullptr;
}

bool has_list_value(const KeywordLine& kl) {
  const Match m = find_keyword(kl);
  return m.row != nullptr &&
         (m.keyword->special == inactive_models || m.keyword->special == active_models) &&
         std::string_view(kl.value_word).substr(0, 1) != "*";
}

}  // namespace vuk::options
