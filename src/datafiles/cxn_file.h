// The plant connection (CXN) file: the check of a plant's file against the sizes of its MPD
// file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "include/vuk_types.h"

namespace vuk::datafiles {

// The 80-character name of the connection file: NAME with ".cxn" from IPOS on, lower-cased.
std::string cxn_file_name(std::string_view name, i64 ipos);

// Reads the connection file of plant NAME in the working directory, of NMODEL models (the
// MPD file's class lines), and checks the tables that place the models' variables, equations
// and Jacobian entries: against each other, against the MPD file's N, M and NZ (none when the
// plant has no sparsity file: the dense pattern's rows then place the entries), against the
// sparsity file's row pointers, and, for each collocation model of MODELS (the MPD file's
// model list entries), against the sizes of its MCD file; last, that each connection row of
// the pattern holds exactly its pair's two variables, the first one first. 0 when they agree,
// -1 after the box of the reader or the one that names the table, the entry and both values.
// The sparsity file has passed check_msd_file.
i64 check_cxn_layout(std::string_view name, i64 nmodel, i64 n, i64 m, std::optional<i64> nz,
                     std::span<const std::string> models);

}  // namespace vuk::datafiles
