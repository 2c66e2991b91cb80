// The plant connection (CXN) file: the check of a plant's file against the sizes of its MPD
// file.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "datafiles/model_list.h"
#include "include/vuk_types.h"

namespace vuk::datafiles {

// The 80-character name of the connection file: NAME with ".cxn" from IPOS on, lower-cased.
std::string cxn_file_name(std::string_view name, i64 ipos);

// The numbers of variables and equations that a model lays out by a file of its own (a
// collocation model by its MCD file), that file as messages name it (WITH: "the model
// collocation file C1.MCD") and its name alone.
struct OwnLayout {
  i64 n, m;
  std::string with, file;
};
// A model's own layout from its model list entry; none for a model without one, or whose file
// does not read (that file's reader reports it).
using OwnLayoutOf = std::function<std::optional<OwnLayout>(const ModelEntry&)>;

// Reads the connection file of plant NAME in the working directory, of NMODEL models (the
// MPD file's class lines), and checks the tables that place the models' variables, equations
// and Jacobian entries: against each other, against the MPD file's N, M and NZ (none when the
// plant has no sparsity file: the dense pattern's rows then place the entries), against the
// sparsity file's row pointers, and, for each model of MODELS (the MPD file's model list
// entries) that OWN_LAYOUT gives a layout, against it; last, that each connection row of the
// pattern holds exactly its pair's two variables, the first one first. The file is read with
// room for PLANT_ROOM plant records, as the solver's start reads it: a file of more is refused.
// 0 when they agree, -1 after the box of the reader or the one that names the table, the
// entry and both values. The sparsity file has passed check_msd_file.
i64 check_cxn_layout(std::string_view name, i64 nmodel, i64 n, i64 m, std::optional<i64> nz,
                     std::span<const std::string> models, const OwnLayoutOf& own_layout,
                     i64 plant_room);

// The check of the tables a solver read at its start (the arguments of VUK_CXNCHK), the
// models' own layouts given by OWN_LAYOUT; ISTAT -1 after the box of a disagreement.
void check_cxn_tables(std::string_view plant, i64 n, i64 m, i64 nmodel, i64 ncxn, const i64* ima,
                      const i64* imb, const i64* imc, const i64* imd, const i64* ime,
                      const i64* icxa, const i64* iptr, std::span<const std::string> models,
                      const OwnLayoutOf& own_layout, i64& istat);

}  // namespace vuk::datafiles
