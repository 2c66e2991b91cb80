// Controls of the sparse LU, from the LU options.
#include "host/vuk_host.h"
#include "linalg/vuk_linalg.h"
#include "options/vuk_options.h"
#include "platform/sparse/ma48.h"
#include "platform/sparse/vukprt.h"

using vuk::Array1;
using vuk::i64;

extern "C" void VUK_SETLUP(i64* icntl, double* cntl) {
  MA48ID(cntl, icntl);
  const Array1<i64> ic(icntl);
  const Array1<double> c(cntl);
  c(1) = VUKHSL.full_density;
  c(2) = VUKHSL.pivot_threshold;
  c(3) = VUKHSL.drop_tol;
  c(4) = VUKHSL.zero_pivot;
  // The package's messages go to the solver report only while the LU statistics are printed.
  const i64 unit = VUKPRT.lu_print == 1 ? OPTUIO.out_unit : -1;
  ic(1) = unit;
  ic(2) = unit;
  // A search limit of 0 stands for the longest Jacobian row, kept in the option from now on.
  if (VUKHSL.pivot_search == 0) VUKHSL.pivot_search = OPTDAT.longest_row;
  ic(4) = VUKHSL.pivot_search;
  ic(5) = VUKHSL.block_size;
  ic(6) = VUKHSL.min_block;
  ic(10) = VUKHSL.icntl10;
  ic(11) = VUKHSL.icntl11;
}
