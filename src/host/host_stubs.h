// Routines the owner of the model supplies (name search, work-array readers and writers,
// markers, the model routine), the library's stand-ins for them, which end the process naming
// the missing routine, and the on-line hooks of the sleep, wake-up and error events.
#pragma once

#include "include/vuk_types.h"

extern "C" {

// Writes "  ROUTINE <name> is not linked in with Q+/HALVIK" and "  FATAL ERROR -- STOPPING "
// on unit 20 and stops the process.
[[noreturn]] void HEK_MISSING(const char* name, vuk::flen name_len);

// Host-supplied routines. In this library each ends the process through HEK_MISSING.

// Position (>= 1) of NAME in the host's variable-name table, 0 or below when absent.
// PREFIX_LEN: length of the model name plus one, or 0; SEARCH 1 looks at COUNT names from
// FIRST (one model), 0 at the whole problem.
vuk::i64 VUK_VNSRCH(const vuk::i64* first, const char* name, const vuk::i64* count,
                    const vuk::i64* prefix_len, const vuk::i64* search, vuk::flen name_len);
// Copy elements FIRST to LAST of the host's real, integer or character work array.
void VUK_WINFO(double* values, const vuk::i64* first, const vuk::i64* last);
void VUK_IWINFO(vuk::i64* values, const vuk::i64* first, const vuk::i64* last);
void VUK_CWINFO(char* text, const vuk::i64* first, const vuk::i64* last, vuk::flen text_len);
// Stores VALUE at PAIR(1) of the host's real work array; PAIR(2) names the variable or element.
void VUK_WSET(const vuk::i64* pair, const double* value);
// Stores TEXT in the host's character work array from POSITION on.
void VUK_CWSET(const vuk::i64* position, const char* text, vuk::flen text_len);
// Marks variable INDEX as the objective variable; SW is 1, or 0 in sparsity detection.
void VUK_OBJMARK(const vuk::i64* index, const vuk::i64* sw);
// No caller in this library passes arguments to these.
void VUK_OPTMARK();
void VUK_RECMARK();
void VUKRSP();
void VUK_USSIZE();

// The model routine: residuals (MODE 2) or Jacobian (MODE 7) of unit KU, initialisation
// (MODE 1) and report stages (3-5). A negative MODE returned aborts the evaluation.
void VUKRES(const vuk::i64* n, const vuk::i64* mr, const vuk::i64* nvu, const vuk::i64* neu,
            const vuk::i64* ngrp, const vuk::i64* ivu, const vuk::i64* ieu, const vuk::i64* izu,
            const vuk::i64* iptr, const vuk::i64* jcol, const vuk::i64* igrp, const double* x,
            double* r, double* a, const vuk::i64* ku, const vuk::i64* nu, const char* mname,
            const char* mtype, vuk::i64* jflag, const char* mclass, vuk::i64* mode,
            vuk::flen mname_len, vuk::flen mtype_len, vuk::flen mclass_len);

// On-line hooks.

// Empty notification hooks.
void MVDONL();
void VUKSCH(const vuk::i64* solution_case, const vuk::i64* mode, const char* event,
            const vuk::i64* kind, const vuk::i64* status, vuk::flen event_len);
void VUK_BASONL(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
                void* a9, void* a10, void* a11, void* a12, void* a13, void* a14, void* a15,
                void* a16, void* a17, void* a18, void* a19, void* a20, void* a21, void* a22,
                void* a23, void* a24, void* a25, void* a26, void* a27, void* a28, void* a29,
                void* a30, void* a31, void* a32, void* a33, void* a34, vuk::flen l1, vuk::flen l2,
                vuk::flen l3);

// On-line sleep: clears the console, asks for <RETURN> on STD and waits for one line.
void SLPONL(const vuk::i64* solution_case, const vuk::i64* mode, const vuk::i64* level);
// On-line wake-up: tells STD the cycle is finished and reads the status (0 stop, 1 continue).
void WKPONL(const vuk::i64* solution_case, vuk::i64* status);
// Off-line sleep: clears the screen, asks for <RETURN> on STD and waits for one line.
void VUK_SLPOFL();
// Off-line wake-up: the same texts as WKPONL, on the OUT channel; reads the status.
void VUK_WKPOFL(const vuk::i64* solution_case, vuk::i64* status);
}
