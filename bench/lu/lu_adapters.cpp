#include "lu_adapters.h"

#include <algorithm>
#include <cstddef>

namespace vuk::bench {

CompressedColumns::CompressedColumns(const PlantMatrix& m)
    : n(m.n),
      start(static_cast<std::size_t>(m.n + 1), 0),
      row(m.row.size()),
      position(m.row.size()),
      values(m.row.size()) {
  for (const std::int64_t c : m.col) ++start[static_cast<std::size_t>(c + 1)];
  for (std::int64_t c = 0; c < n; ++c) {
    start[static_cast<std::size_t>(c + 1)] += start[static_cast<std::size_t>(c)];
  }
  // The entries come sorted by row, so filling each column in entry order sorts its rows.
  std::vector<std::int64_t> next(start.begin(), start.end() - 1);
  for (std::size_t e = 0; e < m.row.size(); ++e) {
    const std::int64_t p = next[static_cast<std::size_t>(m.col[e])]++;
    row[static_cast<std::size_t>(p)] = m.row[e];
    position[e] = p;
  }
  set_values(m.values);
}

void CompressedColumns::set_values(std::span<const double> entry_values) {
  for (std::size_t e = 0; e < entry_values.size(); ++e) {
    values[static_cast<std::size_t>(position[e])] = entry_values[e];
  }
}

void SparseLu::remark(const std::string& text) {
  const auto known = std::find_if(remarks_.begin(), remarks_.end(),
                                  [&](const auto& r) { return r.first == text; });
  if (known == remarks_.end()) {
    remarks_.emplace_back(text, 1);
  } else {
    ++known->second;
  }
}

}  // namespace vuk::bench
