#include "options/value_lines.h"

#include <algorithm>

#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "platform/fortran/units.h"
#include "runtime/strings.h"

namespace vuk::options {

namespace {

constexpr flen kRecordLen = 80;

}  // namespace

ContinuationLine read_continuation_line(i64 unit, std::span<char> line, i64& lend, i64& nline) {
  for (;;) {
    std::string record;
    // A failed read is treated as the end: the value can be read no further either way.
    if (fortran::read_record(unit, record) != fortran::kOk) return ContinuationLine::kEnd;
    if (record.size() > kRecordLen) record.resize(kRecordLen);
    const std::string processed = runtime::upper(runtime::ltrim(fpad(record, kRecordLen)));
    fassign(line.data(), line.size(), processed);
    ++nline;
    const std::string_view text(line.data(), line.size());
    const i64 bang = runtime::qindex(text, "!");
    if (bang == 1) continue;  // a comment line
    lend = bang > 0 ? bang - 1 : static_cast<i64>(std::min(kRecordLen, line.size()));
    if (flast_text(text.substr(0, static_cast<flen>(lend))) == 0) return ContinuationLine::kBlank;
    return ContinuationLine::kText;
  }
}

std::string box_model_name(flen max_len) {
  const std::string name = opt_char("MDL", max_len);
  const flen n = std::max<flen>(1, flast_text(name));
  return name.substr(0, std::min(n, name.size()));
}

std::vector<std::string> value_error_body(std::string_view model,
                                          std::span<const std::string> lines) {
  std::vector<std::string> body = {"", "  Error processing model \"" + std::string(model) + "\".",
                                   ""};
  for (const std::string& text : lines) body.push_back("  " + text);
  return body;
}

}  // namespace vuk::options
