// The two LAPACK routines of the dense references of the tests and benchmarks (LAPACK is a
// dependency of those only).
#pragma once

#include <cstddef>

extern "C" void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                        int* info);
extern "C" void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a,
                        const int* lda, const int* ipiv, double* b, const int* ldb, int* info,
                        std::size_t trans_len);
