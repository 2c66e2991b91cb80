// The sparsity (MSD) file: state kept between calls, and the check of a plant's file against
// the sizes of its MPD file.
#pragma once

#include <string_view>

#include "include/vuk_types.h"

namespace vuk::datafiles {

// Forgets the status word that MSDFIL keeps, as at load.
void reset_msd_state();

// Compares the tables of <name>.MSD in the working directory with the sizes N, M and NZ of the
// plant's MPD file, then checks what the solver relies on in them: rising row pointers,
// variables 1..N once in a row, groups from 1 on, and no two variables of one group in a row
// of the models' equations (the rows before the last NCXN, the connection equations). 0 when
// all holds, -1 after the box that names the file that cannot be read, the two counts that
// differ, or the row and the variable or group at fault.
i64 check_msd_file(std::string_view name, i64 n, i64 m, i64 nz, i64 ncxn);

}  // namespace vuk::datafiles
