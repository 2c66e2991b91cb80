// Exported records of the model data files.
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

// Records of the model data files shared with the host interface and the SQP loop.

// LU factor work size, 0 at load; written only by the parameter-file reader. The QP solver
// keeps the peak length of its update storage in word 2.
typedef struct Optpt2 {
  int64_t lu_factor_work;      // 1: LU factor work-space size
  int64_t peak_update_length;  // 2: largest update-storage length reached in the current QP
} Optpt2;

extern Optpt2 OPTPT2;

// The Jacobian data file of a solve: MODE 1 reads it, any other MODE writes it (22 arguments
// by position; the lengths of DIR, NAME, the problem letters, specification letters,
// descriptions and names trail). INFO 1 names the file <DIR><NAME>.jdf, any other value
// <DIR>fail.jdf, the whole name lower-cased. INFO comes back as it came unless the call fails:
// -1 the file could not be opened or written, -2 to -13 a read failure, each with its box on
// STD and OUT. A write unscales A in place; in embedded mode the file holds "_" for "." in
// unit names, descriptors and names, while the caller's texts and the unit table keep theirs.
// A read fills at most NZMAX Jacobian entries and NMAX gradient entries and variables, the
// unit table and OPTDAT's N; what was read before a failure stays.
void VUK_JDFFIL(const char* dir, const char* name, int64_t* m, double* a, int64_t* jcol,
                int64_t* irp, const double* s, int64_t* nobj, double* grad, int64_t* iobj,
                int64_t* n, double* x, const int64_t* iord, char* prb, char* spc, char* desc,
                char* vname, int64_t* nzread, const int64_t* nmax, const int64_t* nzmax,
                const int64_t* mode, int64_t* info, size_t dir_len, size_t name_len, size_t prb_len,
                size_t spc_len, size_t desc_len, size_t vname_len);

// Model data files: the model-dimensions (MPD) file and the variable file (RUV) of a model.
//
// The MPD routines give ISTAT 0 for success and -1 for failure; the RUV routines 1 and -1.
// Bit 0 of IFLAG hands the call to the external-data hook; option MVFT 1 or more to the
// binary MVB form.

// Specification counts of the last RUV read.
typedef struct Optprb {
  int64_t prb_n;            // 1: variables with problem type N
  int64_t prb_p;            // 2: problem type P
  int64_t prb_o;            // 3: problem type O
  int64_t prb_b;            // 4: problem type B
  int64_t spc_o;            // 5: specification O
  int64_t spc_p;            // 6: specification P
  int64_t spc_b;            // 7: specification B
  int64_t optimize_fixed;   // 8: specified in the OPTIMIZE case: words 1 + 2 + 5 + 7
  int64_t parameter_fixed;  // 9: specified in the PARAMETER case: words 1 + 3 + 6 + 7
  int64_t freedom;          // 10: degrees of freedom N - M
} Optprb;

// Tag form of templates: 0 short (":" in columns 22 and 38), otherwise extended (column 42).
typedef struct Optext {
  int64_t extended_tags;  // 1
} Optext;

extern Optprb OPTPRB;
extern Optext OPTEXT;

// MODE 1 or 2 reads <DIR><NAME>.MPD (MODE 2 accepts more models than MAXMDL and only counts
// them), MODE 0 writes it. MODELS holds entries "NAME, CLASS " of models_len characters.
// Character lengths trail in the order DIR, NAME, TITLE (one line), MODELS (one entry).
void VUK_MPDFIL(const char* dir, const char* name, char* title, const int64_t* iflag, int64_t* n,
                int64_t* m, int64_t* nlb, int64_t* nub, int64_t* nz, int64_t* minrow,
                int64_t* maxrow, int64_t* ngroup, double* densty, char* models, int64_t* nmodel,
                const int64_t* maxmdl, int64_t* nclass, int64_t* x1, int64_t* x2, int64_t* x3,
                const int64_t* mode, int64_t* istat, size_t dir_len, size_t name_len,
                size_t title_len, size_t models_len);

// External-data hook of the MPD file; each of X1, X2, X3 is followed by its dimension. This
// library's hook changes nothing.
void VUK_MPDEXT(const char* dir, const char* name, char* title, int64_t* n, int64_t* m, int64_t* nz,
                int64_t* minrow, int64_t* maxrow, int64_t* ngroup, double* densty, char* models,
                int64_t* nmodel, const int64_t* maxmdl, int64_t* x1, const int64_t* n1, int64_t* x2,
                const int64_t* n2, int64_t* x3, const int64_t* n3, const int64_t* mode,
                int64_t* status, size_t dir_len, size_t name_len, size_t title_len,
                size_t models_len);

// The model data in one direct-access file, <DIR><NAME>.MVB: records of 12288 bytes (RECL
// 3072 in 4-byte units). Record 1 holds 384 words of sizes and the record map, then 1536
// characters (five 80-character titles); the model table follows from record 2, then, for
// several models, the sorted tag index and the sparse index, then the variable and the
// equation records.

// The numeric part of record 1 (bytes 0-3071). Words not named are reserved: written back
// as they stand.
typedef struct VukMvbHeader {
  int64_t reserved_1;           // 1 (byte 0): written as 0
  int64_t pending;              // 2: 1 after the MPD part is written, 0 after the variable data
  int64_t sparse_entries;       // 3: entries of the sparse index
  int64_t header_records;       // 4: record counts: header (1)
  int64_t variable_records;     // 5: variable section
  int64_t equation_records;     // 6: equation section
  int64_t sorted_records;       // 7: sorted tag index
  int64_t sparse_records;       // 8: sparse index
  int64_t model_table_records;  // 9: model table
  int64_t header_first;         // 10: first records: header (1)
  int64_t variable_first;       // 11: variable section
  int64_t equation_first;       // 12: equation section
  int64_t sorted_first;         // 13: sorted tag index
  int64_t sparse_first;         // 14: sparse index
  int64_t model_table_first;    // 15: model table (2)
  int64_t reserved_16[85];      // 16-100
  double densty;                // 101 (byte 800): DENSTY
  int64_t reserved_102;         // 102
  int64_t n;                    // 103 (byte 816): variables
  int64_t m;                    // 104: equations
  int64_t nz;                   // 105: Jacobian non-zeros
  int64_t minrow;               // 106
  int64_t maxrow;               // 107
  int64_t ngroup;               // 108
  int64_t nmt;                  // 109 (byte 864): models, at least 1
  int64_t reserved_110[275];    // 110-384
} VukMvbHeader;

// The header last read or written, the integers of one model-table record, and the variable
// numbers of the soft-bounded variables of the last variable read.
typedef struct VukMvbbin {
  VukMvbHeader header;         // 1-384
  int64_t model_first[20];     // 385-404: first model integer (the CXN file's IMA)
  int64_t model_second[20];    // 405-424: second model integer (IMB)
  int64_t soft_bounded[1500];  // 425-1924: variable of the k-th soft-bounded variable
} VukMvbbin;

// The character part of record 1 and the texts of one model-table record.
typedef struct VukMvbchr {
  char titles[5][80];    // header characters 1-400
  char reserved[1136];   // header characters 401-1536
  char entries[20][80];  // model list entries "NAME, CLASS "
  char names[20][32];    // model names
  char texts[20][30];    // model texts
} VukMvbchr;

extern VukMvbbin VUK_MVBBIN;
extern VukMvbchr VUK_MVBCHR;

// The binary form of the MPD part (same arguments as VUK_MPDFIL): MODE 0 writes record 1 and
// the model table, marking the variable data pending; MODE 1 and 2 read them.
void VUK_MPDBIN(const char* dir, const char* name, char* title, const int64_t* iflag, int64_t* n,
                int64_t* m, int64_t* nlb, int64_t* nub, int64_t* nz, int64_t* minrow,
                int64_t* maxrow, int64_t* ngroup, double* densty, char* models, int64_t* nmodel,
                const int64_t* maxmdl, int64_t* nclass, int64_t* x1, int64_t* x2, int64_t* x3,
                const int64_t* mode, int64_t* istat, size_t dir_len, size_t name_len,
                size_t title_len, size_t models_len);

// MPD data of the current problem (the problem path of OPTFIL, the titles of OPTLBL). MODE 1
// without <path>.MSD sets the dense sizes NZ = N*M, MINROW = MAXROW = NGROUP = N, 100 %.
void PARDAT(int64_t* n, int64_t* m, int64_t* nlb, int64_t* nub, int64_t* nz, int64_t* minrow,
            int64_t* maxrow, int64_t* ngroup, double* densty, const int64_t* mode, int64_t* istat);

// The sparsity file <DIR><NAME>.MSD: MODE 1 reads ICOL(1..NZ), IPTR(1..M+1) and IGRP(1..N),
// MODE 0 writes them under the five TITLE lines; any other MODE does nothing. ISTAT: the
// close status, or on a read 0 for a missing file, -1 for a file that ends early or holds a
// field that is not an integer; on a write the open status when the open fails, -1 when the
// file could not be written. A missing file gives the dense pattern (every row holding
// columns 1..N) only when N*M fits in ICOL, whose capacity NZ gives: otherwise ISTAT -1 and
// nothing is written to the arrays. A caller that sizes ICOL for N*M must pass that size as
// NZ (the capped NZ of VUK_MPDFIL may be smaller and then refuses the pattern). Lengths trail
// for DIR, NAME and TITLE (one line).
void VUK_MSDFIL(const char* dir, const char* name, const char* title, const int64_t* n,
                const int64_t* m, const int64_t* nz, int64_t* icol, int64_t* iptr, int64_t* igrp,
                const int64_t* mode, int64_t* istat, size_t dir_len, size_t name_len,
                size_t title_len);

// VUK_MSDFIL on the current problem's file (the path of OPTFIL, the titles of OPTLBL) with a
// status word kept between calls: IERR is set true while that word is not 0, never cleared.
void MSDFIL(const int64_t* n, const int64_t* m, const int64_t* nz, int64_t* icol, int64_t* iptr,
            int64_t* igrp, const int64_t* mode, int64_t* ierr);

// The plant connection file: NAME with ".cxn" from position IPOS on, lower-cased. MODE 0
// writes it (version 3), expanding %NAME% symbols in MNAME and MTEXT in place; MODE above 0
// reads it and stops early: 4 after the header (NMODEL, NPLANT, NCXN), 2 after the model
// lines, 3 after IMA and IMB, 7 after the plant records, 5 after ICXA; 6 reads all but the
// model lines (MNAME, MTEXT, MTXPOS untouched), any other positive MODE reads all. NMODEL 1
// or more on a read is the count the file must hold, 0 or less takes the file's count.
// A caller that reads past the header must size the arrays from a MODE 4 read first: IMA to
// IME NMODEL+1 entries, IMF, MTEXT, MNAME, MTXPOS NMODEL, ICXA 2*NCXN, ICXB NCXN, the plant
// arrays NPLANT; more plants than LPLANT (the first dimension of PINT) are refused on a read
// and on a write. A missing ICXB section reads as zeros. MINDEX is only written. ISTAT -1 on
// failure, otherwise as passed; arguments 23 and 24 are not used. The lengths of NAME,
// MTEXT, MNAME, PNAME and PTEXT (one element each) trail.
void VUK_CXNFIL2(int64_t* nmodel, int64_t* ncxn, int64_t* ima, int64_t* imb, int64_t* imc,
                 int64_t* imd, int64_t* ime, int64_t* icxa, int64_t* imf, const char* name,
                 const int64_t* ipos, char* mtext, int64_t* mtxpos, char* mname, int64_t* icxb,
                 char* pname, const int64_t* mindex, int64_t* pindex, char* ptext, int64_t* pint,
                 int64_t* nplant, const int64_t* lplant, int64_t* unused1, int64_t* unused2,
                 const int64_t* mode, int64_t* istat, size_t name_len, size_t mtext_len,
                 size_t mname_len, size_t pname_len, size_t ptext_len);

// The QP subproblem dump <problem>.qpd (the problem path of OPTFIL, lower-cased): MODE 1 reads
// it, MODE 0 writes it (created or replaced), any other MODE does nothing. 23 arguments by
// position: N, M, A(LA), NZ, JCOL(NZ), IROW(M+1), R(M), BL(NBL), BU(NBU), IBL(NBL), IBU(NBU),
// NBL, NBU, G(N), three unused, LA, K1, K2, an integer read as a size and not used, one
// unused, MODE. The sizes the arguments hold on entry size every array; a read sets N, M,
// NBL, NBU, LA, K1 and K2 from the file. There is no status: failures and a file that does not
// fit the call give a message on STD.
void QPDFIL(int64_t* n, int64_t* m, double* a, const int64_t* nz, int64_t* jcol, int64_t* irow,
            double* r, double* bl, double* bu, int64_t* ibl, int64_t* ibu, int64_t* nbl,
            int64_t* nbu, double* g, void* unused15, void* unused16, void* unused17, int64_t* la,
            int64_t* k1, int64_t* k2, const int64_t* unused21, void* unused22, const int64_t* mode);

// The variable description of a model: MODE > 0 reads <DIR><NAME>.RUV, MODE 0 writes it,
// MODE -1 writes a template (whose values stay in the arrays), other negative MODEs write with
// template tags. DESC holds N texts of 30 characters, TAG N of 65, EQDESC M of 65; BND, PRB,
// POB, OOB, PRT and SPC one character per variable, STR one byte. Lengths trail for DIR,
// NAME and TITLE (one line).
void VUK_MVDFIL(const char* dir, const char* name, char* title, const int64_t* iflag,
                const int64_t* n, const int64_t* m, int64_t* nlb, int64_t* nub, double* x,
                double* xlb, double* xub, double* xsb, int64_t* ilb, int64_t* iub, int64_t* idum,
                char* desc, char* tag, char* eqdesc, char* bnd, char* prb, char* pob, char* oob,
                char* prt, int8_t* str, char* spc, const int64_t* mode, int64_t* istat,
                size_t dir_len, size_t name_len, size_t title_len);

// VUK_MVDFIL for the current problem: the path of OPTFIL, the titles of OPTLBL, OPTSWCH.
void MVDFIL(const int64_t* n, const int64_t* m, int64_t* nlb, int64_t* nub, double* x, double* xlb,
            double* xub, double* xsb, int64_t* ilb, int64_t* iub, int64_t* idum, char* desc,
            char* tag, char* eqdesc, char* bnd, char* prb, char* pob, char* oob, char* prt,
            int8_t* str, char* spc, const int64_t* mode, int64_t* istat);

// External-data hook of the RUV file; BINF is the infinite-bound magnitude. This library's
// hook changes nothing.
void VUK_MVDEXT(const char* dir, const char* name, char* title, const int64_t* n, const int64_t* m,
                double* x, double* xlb, double* xub, double* xsb, char* desc, char* tag,
                char* eqdesc, char* bnd, char* prb, char* pob, char* oob, char* prt, int8_t* str,
                char* spc, const double* binf, const int64_t* mode, int64_t* istat, size_t dir_len,
                size_t name_len, size_t title_len);

// RUV file version 3. For a read the file is open on LUN with its first line read.
void VUK_RUV3(const char* dir, const char* name, char* title, const int64_t* lun,
              const int64_t* stdlun, const int64_t* outlun, const int64_t* n, const int64_t* m,
              double* x, double* xlb, double* xub, double* xsb, double* softw, char* desc,
              char* tag, char* eqdesc, char* bnd, char* prb, char* pob, char* oob, char* prt,
              int8_t* str, char* spc, const int64_t* mode, int64_t* istat, size_t dir_len,
              size_t name_len, size_t title_len);

// The binary form of the variable description: the arguments of VUK_MVDFIL with KEEPOB after
// IFLAG and the soft-bound weights SOFTW after XSB.
void VUK_MVDBIN(const char* dir, const char* name, char* title, const int64_t* iflag,
                const int64_t* keepob, const int64_t* n, const int64_t* m, int64_t* nlb,
                int64_t* nub, double* x, double* xlb, double* xub, double* xsb, double* softw,
                int64_t* ilb, int64_t* iub, int64_t* idum, char* desc, char* tag, char* eqdesc,
                char* bnd, char* prb, char* pob, char* oob, char* prt, int8_t* str, char* spc,
                const int64_t* mode, int64_t* istat, size_t dir_len, size_t name_len,
                size_t title_len);

// VUK_MVDBIN with its sort work array ISORT (N integers) last. MODE 1 or more reads, 0 or
// less writes (-1 a template); KEEPOB 0 stores the objective mark and the two objective
// columns in one code, otherwise POB and OOB as they are. ISTAT 1 or -1.
void VUK_MVDRBN(const char* dir, const char* name, char* title, const int64_t* iflag,
                const int64_t* keepob, const int64_t* n, const int64_t* m, int64_t* nlb,
                int64_t* nub, double* x, double* xlb, double* xub, double* xsb, double* softw,
                int64_t* ilb, int64_t* iub, int64_t* idum, char* desc, char* tag, char* eqdesc,
                char* bnd, char* prb, char* pob, char* oob, char* prt, int8_t* str, char* spc,
                const int64_t* mode, int64_t* istat, int64_t* isort, size_t dir_len,
                size_t name_len, size_t title_len);

// Whether the data of kind EXT ("RUV" or "MPD") of a model exist: with option MVFT on, the
// MVB file (for "RUV" with its variable data written); otherwise <DIR><NAME>.<EXT> (for
// "RUV" together with the MPD file). ISTAT 0, -1 for another extension, or the status of
// the inquiry or open.
void VUK_INQMDL(const char* dir, const char* name, const char* ext, int64_t* exists, int64_t* istat,
                size_t dir_len, size_t name_len, size_t ext_len);

// INDEX(1..N) := the permutation that lists KEYS(1..N) in ascending byte order (gap-halving
// exchange passes; equal keys are never exchanged). IERR := 0.
void VUK_SORTC(const int64_t* n, const char* keys, int64_t* index, int64_t* ierr, size_t keys_len);

// IEXT := 0 for a short tag (":" in column 22), 1 for an extended one.
void EXTDTR(const char* tag, int64_t* iext, size_t tag_len);

// The per-case option sets of VUKCAS. ICASE 0 to 3 (RECONCILE, OPTIMIZE, PARAMETER,
// SIMULATE) makes that case current: the case's set becomes the live options, the live
// objective sense follows the case and OPTPM6 word 1 becomes ICASE. Any other ICASE changes
// nothing.
void VUK_PPDMAP(const int64_t* icase);

// The plant parameter file <DIR><NAME>.ZEZ: MODE 1 reads it, MODE 0 writes it, any other MODE
// does nothing. The ZEZ version option chooses the keyword form (2, through the option-file
// reader, after which the current case's options are made live) or the positional form (1).
// A read sets LICN, the LU factor work-space size: (5 N + NZ) times the LU work-space factor
// (at least 3 in the keyword form), or the Licn line of the positional form; a write writes
// it. Bit 0 of IFLAG hands the options to the external-data hook. ISTAT becomes -1 on
// failure and is left alone otherwise. Lengths trail for DIR, NAME and TITLE (one line).
void VUK_PPDFIL(const char* dir, const char* name, char* title, const int64_t* iflag,
                const int64_t* n, const int64_t* nz, int64_t* licn, const int64_t* mode,
                int64_t* istat, size_t dir_len, size_t name_len, size_t title_len);

// VUK_PPDFIL for the current problem (the path of OPTFIL, the titles of OPTLBL, OPTSWCH),
// with LICN in word 1 of OPTPT2.
void PPDFIL(const int64_t* n, const int64_t* nz, const int64_t* mode, int64_t* istat);

// External-data hook of the plant parameter file: the option words and text fields (10
// characters each) of the positional lines Maxit, Iprint, Licn, AccRes, AccObj, Eps, Mode,
// Icase, Jsave, Isave, Njac, Matrix1, Matrix2, Jprint, Iscflg, Istep, Jstep, Step0, Istep0,
// Iconv, Xprm, Jacsav and RPTfile in this order, then three work arrays each followed by its
// dimension (80-character texts, integers, reals), MODE and the status (0 success). Lengths
// trail for DIR, NAME, TITLE, the seven fields and the text work array. This library's hook
// changes nothing.
void VUK_PPDEXT(const char* dir, const char* name, char* title, int64_t* maxit, int64_t* iprint,
                int64_t* licn, double* accres, double* accobj, double* eps, char* mode_field,
                char* icase_field, char* jsave_field, int64_t* isave, int64_t* njac,
                int64_t* matrix1, int64_t* matrix2, char* jprint_field, char* iscflg_field,
                int64_t* istep, int64_t* jstep, double* step0, int64_t* istep0, int64_t* iconv,
                double* xprm, char* jacsav_field, char* rptfile_field, char* work_text,
                const int64_t* n1, int64_t* work_integer, const int64_t* n2, double* work_real,
                const int64_t* n3, const int64_t* mode, int64_t* status, size_t dir_len,
                size_t name_len, size_t title_len, size_t mode_len, size_t icase_len,
                size_t jsave_len, size_t jprint_len, size_t iscflg_len, size_t jacsav_len,
                size_t rptfile_len, size_t work_text_len);

// The console report of the degrees of freedom of the current problem: reads its RUV data
// (MVDFIL, MODE 1; ISTAT its status), sets members 8 and 9 of OPTPRB to N - M - nN - nP and
// N - M - nN - nO, prints the variables each specification fixes in the four cases on STD,
// and waits for ENTER, also after a failed read (which prints no report).
void SPECFY(const int64_t* n, const int64_t* m, int64_t* nlb, int64_t* nub, double* x, double* xlb,
            double* xub, double* xsb, int64_t* ilb, int64_t* iub, int64_t* idum, char* desc,
            char* tag, char* eqdesc, char* bnd, char* prb, char* pob, char* oob, char* prt,
            int8_t* str, char* spc, int64_t* istat);

#ifdef __cplusplus
}  // extern "C"
#endif
