#include "linalg/basis_dump.h"

namespace vuk::linalg {

// The dump files are not written yet; asking for one writes nothing.
void write_basis_dump(DumpForm /*form*/, i64 /*n*/, i64 /*m*/, i64 /*ne*/, const i64* /*jcn*/,
                      const i64* /*irn*/, const double* /*a*/) {}

}  // namespace vuk::linalg
