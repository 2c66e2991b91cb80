// Consistency pass over the gathered options: repairs combinations the solver cannot run and
// announces the repairs the user should know of in INFORMATION boxes.
#pragma once

#include "include/vuk_types.h"

extern "C" {

// FULL: logical (bit 0). A false pass leaves the creep and trust-region settings alone and
// does not reset the unstructured LU factorisations for approximate factorisation.
void VUK_PARCHK(const vuk::i64* full);

}  // extern "C"
