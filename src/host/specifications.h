// Independent variables from the problem and specification letters, the active bound rows
// of fixed and declared variables, the set-up message hook and the specification names.
#pragma once

#include "include/vuk_types.h"

extern "C" {

// LIST(1..N-M) := -q for each variable q the case fixes or the specifications declare.
// STATUS := -1 (with a box) when their number is not N - M, left alone otherwise.
void VUK_SETSPC(const vuk::i64* n, const vuk::i64* m, const char* prb, const char* spc,
                vuk::i64* list, const vuk::i64* solution_case, vuk::i64* status,
                const vuk::i64* map, vuk::flen prb_len, vuk::flen spc_len);

// Holds fixed variables at their start values and moves them, then the declared variables
// with bound rows, to the front of LIST as bound rows (M + i lower, M + NL + i upper).
// Recounts OPTFIX words 1 and 2; STATUS := -1 when too many variables are fixed.
void VUK_SETBND(const vuk::i64* n, const vuk::i64* m, const vuk::i64* nl, const vuk::i64* nub,
                const vuk::i64* ilb, const vuk::i64* iub, const double* x, double* bl, double* bu,
                vuk::i64* list, const char* mark, const vuk::i64* level, vuk::i64* status,
                vuk::flen mark_len);

// Passes a set-up event ("SLEEP  ", "WAKE-UP", "ERROR  ") to the on-line or off-line hooks.
void VUKMSG(vuk::i64* solution_case, vuk::i64* mode, char* event, vuk::i64* kind, vuk::i64* status,
            vuk::i64* level, vuk::flen event_len);

// MODE below 1: NAME := the specification name of the letters PRB, SPC for the RUV file
// version. MODE 1 or more: PRB, SPC := the letters of the name NAME.
void VUK_PRBSPC(char* name, char* prb, char* spc, const vuk::i64* mode, const vuk::i64* index,
                vuk::flen name_len, vuk::flen prb_len, vuk::flen spc_len);
}
