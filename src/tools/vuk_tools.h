// Exported routines and records of the stand-alone tools.
//
// Plain C (C11 and C++20), so that a C or Fortran host can include it: every routine takes
// its arguments by reference, character lengths trail as size_t values, and every record is
// a struct of fixed layout whose word n is the n-th 8-byte word, counted from 1.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "include/vuk_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The command line of a stand-alone tool as the command parser stores it.

// Program name and plant or model name argument, blank-padded.
typedef struct VukArgc {
  char program[60];  // field 1: program name
  char plant[40];    // field 2: plant or model name argument (PLTA)
} VukArgc;

// Command-line switches, each 1 when given, else 0.
typedef struct VukArgi {
  int64_t silent;    // 1: "-S" (SIL)
  int64_t build;     // 2: "-B" (PBLD)
  int64_t no_clear;  // 3: "-NOC" (NOCL)
} VukArgi;

extern VukArgc VUK_ARGC;
extern VukArgi VUK_ARGI;

// Reads the command line into VUK_ARGC and VUK_ARGI, starting from blank and zero: the
// program name (upper-cased, without its directory; "VUK" unless it is one of the build
// programs), the switches "-S", "-B", "-NOC" and the last plain argument as the plant name.
// Arguments 1 to 10 are read, up to the first empty one.
void VUK_PARSCMD(void);

// Argument N into ARG (blank-padded or cut) and its length LEN, below 1 when there is none.
// When N >= 1, ARG held text on entry and LEN is not 1 to 60, ARG is blanked and LEN := 0.
void VUK_FGTARG(const int64_t* n, char* arg, int64_t* len, size_t arg_len);

// Code generation of a stand-alone plant solver.

// Writes the model dispatch routine ONAME from the template TNAME: classifies the model list
// entries MODELS(1..NMODEL) (name, comma, class word) into MODELS, MTYPE and ICLASS, collects
// the distinct DMD routine names in DMDLST and expands the template's tokens. STATUS 0, or
// -1 after a message on the STD unit (nothing is generated then).
void VUK_RESTMP(const int64_t* tunit, const char* tname, const int64_t* ounit, const char* oname,
                const char* plant, char* models, char* mtype, char* dmdlst, int64_t* iclass,
                const int64_t* namlen, const int64_t* nmodel, const int64_t* maxdmd,
                const int64_t* nsi, const int64_t* ntm, const int64_t* nymax, const int64_t* ndmdw,
                const int64_t* ndmdx, int64_t* status, size_t tname_len, size_t oname_len,
                size_t plant_len, size_t models_len, size_t mtype_len, size_t dmdlst_len);

// The lengths of the real, integer and character work arrays of a solver for a plant of the
// given sizes: MODE "O" an optimisation build, "S" a sparsity build. STATUS 0, or -1 for any
// other mode (the lengths are then unchanged).
void VUK_TMPCALC(const int64_t* n, const int64_t* m, const int64_t* nlb, const int64_t* nub,
                 const int64_t* nz, const int64_t* ncxn, const int64_t* licn, const int64_t* nhupd,
                 const int64_t* nqpupd, const int64_t* ltxt1, const int64_t* ltxt2,
                 const int64_t* ltxt3, const int64_t* naswf, int64_t* lrw, int64_t* liw,
                 int64_t* lcw, const char* mode, const int64_t* nzcap, int64_t* status,
                 size_t mode_len);

// Writes the solver's main program ONAME from the template TNAME with the work-array lengths
// of VUK_TMPCALC and the plant's name.
void VUK_GENTMP(const int64_t* tunit, const char* tname, const int64_t* ounit, const char* oname,
                const int64_t* n, const int64_t* m, const int64_t* nlb, const int64_t* nub,
                const int64_t* nz, const int64_t* licn, const int64_t* ncxn, const char* mode,
                const char* plant, const int64_t* nzcap, int64_t* status, size_t tname_len,
                size_t oname_len, size_t mode_len, size_t plant_len);

// The start check of a generated plant solver: the sizes N, M and NZ and the model list
// MODELS(1..NMODEL) that the MPD reader gave for the plant NAME, against those the solver was
// built for (NBUILT, MBUILT, ZBUILT, KBUILT models of list checksum HBUILT), the non-zeros
// taken as N*M when the plant has no MSD file. ISTAT 0 when they agree, else -1 after a box
// that names what changed and asks for a rebuild.
void VUK_BLDCHK(const char* name, const int64_t* n, const int64_t* m, const int64_t* nz,
                const int64_t* nmodel, const char* models, const int64_t* nbuilt,
                const int64_t* mbuilt, const int64_t* zbuilt, const int64_t* kbuilt,
                const int64_t* hbuilt, int64_t* istat, size_t name_len, size_t models_len);

// Checks the tables of the connection file of plant NAME that a solver read through
// VUK_CXNFIL2 against the sizes it read from the plant's MPD file (N, M) and the row pointers
// of its sparsity pattern, IPTR(1..M+1), from its MSD file or dense: NMODEL models, NCXN
// connection equations, IMA to IME NMODEL+1 entries each, ICXA 2*NCXN, MODELS the MPD file's
// NMODEL model list entries. The counts of variables and equations agree with the first
// positions, which begin at 1, do not fall and end at N+1, M+1-NCXN and (with an MSD file)
// Nz+1-2*NCXN; each model's first non-zero is where the pattern begins its first row; the
// connection pairs name variables 1..N; a collocation model's counts are those of its MCD
// file (in the MDIR folder), where that file reads. A disagreement writes a box that names the
// file, the table, the entry and both values, and sets ISTAT to -1; otherwise ISTAT is left as
// passed. The lengths of NAME and of one element of MODELS trail.
void VUK_CXNCHK(const char* name, const int64_t* n, const int64_t* m, const int64_t* nmodel,
                const int64_t* ncxn, const int64_t* ima, const int64_t* imb, const int64_t* imc,
                const int64_t* imd, const int64_t* ime, const int64_t* icxa, const int64_t* iptr,
                const char* models, int64_t* istat, size_t name_len, size_t models_len);

// The start check of a generated plant solver, once its options are read: the work arrays
// of lengths LRW, LIW and LCW that the build sized against what N, M and NZ need under the
// options now in force. ISTAT 0 when they suffice, else -1 after a box that names the options
// that ask for more, with the files that set them, and asks for a rebuild.
void VUK_OPTCHK(const int64_t* n, const int64_t* m, const int64_t* nz, const int64_t* lrw,
                const int64_t* liw, const int64_t* lcw, int64_t* istat);

// The build of a stand-alone plant solver from the command in "bldpar.txt" and the plants'
// data files. Returns only when everything was generated; any failure ends the process.
// Argument 2 is not used.
void VUK_RESMAK(const int64_t* namlen, const void* unused, const int64_t* maxdmd, char* dmdlst,
                const int64_t* nsi, const int64_t* ntm, const int64_t* nymax, const int64_t* ndmdx,
                const int64_t* ndmdw, const int64_t* maxmdl, int64_t* iclass, char* models,
                char* mtype, const int64_t* nzcap, size_t dmdlst_len, size_t models_len,
                size_t mtype_len);

// Joins the lines of the text file NAME.EXT on UNIT into CMD, one blank after each, up to the
// first blank line, and deletes the file. STATUS 0, or -1 after a message.
void VUK_GETCOM(const int64_t* unit, const char* name, const char* ext, char* cmd, int64_t* status,
                size_t name_len, size_t ext_len, size_t cmd_len);

// Splits LINE into up to 100 blank-delimited words of at most 10 characters. STATUS -1 when
// the first word does not start with a letter or digit. ICMP is not used.
void VUK_PARSE(const char* line, char* words, int64_t* nwords, const int64_t* icmp, int64_t* status,
               size_t line_len, size_t words_len);

// Objective include files and their text helpers.

// Writes <FILE>.POB (MODE 1, the PARAMETER case) or <FILE>.OOB (MODE 2, the OPTIMIZE case):
// a Fortran comment frame around one line "name = X(i)" for every variable whose MARK is "*",
// the names 21 or 41 columns wide as the first name is in the short or the extended tag form.
// A name that starts with a digit is prefixed with X, in the file and in NAME. STATUS 1, or
// -1 for another MODE (no file), a file that cannot be opened or written (a message on STD),
// or a marked variable whose name is blank in its first 40 columns (a message on STD in
// MODE 1; the file is deleted). The lengths of one MARK, one NAME and FILE trail.
void OBJINC(const int64_t* n, const char* mark, char* name, const int64_t* mode, const char* file,
            int64_t* status, size_t mark_len, size_t name_len, size_t file_len);

// LEN := the position of the last character of STRING(1..LEN) that is not a blank, 0 when
// there is none; a LEN of 0 or less stays.
void SLENTH(int64_t* len, const char* string, size_t string_len);

// Splits TOKEN of the form KEY_NAME_1_2 into KEY and the subscripted name NAME(1,2): KEY is
// TOKEN up to its first "_" (blank without one), NAME the word after it up to TOKEN's first
// blank or end, each "_" before a digit made "(" (the first) or ",", and ")" after the name
// when NAME has room for it.
void GETKEY(const char* token, char* key, char* name, size_t token_len, size_t key_len,
            size_t name_len);

#ifdef __cplusplus
}  // extern "C"
#endif
