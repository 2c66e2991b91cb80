// The basis dump: the basis of a fresh analysis in coordinate form, written to a file for
// inspection outside the library.
#pragma once

#include "include/vuk_types.h"

namespace vuk::linalg {

enum class DumpForm { Text, Binary };

// Writes N, M, NE and the NE entries (variable, position, value) to the dump file of FORM.
void write_basis_dump(DumpForm form, i64 n, i64 m, i64 ne, const i64* jcn, const i64* irn,
                      const double* a);

}  // namespace vuk::linalg
