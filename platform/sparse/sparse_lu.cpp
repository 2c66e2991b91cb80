// Exported entries of the sparse LU (being filled in).
#include "platform/sparse/ma48.h"

extern "C" void MA48ID(double* cntl, int64_t* icntl) {
  for (int i = 0; i < VUK_MA48_LCNTL; ++i) cntl[i] = 0.0;
  for (int i = 0; i < VUK_MA48_LICNTL; ++i) icntl[i] = 0;
}
extern "C" void MA48ADI(const int64_t*, const int64_t*, const int64_t*, const int64_t*,
                        const int64_t*, double*, int64_t*, int64_t*, int64_t*, const double*,
                        const int64_t*, int64_t*, int64_t* info, double*) {
  info[0] = -6;
}
extern "C" void MA48BDI(const int64_t*, const int64_t*, const int64_t*, int64_t*, const int64_t*,
                        double*, int64_t*, int64_t*, int64_t*, const double*, const int64_t*,
                        double*, int64_t*, int64_t* info, double*) {
  info[0] = -6;
}
extern "C" void MA48CDI(const int64_t*, const int64_t*, const int64_t*, const int64_t*,
                        const int64_t*, const double*, const int64_t*, const int64_t*,
                        const double*, const int64_t*, const double*, double*, double*, double*,
                        int64_t*, int64_t* info) {
  info[0] = -6;
}
