// Exported routines and records of the run-time services.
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

// Wall clock, Julian day numbers and the date and time-of-day texts of report headers.
// What each routine gives depends on the platform code (option "ICMP").

// Seconds since midnight at the start of Julian day 2447883 (22 December 1989), local date,
// plus the time of day on platforms that have one. Only differences of readings matter.
void VUK_CLOCK(double* t);

// Julian day number of a Gregorian date.
double VUK_JULIAN(const int64_t* day, const int64_t* month, const int64_t* year);

// Date as 11 characters (" 1-JAN-1990"), 9 characters (" 1-JAN-90"), and the time of day as
// 8 characters (" 9:05:07"; left unchanged on platforms without a clock).
void SYSDAT2K(char* date, size_t date_len);
void SYSDAT(char* date, size_t date_len);
void SYSTIM(char* time, size_t time_len);

// Environment variables as the library reads them (the home directory variable VUK, ...).

// Character function: the value of the environment variable whose name is the text of
// `name`, blank-padded or cut to result_len; blank when the name is blank or the variable
// is unset.
void VUK_GETENV(char* result, size_t result_len, const char* name, size_t name_len);

// The lowest file layer: one open, close and existence test per platform code, on integer
// units, and the name builder that puts an extension into a file name.
//
// Status words are the first three letters "NEW", "OLD", "UNK" (and "SCR" for a scratch
// file); form codes are 0 formatted and 1 unformatted. ierr: 0 success, 1 a failed open, a
// rejected form code, a failed symbol expansion or an unknown inquiry mode, 2 a platform
// code outside 1 to MXCM.

// Opens UNIT on FILE (%NAME% symbols expanded) for sequential access. P is not used.
void OPNFIL(const int64_t* unit, const char* file, const int64_t* p, const char* status,
            const int64_t* form, const char* action, int64_t* ierr, size_t file_len,
            size_t status_len, size_t action_len);

// Opens UNIT on the first P + 5 characters of FILE for unformatted direct access with
// records of RECL.
void VUK_OPNDIR(const int64_t* unit, const char* file, const int64_t* p, const char* status,
                const int64_t* recl, const char* action, int64_t* ierr, size_t file_len,
                size_t status_len, size_t action_len);

// Closes UNIT; MODE "DEL" deletes its file. IERR is always 0.
void CLSFIL(const int64_t* unit, const char* mode, int64_t* ierr, size_t mode_len);

// MODE 1: EXISTS := the file FILE exists; MODE 2: EXISTS := UNIT is connected.
void INQFIL(const int64_t* unit, const char* file, const int64_t* p, int64_t* exists,
            const int64_t* mode, int64_t* ierr, size_t file_len);

// Writes the extension EXT into NAME at position P (".EXT  ") and lower-cases NAME.
void VUKFIL(char* name, const char* ext, const int64_t* p, size_t name_len, size_t ext_len);

// Files named by a directory prefix, a base name and an extension, opened and closed by
// short option lists such as "STATUS=OLD, READONLY" or "ACCESS=DIRECT, RECL=512".
//
// VUK_OPEN error codes: 10 FORM, 20 STATUS, 30 ACCESS, 40 CARRIAGECONTROL, 50 RECL, 100 an
// unknown option (the code of the last invalid item; nothing is opened); otherwise the code
// of the file layer's open. VUK_CLOSE: 10 STATUS, 100 an unknown or malformed option.

// FULLNAME := DIR NAME.EXT (no "." when EXT starts with a blank).
void VUK_FILENAME(const char* dir, const char* name, const char* ext, char* fullname,
                  size_t dir_len, size_t name_len, size_t ext_len, size_t fullname_len);

void VUK_OPEN(const int64_t* unit, const char* dir, const char* name, const char* ext,
              const char* options, int64_t* ierr, size_t dir_len, size_t name_len, size_t ext_len,
              size_t options_len);

void VUK_CLOSE(const int64_t* unit, const char* options, int64_t* ierr, size_t options_len);

// WHAT: "EXIST", "OPENED", "NUMBER" (sets UNIT), "ACCESS" or "FORM" (answer in TEXT).
// IERR: 0, 1 unknown question, 2 platform code outside 1 to MXCM.
void VUK_INQUIRE(int64_t* unit, const char* dir, const char* name, const char* ext,
                 const char* what, char* text, int64_t* lresult, int64_t* ierr, size_t dir_len,
                 size_t name_len, size_t ext_len, size_t what_len, size_t text_len);

// Checks a model data file extension; the answer is always false.
int64_t VUK_EXIST(const char* dir, const char* ext, size_t dir_len, size_t ext_len);

// File-version helper: VERSION := 0 on platform code 9, unchanged elsewhere.
void VUK_FILVER(const char* dir, const char* name, const char* ext, const int64_t* nkeep,
                int64_t* version, size_t dir_len, size_t name_len, size_t ext_len);

// The shared message buffer and the channel router.

#define VUK_MESSAGE_LINES 40
#define VUK_MESSAGE_WIDTH 132

typedef struct VukWritecmn {
  char line[VUK_MESSAGE_LINES][VUK_MESSAGE_WIDTH];  // column 1 is the control character
} VukWritecmn;

extern VukWritecmn VUK_WRITECMN;

void VUK_WRITE(const char* channels, char* lines, const int64_t* nlines, size_t channels_len,
               size_t lines_len);
void VUK_WRITESZ(const char* channels, char* lines, const int64_t* nlines, const int64_t* width,
                 size_t channels_len, size_t lines_len);

// Lenient number parsers: read a number from the start of a text, stop at the first character
// that does not fit, never report an error. Text without a number gives zero.

// 64-bit integer at the start of TEXT; saturates at the limits of the type.
int64_t VUK_ATOI(const char* text, size_t text_len);
// Double at the start of TEXT: sign * mantissa / divisor * 10**exponent, in that order.
double VUK_ATOD(const char* text, size_t text_len);

// Console prompts: a question with its default in square brackets, the answer read from
// standard input, an empty answer taken as the default, bad answers asked again. End of
// input ends the process.

// Waits for one line of input unless the library runs embedded in a host.
void VUK_PAUSE(void);
// Asks for an integer; the result is the answer or the default *value.
int64_t VUK_INTANS(const char* prompt, const int64_t* value, size_t prompt_len);
// Character function: asks for a string; the answer or the default, left-adjusted and
// upper-cased outside quotes.
void VUK_CHARANS(char* result, size_t result_len, const char* prompt, const char* def,
                 size_t prompt_len, size_t def_len);
// Asks a yes/no question; true (-1) for yes.
int64_t VUK_YESNO(const char* prompt, const char* def, size_t prompt_len, size_t def_len);
// Sets *length to the text length of the run-time format fmt (ending in ",$)") and adapts
// its ending to the platform: where the question must end its line, ",$)" becomes ")".
void GENFMT(char* fmt, int64_t* length, size_t fmt_len);

// Console screen control for the console tools: clearing and reverse video.

// Clears the console, unless the command line forbade it (option "NOCL").
void VUK_CLRSCRN(void);
// The same as VUK_CLRSCRN.
void SYSCLR(void);
// Switches the console to reverse video where the platform supports it.
void SYSGRH(void);

// Fixed-length string toolkit: character tests, scans, searches that respect quoted text,
// case conversion outside quotes, left adjustment and joining, element split and join, the
// index sort by descending key and the floating-point check hook.
//
// Logical results are -1 (true) and 0 (false); positions are 1-based.

// Character tests on the first character of C (false for an empty argument).
int64_t VUK_ISDIGIT(const char* c, size_t c_len);
int64_t VUK_ISLETTER(const char* c, size_t c_len);
int64_t VUK_ISUPPER(const char* c, size_t c_len);
int64_t VUK_ISLOWER(const char* c, size_t c_len);
int64_t VUK_ISALPHA(const char* c, size_t c_len);  // digits included

// First position at or after POS holding a character above the blank; 0 when none.
int64_t VUK_NEXTC(const char* s, const int64_t* pos, size_t s_len);
// First position at or after POS holding a blank or control character; 0 when none.
int64_t VUK_NEXTB(const char* s, const int64_t* pos, size_t s_len);
// Last position at or before min(POS, len) holding a blank or control character; 0 when none.
int64_t VUK_PREVB(const char* s, const int64_t* pos, size_t s_len);
// Position of the last character above the blank; 0 when none.
int64_t VUK_STRLENB(const char* s, size_t s_len);
// Last text position minus first text position plus 1; 0 for a string without text.
int64_t VUK_STRLEN(const char* s, size_t s_len);
// First position where SUB starts outside single-quoted text; 0 when none.
int64_t VUK_QINDEX(const char* s, const char* sub, size_t s_len, size_t sub_len);
// Start of the last (possibly overlapping) occurrence of SUB within 1..VUK_STRLEN(S); 0 when none.
int64_t VUK_LINDEX(const char* s, const char* sub, size_t s_len, size_t sub_len);

// Character functions: the result is blank-padded or cut to RESULT_LEN.
void VUK_UPPER(char* result, size_t result_len, const char* s, size_t s_len);
void VUK_LOWER(char* result, size_t result_len, const char* s, size_t s_len);
void VUK_LTRIM(char* result, size_t result_len, const char* s, size_t s_len);
void VUK_CONCAT(char* result, size_t result_len, const char* a, const char* b, size_t a_len,
                size_t b_len);

// In place: removes the leading blanks of S(1:N), blank-filling the tail.
void VUK_STRIM(const int64_t* n, char* s, size_t s_len);
// In place: between the first and last text characters, "." and NUL become "_".
void VUK_DOT2BAR(char* s, size_t s_len);

// Splits (mode "S") WHOLE into LEFT and RIGHT at the separator SEP(1:1), or joins (mode "J")
// LEFT, SEP and RIGHT into WHOLE. IERR is set to -1 on failure and otherwise left as given.
void VUK_ELEMENT(char* whole, char* left, char* right, const char* sep, const char* mode,
                 int64_t* ierr, size_t whole_len, size_t left_len, size_t right_len, size_t sep_len,
                 size_t mode_len);

// Shell sort of INDEX(1..N) (1-based positions into KEY) so that the keys run from largest to
// smallest. A key that is not a number sorts as the smallest. IERR is always set to 0.
void VUK_SORT(const int64_t* n, int64_t* index, const double* key, int64_t* ierr);

// Floating-point check hook: reads option "FPCK" and has no further effect. X is not used.
void VUK_FLPCHK(const int64_t* x);

// The pool of nine spare unit numbers that routines borrow for a short-lived file.

// In-use flags of the pool slots; slot k lends the unit of option LUNk.
typedef struct VuklunCom {
  int64_t in_use[VUK_POOL_UNITS];  // words 1-9: logical, slot k in use
  int64_t unused[3];               // words 10-12
} VuklunCom;

extern VuklunCom VUKLUN_COM;

// MODE "G": LUN := a free pool unit (0 when all nine are lent). MODE "F": gives LUN back
// and sets it to 0; a number that is not in the pool is left as it is.
void VUKLUN(const char* mode, int64_t* lun, size_t mode_len);

// Option-string parsers (keyword words, "key (qualifier) = value" fields) and %NAME%
// substitution of SET symbols. The parsers return positions into the caller's text and
// never copy it; problems are reported in a message box and counted in the caller's NERR.

// Character function: the next blank-delimited word of LINE at or after IPOS; IPOS is set
// past the word.
void VUK_GETKEYW(char* result, size_t result_len, const char* line, int64_t* ipos, size_t line_len);

// Locates the field keyword words [(qualifier)] = value that starts at ISTART in
// LINE(1:LEND). Positions are 1-based, 0 when absent.
void VUK_PARSEDB(const char* line, const int64_t* lend, const int64_t* istart, int64_t* kend,
                 int64_t* qstart, int64_t* qend, int64_t* vstart, int64_t* vend, int64_t* fend,
                 const int64_t* nline, int64_t* nerr, size_t line_len);

// As VUK_PARSEDB; MODE 1 cuts the field at its comma first and accepts a bare word.
void VUK_PARSEBF(const char* text, const int64_t* lend, const int64_t* istart, int64_t* kend,
                 int64_t* qstart, int64_t* qend, int64_t* vstart, int64_t* vend, int64_t* fend,
                 const int64_t* nline, const int64_t* mode, int64_t* nerr, size_t text_len);

// Copies IN to OUT with every %NAME% of a known symbol replaced by its value; NERR + 1 when
// a value does not fit.
void VUK_SYMBOL(const char* in, char* out, int64_t* nerr, size_t in_len, size_t out_len);
// The store of SET symbols that option files define and that %NAME% substitution reads.

#define VUK_MAX_SYMBOLS 500
#define VUK_SYMBOL_NAME_LEN 40
#define VUK_SYMBOL_POOL_LEN 20000

// Values lie one after another in the pool: symbol i's value runs from the end of symbol
// i-1 plus 1 (1 for the first symbol) to its own end; an empty value repeats the previous end.
typedef struct VukSym {
  int64_t nsym;                                     // word 1: number of symbols, 0 to 500
  int64_t value_end[VUK_MAX_SYMBOLS];               // words 2-501: end of each value in the pool
  char name[VUK_MAX_SYMBOLS][VUK_SYMBOL_NAME_LEN];  // field 3: names, blank-padded to 40
  char pool[VUK_SYMBOL_POOL_LEN];                   // field 4: the values, without separators
} VukSym;

extern VukSym VUK_SYM;

#ifdef __cplusplus
}  // extern "C"
#endif
