// Exported routines and records of the option system.
//
// Plain C (C11 and C++20), so that a C or Fortran host can include it: every routine takes
// its arguments by reference, character lengths trail as size_t values, and every record is
// a struct of fixed layout whose word n is the n-th 8-byte word, counted from 1.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "include/vuk_types.h"
// The key lookup and the option-string parsers sit in rooms below the options; a host that
// includes this header sees them as before.
#include "lookup/vuk_lookup.h"
#include "runtime/vuk_runtime.h"

#ifdef __cplusplus
extern "C" {
#endif

// Consistency pass over the gathered options: repairs combinations the solver cannot run and
// announces the repairs the user should know of in INFORMATION boxes.

// FULL: logical (bit 0). A false pass leaves the creep and trust-region settings alone and
// does not reset the unstructured LU factorisations for approximate factorisation.
void VUK_PARCHK(const int64_t* full);

// External-mode switch: set only by a host, before its first run call.

typedef struct Optswch {
  int64_t external_mode;  // 1: logical, true = -1, tested on bit 0; zero at load
} Optswch;

extern Optswch OPTSWCH;

// Readers of list values in keyword files (comma lists of names over continuation lines,
// with quotes and %NAME% symbols that may stand for whole lists), of parenthesis fields and
// of the last word of a text, and the look-ups of a model or plant by name.

// Reads the comma list whose first item is LINE(IBEG:IEND) into NAMES(1..MAXN) (each
// NAMES_LEN characters, blank-filled first); NNAME gets the number stored. When the line
// ends with a comma the list continues on the next non-comment line read from IUNIT (none
// when IUNIT < 1); LINE, LEN (end of usable text), LINENO, IBEG and IEND follow the reading.
// Errors raise NERR by 1 and are reported in ERROR boxes on "STD,OUT"; names beyond MAXN are
// dropped, counted and reported once at the end.
void VUK_READNAME(const int64_t* iunit, char* line, int64_t* len, int64_t* lineno, int64_t* ibeg,
                  int64_t* iend, char* names, int64_t* nname, const int64_t* maxn, int64_t* nerr,
                  size_t line_len, size_t names_len);

// As VUK_READNAME, counting the names into NCOUNT instead of storing them.
void VUK_COUNTNAME(const int64_t* iunit, char* line, int64_t* len, int64_t* lineno, int64_t* ibeg,
                   int64_t* iend, int64_t* ncount, int64_t* nerr, size_t line_len);

// Splits LINE(IBEG:IEND), the text inside a parenthesis, at commas outside quotes into
// FIELDS(1..MAXFLD) (each FIELDS_LEN characters, blank-filled first; IBEG 0: nothing to
// read). Errors raise NERR by 1 and are written in ERROR boxes to the STD and OUT units.
void VUK_RDPAREN(const char* line, const int64_t* lineno, const int64_t* ibeg, const int64_t* iend,
                 char* fields, const int64_t* maxfld, int64_t* nerr, size_t line_len,
                 size_t fields_len);

// Character function: the last blank-delimited word of STR(1:LEN); LEN becomes the column
// before that word's preceding blank, so repeated calls walk backwards through the words.
void VUK_LASTKEYW(char* result, size_t result_len, const char* str, int64_t* len, size_t str_len);

// Integer function: the model named NAME in VUK_VUKCXN: its table position for KIND 1, its
// model order entry for any other KIND; -1 when not found.
int64_t VUK_MDLIDX(const char* name, const int64_t* kind, size_t name_len);

// The first and last model index of the plant named NAME; -1 and -1 when not found.
void VUK_PLTIDX(const char* name, const int64_t* kind, int64_t* ifirst, int64_t* ilast,
                size_t name_len);

// The option file reader: reads `vuk.ini` and the keyword form of the plant parameter file
// into the option records, the per-case slots and the symbol store.

// Reads (OPTION 1: DIR+NAME+".zez", 2: DIR+NAME+".ini") or writes (OPTION 0: the keyword
// template DIR+NAME+".ZEZ", left connected to the data-file unit) an option file. TITLES holds
// title lines of TITLES_LEN characters each, at least three for the template, which shows
// line 3; RESERVED is not read. NERR returns the number of errors reported by a read (-1: a
// missing ZEZ file outside host mode, or a template that could not be created; a template
// that was written leaves it as it was).
void VUK_INIFIL(const char* dir, const char* name, const char* titles, const void* reserved,
                const int64_t* option, int64_t* nerr, size_t dir_len, size_t name_len,
                size_t titles_len);

// Reads the next usable keyword line from UNIT into LINE (left-adjusted, upper-cased outside
// quotes) and splits its keyword words into WORDS(1..MAXW), each WORDS_LEN characters. IEOF
// is true when the file ended before a usable line. Positions are 1-based in LINE; QSTART is
// 0 when the line has no qualifier. NLINE counts every line read; NERR is raised by 1 when
// the field parser rejects the line.
void VUK_KEYWORD(const int64_t* unit, const int64_t* maxw, char* words, int64_t* ieof, char* line,
                 int64_t* vstart, int64_t* vend, int64_t* qstart, int64_t* qend, int64_t* istart,
                 int64_t* fend, int64_t* lend, int64_t* nline, int64_t* nerr, size_t words_len,
                 size_t line_len);

// Records of the option file reader: the per-case option slots and the small records that
// only the reader lays out. Word n is the n-th 8-byte word, counted from 1; all zero at load.

#define VUK_SOLUTION_CASES 4
#define VUK_REAL_SLOTS 18     // real slots per case
#define VUK_INTEGER_SLOTS 42  // integer slots per case

// Per-case option slots: words 1-72 the real slots (18 per case), words 73-240 the integer
// slots (42 per case). Real slot k of case n is word 18(n-1)+k; integer slot k of case n is
// word 72+42(n-1)+k.
typedef struct Vukcas {
  double real_slot[VUK_SOLUTION_CASES][VUK_REAL_SLOTS];         // 1-72
  int64_t integer_slot[VUK_SOLUTION_CASES][VUK_INTEGER_SLOTS];  // 73-240
} Vukcas;

// Data-file read flags of the solution mode.
typedef struct VukVukrif {
  int64_t read_mvu_file;   // 1: read the MVU file (0 or 1)
  int64_t read_case_file;  // 2: read the case input file (0 or 1)
  int64_t unused3;         // 3
  int64_t unused4;         // 4
} VukVukrif;

// LU block-triangularisation switch.
typedef struct VukMa28ed {
  int64_t unused1;           // 1
  int64_t unused2;           // 2
  int64_t block_triangular;  // 3: logical (true -1, false 0)
  int64_t unused4;           // 4
} VukMa28ed;

// Nonzero drop tolerance.
typedef struct VukMa28hd {
  double drop_tol;    // 1: nonzero drop tolerance
  double unused[15];  // 2-16
} VukMa28hd;

extern Vukcas VUKCAS;
extern VukVukrif VUK_VUKRIF;
extern VukMa28ed VUK_MA28ED;
extern VukMa28hd VUK_MA28HD;

// The option records: every setting of the solver, exported by name with a fixed word layout
// so that a host and generated code can address them directly. Word n is the n-th 8-byte word,
// counted from 1. Every record is zero at load; VUK_SETDEF gives the built-in defaults.

// Numeric constants; no option changes them.
typedef struct Optprm {
  double tiny;      // 1: curvature test and denominator floor
  double zero_tol;  // 2: feasibility and linear-dependence tolerance
  double big;       // 3: big number (not read by the library)
  double zero;      // 4: the constant 0.0
  double one;       // 5: the constant 1.0
} Optprm;

// Solution mode and Jacobian frequency.
typedef struct Optpm2 {
  int64_t solution_mode;       // 1: 0 OFF-LINE, 1 ON-LINE, 2 ON-LINE:B, 3 ON-LINE:C, 4 OFF-LINE:B
  int64_t unread_switch;       // 2: kept for the host; not read by the library
  int64_t jacobian_frequency;  // 3: Jacobian every this many SQP iterations
} Optpm2;

// SQP limits and print control.
typedef struct Vukpm3 {
  double deriv_perturbation;  // 1: relative perturbation of numerical derivatives (DDX)
  double unread_tol;          // 2: not read by the library
  int64_t sqp_updates;        // 3: SQP Hessian update memory
  int64_t qp_updates;         // 4: QP Hessian updates
  int64_t max_sqp_updates;    // 5: 0 at load; maximum of word 3 over the solution cases
  int64_t max_qp_updates;     // 6: 0 at load; maximum of word 4 over the solution cases
  int64_t min_iterations;     // 7: minimum SQP iterations
  int64_t max_iterations;     // 8: maximum SQP iterations
  int64_t print_frequency;    // 9: iteration log frequency; 0 silences every message
  int64_t active_set_factor;  // 10: active-set work-space factor
} Vukpm3;

// QP options.
typedef struct Optpm4 {
  int64_t qp_print;         // 1: QP print switch
  int64_t unstructured_lu;  // 2: SQP iteration from which the QP factorises unstructured
  double slack_gradient;    // 3: penalty weight of the QP slack variables
} Optpm4;

// Convergence and step options.
typedef struct Optpm5 {
  int64_t unread_limit;         // 1: not read by the library
  int64_t convergence_scaling;  // 2: 1 scaled, 2 unscaled
  double line_search_weight;    // 3: initial line-search weight
  double residual_tol;          // 4: residual convergence tolerance (REST)
  double objective_tol;         // 5: objective convergence tolerance (OBJT)
  double trust_radius;          // 6: trust-region radius
} Optpm5;

// Solution case and save switches.
typedef struct Optpm6 {
  int64_t solution_case;  // 1: 0 RECONCILE, 1 OPTIMIZE, 2 PARAMETER, 3 SIMULATE
  int64_t save_ruv;       // 2: save RUV data
  int64_t save_jdf;       // 3: write the JDF file at the end of a solve
} Optpm6;

// QP and LU options.
typedef struct Vukpm7 {
  double qp_tol;               // 1: QP convergence tolerance
  double qp_iteration_factor;  // 2: QP iteration-limit factor
  int64_t qp_diagnostics;      // 3: QP diagnostics level 0..3
  int64_t lu_file_mode;        // 4: LU data-file mode 0..2
  int64_t refactor_frequency;  // 5: LU refactorisation frequency
  int64_t ma48_job;            // 6: MA48 job on a cold start (1, or 2 fast)
} Vukpm7;

// Scaling and derivative source.
typedef struct Optpm8 {
  int64_t variable_scaling;  // 1: variable scaling switch
  int64_t jacobian_source;   // 2: 1 model, 0 differences, -1 not evaluated (DER)
} Optpm8;

// Search mode.
typedef struct Optpm9 {
  int64_t search_mode;  // 1: 0 aggressive, 1 normal, 2 advanced, 3 scaled
} Optpm9;

// Approximation options.
typedef struct Optp11 {
  double jacobian_approx_tol;  // 1: 0 = exact Jacobians
  double lu_growth_tol;        // 2: above 0 asks for approximate factorisation
  double lu_secant_tol;        // 3: not read by the library
  int64_t approx_message;      // 4: not read by the library
  int64_t eliminate_small;     // 5: eliminate small nonzeros (1 yes)
} Optp11;

// Creep mode and line-search start.
typedef struct Vukp12 {
  double creep_step;          // 1: creep step size (CSTP)
  int64_t creep_mode;         // 2: creep mode switch
  int64_t line_search_count;  // 3: signed line-search method and iteration count
  int64_t creep_iterations;   // 4: creep iterations (CITR)
} Vukp12;

// Line-search algorithm.
typedef struct Vukls {
  int64_t algorithm;  // 1: 0 penalty steps, 1..4 merit line search
} Vukls;

// Search parameter.
typedef struct Vukp14 {
  double hessian_scale;  // 1: initial Hessian scale for search modes 2 and 3
} Vukp14;

// MA48 controls and trust region.
typedef struct Vukhsl {
  double drop_tol;          // 1: 0 at load; CNTL(3)
  double full_density;      // 2: CNTL(1)
  double pivot_threshold;   // 3: CNTL(2)
  double zero_pivot;        // 4: CNTL(4)
  double trust_size;        // 5: trust-region size
  int64_t block_size;       // 6: ICNTL(5)
  int64_t min_block;        // 7: ICNTL(6)
  int64_t pivot_search;     // 8: ICNTL(4); 0 = longest Jacobian row
  int64_t lu_work_factor;   // 9: LU work-space factor
  int64_t trust_mode;       // 10: 0 off, 1 FIX, 2 PRO
  int64_t trust_fixed_its;  // 11: fixed trust-region iterations
  int64_t trust_ramp_its;   // 12: ramp trust-region iterations
  int64_t icntl10;          // 13: ICNTL(10)
  int64_t icntl11;          // 14: ICNTL(11)
} Vukhsl;

// Console switch, active-set start and advanced convergence.
typedef struct Vukscreen {
  double objective_conv;        // 1: 0 at load; latest objective convergence function
  double residual_conv;         // 2: 0 at load; latest residual convergence function
  int64_t console;              // 3: console progress-line switch (SCR)
  int64_t unused4;              // 4: 0 at load; not used
  double micro_tol;             // 5: micro-infeasibility tolerance
  int64_t initial_active_set;   // 6: 0 no, 1 yes, 2 automatic
  int64_t save_set_file;        // 7: save the SET active-set file
  int64_t report_active_set;    // 8: report the initial active set
  int64_t micro_handling;       // 9: micro-infeasibility handling switch
  int64_t micro_max_calls;      // 10: maximum calls of the micro-infeasibility handling
  int64_t dependency_level;     // 11: dependency-diagnostics level
  int64_t infeasibility_level;  // 12: infeasibility report level
  int64_t adv_conv_mode;        // 13: 0 off, 1..5 ANY, ITE, OBJ, RES, ALL
  int64_t adv_conv_iterations;  // 14: iterations of the advanced convergence test
  double adv_residual_tol;      // 15: residual tolerance of the advanced test
  double adv_objective_tol;     // 16: objective tolerance of the advanced test
} Vukscreen;

// Non-linearity report tolerances.
typedef struct Vuknlr {
  double noise_tol;  // 1: noise tolerance of the non-linearity ratios
  double print_tol;  // 2: print tolerance of the model non-linearity table
} Vuknlr;

// Finite-difference offset.
typedef struct Vukder {
  double offset;  // 1: step = perturbation * (|x| + offset) (DOFF)
} Vukder;

// Bound magnitudes.
typedef struct Vukbn1 {
  double infinite_bound;  // 1: magnitude standing for an infinite bound (BINF)
  double relaxed_tol;     // 2: relaxed-bound tolerance
} Vukbn1;

// Step bounds.
typedef struct Vukbn2 {
  int64_t step_bounds;  // 1: not read by the library
} Vukbn2;

// The four main units.
typedef struct Optuio {
  int64_t out_unit;   // 1: solver report (OUT)
  int64_t std_unit;   // 2: console and system output (STD)
  int64_t data_unit;  // 3: data files (MCD)
  int64_t act_unit;   // 4: active-bounds report (ACT)
} Optuio;

// Further units.
typedef struct Optlun {
  int64_t pool[VUK_POOL_UNITS];  // 1-9: spare units LUN1..LUN9
  int64_t rpt_unit;              // 10: RPT channel outside host mode
  int64_t prop_unit;             // 11: key PROP
  int64_t cfg_unit;              // 12: key CFG
  int64_t kvl_unit;              // 13: key KVL
  int64_t pcl_unit;              // 14: key PCL
} Optlun;

// Month names, three characters each.
typedef struct Optmth {
  char name[12][3];
} Optmth;

// Operating-system names in code order 1..7, four characters each.
typedef struct VukOpsys1 {
  char name[7][4];
} VukOpsys1;

// Platform codes.
typedef struct VukOptmch {
  int64_t computer_type;      // 1: ICMP; 12 selects the Windows branch
  int64_t os_code;            // 2: IOPS; index into VUK_OPSYS1
  int64_t max_computer_type;  // 3: MXCM
} VukOptmch;

// Text lengths, returned only by the lookup.
typedef struct Optchr {
  int64_t equation_desc_len;  // 1: LEDS
  int64_t variable_desc_len;  // 2: LXDS
  int64_t variable_name_len;  // 3: LXNM
} Optchr;

// Host-mode flags.
typedef struct Vukqlm {
  int64_t flag;  // 1
} Vukqlm;

typedef struct Vukzke {
  int64_t flag;  // 1
} Vukzke;

// File versions.
typedef struct Vuksel {
  int64_t ruv_version;  // 1: version of the RUV files written (MVDV)
  int64_t zez_version;  // 2: 1 positional, 2 keyword ZEZ file
} Vuksel;

// Report file.
typedef struct Optrpt {
  int64_t open_report;  // 1: open the RPT report file
} Optrpt;

// Model data file type.
typedef struct Vukmvt {
  int64_t file_type;  // 1: 0 text files, 1 binary MVB file (MVFT)
} Vukmvt;

// Debugging switches, each returned by its key.
typedef struct Vukdbg {
  int64_t fpck;  // 1: floating-point error check
  int64_t ddfn;  // 2
  int64_t dvuk;  // 3
  int64_t dhek;  // 4
  int64_t dsqp;  // 5
  int64_t dls;   // 6: handed to the line search
  int64_t dqp;   // 7
  int64_t dpml;  // 8
  int64_t dfla;  // 9
  int64_t dthr;  // 10
  int64_t dpcl;  // 11
} Vukdbg;

// Small values.
typedef struct Vukxsm {
  double small_value;  // 1: small-value threshold of the RUV file reader
} Vukxsm;

// Sparsity estimate.
typedef struct Vuksp1 {
  int64_t nonzeros_per_row;  // 1: average nonzeros per row for the build tools
} Vuksp1;

// Sparsity detection; not read by the library.
typedef struct Optsps {
  double perturbation;  // 1
  double zero_tol;      // 2
  double tol3;          // 3
  double tol4;          // 4
} Optsps;

// Objective include.
typedef struct Vukinc {
  int64_t objective_include;  // 1
} Vukinc;

// Initial equations; not read by the library.
typedef struct VukCls {
  int64_t close_mode;   // 1: close-initial-equations mode
  int64_t flow_cycles;  // 2: initial flow cycles
} VukCls;

// Analytic derivatives.
typedef struct Vukaws {
  int64_t derivative_work;  // 1: work space for analytic derivatives
} Vukaws;

// Variable range and SQP start.
typedef struct Vuksqi {
  double min_value;  // 1: minimum variable value
  double max_value;  // 2: maximum variable value
  int64_t sqp_init;  // 3: SQP-mode initialisation switch
} Vuksqi;

#define VUK_VUKPBD_WORDS 92

// Record of 92 words of which only word 1 is set.
typedef struct Vukpbd {
  int64_t first;                       // 1
  int64_t rest[VUK_VUKPBD_WORDS - 1];  // 2-92
} Vukpbd;

// Model activity: one integer then the flags, 6508 bytes without padding.
#pragma pack(push, 1)
typedef struct Vukmai {
  int64_t work_term;             // field 1: work-space term of the sizing
  char inactive[VUK_MAX_UNITS];  // field 2: "*" inactive model, " " active (0 at load)
} Vukmai;
#pragma pack(pop)

// Objective settings.
typedef struct VukVukob1 {
  int64_t sense;            // 1: 1 minimise, 0 maximise
  int64_t source;           // 2: 1 objective routine, else the variable of word 3
  int64_t objective_var;    // 3: index of the objective variable (0 none)
  int64_t label_var;        // 4: 0 at load; variable labelling the objective
  int64_t sense_reconcile;  // 5: sense kept for RECONCILE and PARAMETER
  int64_t sense_optimize;   // 6: sense kept for OPTIMIZE and SIMULATE
  int64_t bounded_listing;  // 7: 0 every bounded variable, 1 only marked ones
} VukVukob1;

// PML initialisation file name (12 words, the first 80 characters used).
typedef struct Vukpml {
  char file[80];
  char unused[16];
} Vukpml;

extern Optprm OPTPRM;
extern Optpm2 OPTPM2;
extern Vukpm3 VUKPM3;
extern Optpm4 OPTPM4;
extern Optpm5 OPTPM5;
extern Optpm6 OPTPM6;
extern Vukpm7 VUKPM7;
extern Optpm8 OPTPM8;
extern Optpm9 OPTPM9;
extern Optp11 OPTP11;
extern Vukp12 VUKP12;
extern Vukls VUKLS;
extern Vukp14 VUKP14;
extern Vukhsl VUKHSL;
extern Vukscreen VUKSCREEN;
extern Vuknlr VUKNLR;
extern Vukder VUKDER;
extern Vukbn1 VUKBN1;
extern Vukbn2 VUKBN2;

extern Optuio OPTUIO;
extern Optlun OPTLUN;
extern Optmth OPTMTH;
extern VukOpsys1 VUK_OPSYS1;
extern VukOptmch VUK_OPTMCH;
extern Optchr OPTCHR;
extern Vukqlm VUKQLM;
extern Vukzke VUKZKE;
extern Vuksel VUKSEL;
extern Optrpt OPTRPT;
extern Vukmvt VUKMVT;
extern Vukdbg VUKDBG;
extern Vukxsm VUKXSM;
extern Vuksp1 VUKSP1;
extern Optsps OPTSPS;
extern Vukinc VUKINC;
extern VukCls VUK_CLS;
extern Vukaws VUKAWS;
extern Vuksqi VUKSQI;
extern Vukpbd VUKPBD;
extern Vukmai VUKMAI;
extern VukVukob1 VUK_VUKOB1;
extern Vukpml VUKPML;

// Gives every option word its built-in default, blanks the problem path and sets the
// sparse library's print, dump and analysis words. Words that start at zero are left alone.
void VUK_SETDEF(void);

// Splitting a path into its directory and file parts by the directory separator of the
// configured operating system, after SET-symbol substitution.

// Substitutes the symbols of PATH (rewriting it) and finds the column IPOS of its
// directory separator (0 when there is none). IERR becomes 0 when a separator was found
// and accepted and -1 on an error; it is left alone when PATH has no separator.
void XTRACT(char* path, int64_t* ipos, int64_t* ierr, size_t path_len);

// Splits PATH (rewritten as by XTRACT) into DIR (separator included) and FILE.
void VUK_EXTRACT(char* path, char* dir, char* file, int64_t* ierr, size_t path_len, size_t dir_len,
                 size_t file_len);

// SET symbols: the operating-system names of a SET ... IN system qualifier, the reader of a
// symbol value that may continue over several lines, and the handling of one SET line of an
// option file (definition, replacement of an older definition, rollback on error).

// Integer function: the code 1 to 7 of an operating-system name ("VMS", "UNIX", "DOS",
// "OS2", "CMS", "MVS", "WNT", any case); 0 for a blank name; -1 for a name longer than four
// characters or not in the table.
int64_t VUK_OPSYS(const char* name, size_t name_len);

// Appends the value whose first item is LINE(VSTART:VEND) to BUF, right after the last
// character of BUF above the blank. Items are separated by commas outside quotes; a line
// that ends with a comma continues on the next non-comment line read from UNIT (none when
// UNIT < 1), which then replaces LINE, with LEND, NLINE, VSTART and VEND updated. Items are
// stored joined by commas, trailing blanks cut, apostrophes removed and %NAME% symbols
// replaced. BUFLEN gets the last position of BUF after the append (untouched when no item
// was stored). Every error raises NERR by 1 (end of file and unbalanced quotes are also
// reported in an ERROR box on "STD,OUT"; an item that does not fit is not reported here).
void VUK_READBUF(const int64_t* unit, char* line, int64_t* lend, int64_t* nline, int64_t* vstart,
                 int64_t* vend, char* buf, int64_t* buflen, int64_t* nerr, size_t line_len,
                 size_t buf_len);


#ifdef __cplusplus
}  // extern "C"
#endif
