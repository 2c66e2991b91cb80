// Scaled variables: the scale factors and the conversion of X, the matching column scaling
// of the Jacobian, and the values of the bound rows.
#pragma once

#include "include/vuk_types.h"

extern "C" {

// MODE 1: S(i) := |X(i)| + 1 (1 when variable scaling is off); 2: X := X / S; 3: X := X * S;
// any other mode does nothing.
void SCALE(const vuk::i64* n, double* x, double* s, const vuk::i64* mode);

// For every entry of rows 1..M of a compressed-row Jacobian: MODE 1 A(k) := A(k) * S(JCOL(k));
// MODE 2 A(k) := A(k) / S(JCOL(k)); any other mode does nothing.
void SCALEJ(const vuk::i64* m, const vuk::i64* jcol, const vuk::i64* iptr, const double* s,
            double* a, const vuk::i64* mode);

// OUT(k) := X(IBL(k)) - BL(k) for k = 1..NBL, then OUT(NBL + k) := BU(k) - X(IBU(k)).
void BNDRES(const vuk::i64* nbl, const vuk::i64* nbu, const double* x, const double* bl,
            const double* bu, const vuk::i64* ibl, const vuk::i64* ibu, double* out);

}  // extern "C"
