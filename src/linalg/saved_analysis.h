// A working list read back from the LU data file: checked against the problem and its basis
// structure rebuilt, so that the package can refactorise it on the file's analysis.
#pragma once

#include "include/vuk_types.h"

namespace vuk::linalg {

// INFO(1) of a factorisation whose IRN and KEEP hold no analysis of the matrix given.
inline constexpr i64 kNoPackageAnalysis = -6;

struct RestoredList {
  i64 n = 0;     // QP variables
  i64 m = 0;     // equations
  i64 mnlb = 0;  // equations and lower bounds
  i64 ncon = 0;  // equations, lower and upper bounds
  i64 mfix = 0;  // equations and bounds of fixed variables: the head of every working list
  const i64* given = nullptr;     // the working list the caller gave (N)
  const i64* restored = nullptr;  // the list read from the file (N)
  const i64* irn = nullptr;       // the package's row indices read from the file (LA)
  const i64* ibl = nullptr;
  const i64* ibu = nullptr;
  const i64* jcol = nullptr;
  const i64* iptr = nullptr;
  const double* ja = nullptr;
  i64 la = 0;
};

// The restored list belongs to this problem when each of its entries is a constraint index
// (-N..-1 or 1..NCON) at most once, its head of MFIX entries holds the same constraints as the
// given list's, its basis fits in LA entries, and the file's row indices IRN are those of that
// basis entry by entry (each entry's row and column packed as the package packs them): a file
// of the same sizes written for another pattern (a model changed since) holds an analysis of
// another matrix. Then NE, JCN and A are those of its basis (IRN is left alone: it holds the
// file's analysis) and the result is true. Otherwise the WARNING box of an unusable LU data
// file is written, nothing is changed and the result is false.
bool rebuild_restored_basis(const RestoredList& r, i64& ne, i64* jcn, double* a);

}  // namespace vuk::linalg
