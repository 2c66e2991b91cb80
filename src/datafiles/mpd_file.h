// The model-dimensions (MPD) file: state kept between calls.
#pragma once

#include <string>
#include <string_view>

#include "include/vuk_types.h"

namespace vuk::datafiles {

// Forgets the kept I/O status word and the current problem's model list, as at load.
void reset_mpd_state();

// The base name of the current problem's data files: the problem path of OPTFIL as stored.
std::string_view problem_base_name();

// Whether <dir><name>.MSD exists; the inquiry's status word goes to IO_STATUS.
bool sparsity_file_exists(std::string_view dir, std::string_view name, i64& io_status);

// The boxes of the model parameters file on STD, FILE the name as shown.
void opening_box(const std::string& file);
void too_many_models_box(const std::string& file, i64 nmodel, i64 maxmdl);
void invalid_model_box(const std::string& file, i64 number);
void invalid_mode_box(const std::string& file);

// A model without a sparsity file is taken as dense: NZ = N*M (at most NZ_CAP), MINROW =
// MAXROW = NGROUP = N, DENSTY 100 %.
inline constexpr i64 kDenseNonzeroCap = 500000;
void dense_defaults(i64 nz_cap, i64* n, i64* m, i64* nz, i64* minrow, i64* maxrow, i64* ngroup,
                    double* densty);

}  // namespace vuk::datafiles
