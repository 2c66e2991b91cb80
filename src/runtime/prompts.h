// Console prompts: a question with its default in square brackets, the answer read from
// standard input, an empty answer taken as the default, bad answers asked again. End of
// input ends the process.
#pragma once

#include "include/vuk_types.h"

extern "C" {

// Waits for one line of input unless the library runs embedded in a host.
void VUK_PAUSE();
// Asks for an integer; the result is the answer or the default *value.
vuk::i64 VUK_INTANS(const char* prompt, const vuk::i64* value, vuk::flen prompt_len);
// Character function: asks for a string; the answer or the default, left-adjusted and
// upper-cased outside quotes.
void VUK_CHARANS(char* result, vuk::flen result_len, const char* prompt, const char* def,
                 vuk::flen prompt_len, vuk::flen def_len);
// Asks a yes/no question; true (-1) for yes.
vuk::i64 VUK_YESNO(const char* prompt, const char* def, vuk::flen prompt_len, vuk::flen def_len);
// Sets *length to the text length of the run-time format fmt (ending in ",$)") and adapts
// its ending to the platform: where the question must end its line, ",$)" becomes ")".
void GENFMT(char* fmt, vuk::i64* length, vuk::flen fmt_len);
}
