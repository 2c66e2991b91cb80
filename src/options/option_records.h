// The option records: every setting of the solver, exported by name with a fixed word layout
// so that a host and generated code can address them directly. Word n is the n-th 8-byte word,
// counted from 1. Every record is zero at load; VUK_SETDEF gives the built-in defaults.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

// Numeric constants; no option changes them.
struct Optprm {
  double tiny;      // 1: curvature test and denominator floor
  double zero_tol;  // 2: feasibility and linear-dependence tolerance
  double big;       // 3: big number (not read by the library)
  double zero;      // 4: the constant 0.0
  double one;       // 5: the constant 1.0
};

// Solution mode and Jacobian frequency.
struct Optpm2 {
  vuk::i64 solution_mode;       // 1: 0 OFF-LINE, 1 ON-LINE, 2 ON-LINE:B, 3 ON-LINE:C, 4 OFF-LINE:B
  vuk::i64 unread_switch;       // 2: kept for the host; not read by the library
  vuk::i64 jacobian_frequency;  // 3: Jacobian every this many SQP iterations
};

// SQP limits and print control.
struct Vukpm3 {
  double deriv_perturbation;   // 1: relative perturbation of numerical derivatives (DDX)
  double unread_tol;           // 2: not read by the library
  vuk::i64 sqp_updates;        // 3: SQP Hessian update memory
  vuk::i64 qp_updates;         // 4: QP Hessian updates
  vuk::i64 max_sqp_updates;    // 5: 0 at load; maximum of word 3 over the solution cases
  vuk::i64 max_qp_updates;     // 6: 0 at load; maximum of word 4 over the solution cases
  vuk::i64 min_iterations;     // 7: minimum SQP iterations
  vuk::i64 max_iterations;     // 8: maximum SQP iterations
  vuk::i64 print_frequency;    // 9: iteration log frequency; 0 silences every message
  vuk::i64 active_set_factor;  // 10: active-set work-space factor
};

// QP options.
struct Optpm4 {
  vuk::i64 qp_print;         // 1: QP print switch
  vuk::i64 unstructured_lu;  // 2: SQP iteration from which the QP factorises unstructured
  double slack_gradient;     // 3: penalty weight of the QP slack variables
};

// Convergence and step options.
struct Optpm5 {
  vuk::i64 unread_limit;         // 1: not read by the library
  vuk::i64 convergence_scaling;  // 2: 1 scaled, 2 unscaled
  double line_search_weight;     // 3: initial line-search weight
  double residual_tol;           // 4: residual convergence tolerance (REST)
  double objective_tol;          // 5: objective convergence tolerance (OBJT)
  double trust_radius;           // 6: trust-region radius
};

// Solution case and save switches.
struct Optpm6 {
  vuk::i64 solution_case;  // 1: 0 RECONCILE, 1 OPTIMIZE, 2 PARAMETER, 3 SIMULATE
  vuk::i64 save_ruv;       // 2: save RUV data
  vuk::i64 save_jdf;       // 3: write the JDF file at the end of a solve
};

// QP and LU options.
struct Vukpm7 {
  double qp_tol;                // 1: QP convergence tolerance
  double qp_iteration_factor;   // 2: QP iteration-limit factor
  vuk::i64 qp_diagnostics;      // 3: QP diagnostics level 0..3
  vuk::i64 lu_file_mode;        // 4: LU data-file mode 0..2
  vuk::i64 refactor_frequency;  // 5: LU refactorisation frequency
  vuk::i64 ma48_job;            // 6: MA48 job on a cold start (1, or 2 fast)
};

// Scaling and derivative source.
struct Optpm8 {
  vuk::i64 variable_scaling;  // 1: variable scaling switch
  vuk::i64 jacobian_source;   // 2: 1 model, 0 differences, -1 not evaluated (DER)
};

// Search mode.
struct Optpm9 {
  vuk::i64 search_mode;  // 1: 0 aggressive, 1 normal, 2 advanced, 3 scaled
};

// Approximation options.
struct Optp11 {
  double jacobian_approx_tol;  // 1: 0 = exact Jacobians
  double lu_growth_tol;        // 2: above 0 asks for approximate factorisation
  double lu_secant_tol;        // 3: not read by the library
  vuk::i64 approx_message;     // 4: not read by the library
  vuk::i64 eliminate_small;    // 5: eliminate small nonzeros (1 yes)
};

// Creep mode and line-search start.
struct Vukp12 {
  double creep_step;           // 1: creep step size (CSTP)
  vuk::i64 creep_mode;         // 2: creep mode switch
  vuk::i64 line_search_count;  // 3: signed line-search method and iteration count
  vuk::i64 creep_iterations;   // 4: creep iterations (CITR)
};

// Line-search algorithm.
struct Vukls {
  vuk::i64 algorithm;  // 1: 0 penalty steps, 1..4 merit line search
};

// Search parameter.
struct Vukp14 {
  double hessian_scale;  // 1: initial Hessian scale for search modes 2 and 3
};

// MA48 controls and trust region.
struct Vukhsl {
  double drop_tol;           // 1: 0 at load; CNTL(3)
  double full_density;       // 2: CNTL(1)
  double pivot_threshold;    // 3: CNTL(2)
  double zero_pivot;         // 4: CNTL(4)
  double trust_size;         // 5: trust-region size
  vuk::i64 block_size;       // 6: ICNTL(5)
  vuk::i64 min_block;        // 7: ICNTL(6)
  vuk::i64 pivot_search;     // 8: ICNTL(4); 0 = longest Jacobian row
  vuk::i64 lu_work_factor;   // 9: LU work-space factor
  vuk::i64 trust_mode;       // 10: 0 off, 1 FIX, 2 PRO
  vuk::i64 trust_fixed_its;  // 11: fixed trust-region iterations
  vuk::i64 trust_ramp_its;   // 12: ramp trust-region iterations
  vuk::i64 icntl10;          // 13: ICNTL(10)
  vuk::i64 icntl11;          // 14: ICNTL(11)
};

// Console switch, active-set start and advanced convergence.
struct Vukscreen {
  double objective_conv;         // 1: 0 at load; latest objective convergence function
  double residual_conv;          // 2: 0 at load; latest residual convergence function
  vuk::i64 console;              // 3: console progress-line switch (SCR)
  vuk::i64 unused4;              // 4: 0 at load; not used
  double micro_tol;              // 5: micro-infeasibility tolerance
  vuk::i64 initial_active_set;   // 6: 0 no, 1 yes, 2 automatic
  vuk::i64 save_set_file;        // 7: save the SET active-set file
  vuk::i64 report_active_set;    // 8: report the initial active set
  vuk::i64 micro_handling;       // 9: micro-infeasibility handling switch
  vuk::i64 micro_max_calls;      // 10: maximum calls of the micro-infeasibility handling
  vuk::i64 dependency_level;     // 11: dependency-diagnostics level
  vuk::i64 infeasibility_level;  // 12: infeasibility report level
  vuk::i64 adv_conv_mode;        // 13: 0 off, 1..5 ANY, ITE, OBJ, RES, ALL
  vuk::i64 adv_conv_iterations;  // 14: iterations of the advanced convergence test
  double adv_residual_tol;       // 15: residual tolerance of the advanced test
  double adv_objective_tol;      // 16: objective tolerance of the advanced test
};

// Non-linearity report tolerances.
struct Vuknlr {
  double noise_tol;  // 1: noise tolerance of the non-linearity ratios
  double print_tol;  // 2: print tolerance of the model non-linearity table
};

// Finite-difference offset.
struct Vukder {
  double offset;  // 1: step = perturbation * (|x| + offset) (DOFF)
};

// Bound magnitudes.
struct Vukbn1 {
  double infinite_bound;  // 1: magnitude standing for an infinite bound (BINF)
  double relaxed_tol;     // 2: relaxed-bound tolerance
};

// Step bounds.
struct Vukbn2 {
  vuk::i64 step_bounds;  // 1: not read by the library
};

// The four main units.
struct Optuio {
  vuk::i64 out_unit;   // 1: solver report (OUT)
  vuk::i64 std_unit;   // 2: console and system output (STD)
  vuk::i64 data_unit;  // 3: data files (MCD)
  vuk::i64 act_unit;   // 4: active-bounds report (ACT)
};

inline constexpr int kUnitPoolSize = 9;

// Further units.
struct Optlun {
  vuk::i64 pool[kUnitPoolSize];  // 1-9: spare units LUN1..LUN9
  vuk::i64 rpt_unit;             // 10: RPT channel outside host mode
  vuk::i64 prop_unit;            // 11: key PROP
  vuk::i64 cfg_unit;             // 12: key CFG
  vuk::i64 kvl_unit;             // 13: key KVL
  vuk::i64 pcl_unit;             // 14: key PCL
};

// Month names, three characters each.
struct Optmth {
  char name[12][3];
};

// Operating-system names in code order 1..7, four characters each.
struct VukOpsys1 {
  char name[7][4];
};

// Platform codes.
struct VukOptmch {
  vuk::i64 computer_type;      // 1: ICMP; 12 selects the Windows branch
  vuk::i64 os_code;            // 2: IOPS; index into VUK_OPSYS1
  vuk::i64 max_computer_type;  // 3: MXCM
};

// Text lengths, returned only by the lookup.
struct Optchr {
  vuk::i64 equation_desc_len;  // 1: LEDS
  vuk::i64 variable_desc_len;  // 2: LXDS
  vuk::i64 variable_name_len;  // 3: LXNM
};

// Host-mode flags.
struct Vukqlm {
  vuk::i64 flag;  // 1
};
struct Vukzke {
  vuk::i64 flag;  // 1
};

// File versions.
struct Vuksel {
  vuk::i64 ruv_version;  // 1: version of the RUV files written (MVDV)
  vuk::i64 zez_version;  // 2: 1 positional, 2 keyword ZEZ file
};

// Report file.
struct Optrpt {
  vuk::i64 open_report;  // 1: open the RPT report file
};

// Model data file type.
struct Vukmvt {
  vuk::i64 file_type;  // 1: 0 text files, 1 binary MVB file (MVFT)
};

// Debugging switches, each returned by its key.
struct Vukdbg {
  vuk::i64 fpck;  // 1: floating-point error check
  vuk::i64 ddfn;  // 2
  vuk::i64 dvuk;  // 3
  vuk::i64 dhek;  // 4
  vuk::i64 dsqp;  // 5
  vuk::i64 dls;   // 6: handed to the line search
  vuk::i64 dqp;   // 7
  vuk::i64 dpml;  // 8
  vuk::i64 dfla;  // 9
  vuk::i64 dthr;  // 10
  vuk::i64 dpcl;  // 11
};

// Small values.
struct Vukxsm {
  double small_value;  // 1: small-value threshold of the RUV file reader
};

// Sparsity estimate.
struct Vuksp1 {
  vuk::i64 nonzeros_per_row;  // 1: average nonzeros per row for the build tools
};

// Sparsity detection; not read by the library.
struct Optsps {
  double perturbation;  // 1
  double zero_tol;      // 2
  double tol3;          // 3
  double tol4;          // 4
};

// Objective include.
struct Vukinc {
  vuk::i64 objective_include;  // 1
};

// Initial equations; not read by the library.
struct VukCls {
  vuk::i64 close_mode;   // 1: close-initial-equations mode
  vuk::i64 flow_cycles;  // 2: initial flow cycles
};

// Analytic derivatives.
struct Vukaws {
  vuk::i64 derivative_work;  // 1: work space for analytic derivatives
};

// Variable range and SQP start.
struct Vuksqi {
  double min_value;   // 1: minimum variable value
  double max_value;   // 2: maximum variable value
  vuk::i64 sqp_init;  // 3: SQP-mode initialisation switch
};

inline constexpr int kVukpbdWords = 92;

// Record of 92 words of which only word 1 is set.
struct Vukpbd {
  vuk::i64 first;                   // 1
  vuk::i64 rest[kVukpbdWords - 1];  // 2-92
};

inline constexpr int kMaxUnits = 6500;

// Model activity.
struct Vukmai {
  vuk::i64 work_term;        // field 1: work-space term of the sizing
  char inactive[kMaxUnits];  // field 2: "*" inactive model, " " active (0 at load)
};

// Objective settings.
struct VukVukob1 {
  vuk::i64 sense;            // 1: 1 minimise, 0 maximise
  vuk::i64 source;           // 2: 1 objective routine, else the variable of word 3
  vuk::i64 objective_var;    // 3: index of the objective variable (0 none)
  vuk::i64 label_var;        // 4: 0 at load; variable labelling the objective
  vuk::i64 sense_reconcile;  // 5: sense kept for RECONCILE and PARAMETER
  vuk::i64 sense_optimize;   // 6: sense kept for OPTIMIZE and SIMULATE
  vuk::i64 bounded_listing;  // 7: 0 every bounded variable, 1 only marked ones
};

// PML initialisation file name (12 words, the first 80 characters used).
struct Vukpml {
  char file[80];
  char unused[16];
};

static_assert(offsetof(Optprm, tiny) == 0 && offsetof(Optprm, zero_tol) == 8 &&
              offsetof(Optprm, big) == 16 && offsetof(Optprm, zero) == 24 &&
              offsetof(Optprm, one) == 32 && sizeof(Optprm) == 40);
static_assert(offsetof(Optpm2, solution_mode) == 0 && offsetof(Optpm2, unread_switch) == 8 &&
              offsetof(Optpm2, jacobian_frequency) == 16 && sizeof(Optpm2) == 24);
static_assert(offsetof(Vukpm3, deriv_perturbation) == 0 && offsetof(Vukpm3, unread_tol) == 8 &&
              offsetof(Vukpm3, sqp_updates) == 16 && offsetof(Vukpm3, qp_updates) == 24 &&
              offsetof(Vukpm3, max_sqp_updates) == 32 && offsetof(Vukpm3, max_qp_updates) == 40 &&
              offsetof(Vukpm3, min_iterations) == 48 && offsetof(Vukpm3, max_iterations) == 56 &&
              offsetof(Vukpm3, print_frequency) == 64 &&
              offsetof(Vukpm3, active_set_factor) == 72 && sizeof(Vukpm3) == 80);
static_assert(offsetof(Optpm4, qp_print) == 0 && offsetof(Optpm4, unstructured_lu) == 8 &&
              offsetof(Optpm4, slack_gradient) == 16 && sizeof(Optpm4) == 24);
static_assert(offsetof(Optpm5, unread_limit) == 0 && offsetof(Optpm5, convergence_scaling) == 8 &&
              offsetof(Optpm5, line_search_weight) == 16 && offsetof(Optpm5, residual_tol) == 24 &&
              offsetof(Optpm5, objective_tol) == 32 && offsetof(Optpm5, trust_radius) == 40 &&
              sizeof(Optpm5) == 48);
static_assert(offsetof(Optpm6, solution_case) == 0 && offsetof(Optpm6, save_ruv) == 8 &&
              offsetof(Optpm6, save_jdf) == 16 && sizeof(Optpm6) == 24);
static_assert(offsetof(Vukpm7, qp_tol) == 0 && offsetof(Vukpm7, qp_iteration_factor) == 8 &&
              offsetof(Vukpm7, qp_diagnostics) == 16 && offsetof(Vukpm7, lu_file_mode) == 24 &&
              offsetof(Vukpm7, refactor_frequency) == 32 && offsetof(Vukpm7, ma48_job) == 40 &&
              sizeof(Vukpm7) == 48);
static_assert(offsetof(Optpm8, variable_scaling) == 0 && offsetof(Optpm8, jacobian_source) == 8 &&
              sizeof(Optpm8) == 16);
static_assert(offsetof(Optpm9, search_mode) == 0 && sizeof(Optpm9) == 8);
static_assert(offsetof(Optp11, jacobian_approx_tol) == 0 && offsetof(Optp11, lu_growth_tol) == 8 &&
              offsetof(Optp11, lu_secant_tol) == 16 && offsetof(Optp11, approx_message) == 24 &&
              offsetof(Optp11, eliminate_small) == 32 && sizeof(Optp11) == 40);
static_assert(offsetof(Vukp12, creep_step) == 0 && offsetof(Vukp12, creep_mode) == 8 &&
              offsetof(Vukp12, line_search_count) == 16 &&
              offsetof(Vukp12, creep_iterations) == 24 && sizeof(Vukp12) == 32);
static_assert(offsetof(Vukls, algorithm) == 0 && sizeof(Vukls) == 8);
static_assert(offsetof(Vukp14, hessian_scale) == 0 && sizeof(Vukp14) == 8);
static_assert(offsetof(Vukhsl, drop_tol) == 0 && offsetof(Vukhsl, full_density) == 8 &&
              offsetof(Vukhsl, pivot_threshold) == 16 && offsetof(Vukhsl, zero_pivot) == 24 &&
              offsetof(Vukhsl, trust_size) == 32 && offsetof(Vukhsl, block_size) == 40 &&
              offsetof(Vukhsl, min_block) == 48 && offsetof(Vukhsl, pivot_search) == 56 &&
              offsetof(Vukhsl, lu_work_factor) == 64 && offsetof(Vukhsl, trust_mode) == 72 &&
              offsetof(Vukhsl, trust_fixed_its) == 80 && offsetof(Vukhsl, trust_ramp_its) == 88 &&
              offsetof(Vukhsl, icntl10) == 96 && offsetof(Vukhsl, icntl11) == 104 &&
              sizeof(Vukhsl) == 112);
static_assert(
    offsetof(Vukscreen, objective_conv) == 0 && offsetof(Vukscreen, residual_conv) == 8 &&
    offsetof(Vukscreen, console) == 16 && offsetof(Vukscreen, unused4) == 24 &&
    offsetof(Vukscreen, micro_tol) == 32 && offsetof(Vukscreen, initial_active_set) == 40 &&
    offsetof(Vukscreen, save_set_file) == 48 && offsetof(Vukscreen, report_active_set) == 56 &&
    offsetof(Vukscreen, micro_handling) == 64 && offsetof(Vukscreen, micro_max_calls) == 72 &&
    offsetof(Vukscreen, dependency_level) == 80 && offsetof(Vukscreen, infeasibility_level) == 88 &&
    offsetof(Vukscreen, adv_conv_mode) == 96 && offsetof(Vukscreen, adv_conv_iterations) == 104 &&
    offsetof(Vukscreen, adv_residual_tol) == 112 && offsetof(Vukscreen, adv_objective_tol) == 120 &&
    sizeof(Vukscreen) == 128);
static_assert(offsetof(Vuknlr, noise_tol) == 0 && offsetof(Vuknlr, print_tol) == 8 &&
              sizeof(Vuknlr) == 16);
static_assert(offsetof(Vukder, offset) == 0 && sizeof(Vukder) == 8);
static_assert(offsetof(Vukbn1, infinite_bound) == 0 && offsetof(Vukbn1, relaxed_tol) == 8 &&
              sizeof(Vukbn1) == 16);
static_assert(offsetof(Vukbn2, step_bounds) == 0 && sizeof(Vukbn2) == 8);
static_assert(offsetof(Optuio, out_unit) == 0 && offsetof(Optuio, std_unit) == 8 &&
              offsetof(Optuio, data_unit) == 16 && offsetof(Optuio, act_unit) == 24 &&
              sizeof(Optuio) == 32);
static_assert(offsetof(Optlun, pool) == 0 && offsetof(Optlun, rpt_unit) == 72 &&
              offsetof(Optlun, prop_unit) == 80 && offsetof(Optlun, cfg_unit) == 88 &&
              offsetof(Optlun, kvl_unit) == 96 && offsetof(Optlun, pcl_unit) == 104 &&
              sizeof(Optlun) == 112);
static_assert(sizeof(Optmth) == 36 && sizeof(VukOpsys1) == 28);
static_assert(offsetof(VukOptmch, computer_type) == 0 && offsetof(VukOptmch, os_code) == 8 &&
              offsetof(VukOptmch, max_computer_type) == 16 && sizeof(VukOptmch) == 24);
static_assert(offsetof(Optchr, equation_desc_len) == 0 &&
              offsetof(Optchr, variable_desc_len) == 8 &&
              offsetof(Optchr, variable_name_len) == 16 && sizeof(Optchr) == 24);
static_assert(sizeof(Vukqlm) == 8 && sizeof(Vukzke) == 8);
static_assert(offsetof(Vuksel, ruv_version) == 0 && offsetof(Vuksel, zez_version) == 8 &&
              sizeof(Vuksel) == 16);
static_assert(sizeof(Optrpt) == 8 && sizeof(Vukmvt) == 8);
static_assert(offsetof(Vukdbg, fpck) == 0 && offsetof(Vukdbg, ddfn) == 8 &&
              offsetof(Vukdbg, dvuk) == 16 && offsetof(Vukdbg, dhek) == 24 &&
              offsetof(Vukdbg, dsqp) == 32 && offsetof(Vukdbg, dls) == 40 &&
              offsetof(Vukdbg, dqp) == 48 && offsetof(Vukdbg, dpml) == 56 &&
              offsetof(Vukdbg, dfla) == 64 && offsetof(Vukdbg, dthr) == 72 &&
              offsetof(Vukdbg, dpcl) == 80 && sizeof(Vukdbg) == 88);
static_assert(sizeof(Vukxsm) == 8 && sizeof(Vuksp1) == 8 && sizeof(Vukinc) == 8 &&
              sizeof(Vukaws) == 8);
static_assert(offsetof(Optsps, perturbation) == 0 && offsetof(Optsps, zero_tol) == 8 &&
              offsetof(Optsps, tol3) == 16 && offsetof(Optsps, tol4) == 24 && sizeof(Optsps) == 32);
static_assert(offsetof(VukCls, close_mode) == 0 && offsetof(VukCls, flow_cycles) == 8 &&
              sizeof(VukCls) == 16);
static_assert(offsetof(Vuksqi, min_value) == 0 && offsetof(Vuksqi, max_value) == 8 &&
              offsetof(Vuksqi, sqp_init) == 16 && sizeof(Vuksqi) == 24);
static_assert(offsetof(Vukpbd, first) == 0 && sizeof(Vukpbd) == 92 * 8);
static_assert(offsetof(Vukmai, work_term) == 0 && offsetof(Vukmai, inactive) == 8);
static_assert(offsetof(VukVukob1, sense) == 0 && offsetof(VukVukob1, source) == 8 &&
              offsetof(VukVukob1, objective_var) == 16 && offsetof(VukVukob1, label_var) == 24 &&
              offsetof(VukVukob1, sense_reconcile) == 32 &&
              offsetof(VukVukob1, sense_optimize) == 40 &&
              offsetof(VukVukob1, bounded_listing) == 48 && sizeof(VukVukob1) == 56);
static_assert(offsetof(Vukpml, file) == 0 && sizeof(Vukpml) == 96);

extern "C" {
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
void VUK_SETDEF();
}
