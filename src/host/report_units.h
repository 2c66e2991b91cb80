// Report units and banners: the problem name, the console banner, the report files and the
// version record.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

// Version record: a 4-byte real followed directly by the other fields, as in a common block,
// so the record is packed. Zero at load; filled by every call of VUK_VERSION.
#pragma pack(push, 1)
struct Vukver {
  float version;   // field 1: version number
  vuk::i64 year;   // field 2: release year
  vuk::i64 patch;  // field 3: patch number
  char month[3];   // field 4: release month
  char letter;     // field 5: release letter
  vuk::i64 build;  // field 6: build number
};
#pragma pack(pop)
static_assert(offsetof(Vukver, version) == 0 && offsetof(Vukver, year) == 4 &&
              offsetof(Vukver, patch) == 12 && offsetof(Vukver, month) == 20 &&
              offsetof(Vukver, letter) == 23 && offsetof(Vukver, build) == 24 &&
              sizeof(Vukver) == 32);

// Name length DEVOUT returns when the host passed a blank problem path (or the name could
// not be settled without a console prompt under a host). The problem name is then left
// blank, no report file is opened, and the run entry ends the run with status -9 and its
// invalid-name box. Under a host DEVOUT never prompts on the console.
inline constexpr vuk::i64 kDevoutNameRefused = -1;

extern "C" {
extern Vukver VUKVER;

// Settles the problem name, writes the console banner and opens the report files.
// mode: 0 solver run, 1 sparsity detection (banner only). name_switch: 1 settles the name.
// name: at least 80 characters, in/out. name_length: out, the position of the first blank in
// the settled name, or kDevoutNameRefused (see above). print_frequency: 0 writes no banner
// and opens no OUT/ACT report. output_dir: the host's report directory, used whole.
void DEVOUT(const vuk::i64* mode, const vuk::i64* name_switch, char* name, vuk::i64* name_length,
            const vuk::i64* print_frequency, const char* output_dir, vuk::flen name_len,
            vuk::flen output_dir_len);

// Fills VUKVER and returns the version text ("3.50 -0"), cut or blank-padded to text_len.
void VUK_VERSION(char* text, vuk::flen text_len);

// Closes the console unit between steps on the legacy online platform; otherwise nothing.
void OPNMOD(const vuk::i64* unit, const vuk::i64* flag);

// Closes the OUT and ACT report units, with a console line for each failed close.
void VUK_CLOSERPT();
}

namespace vuk::host {

// Clears what DEVOUT keeps between its calls, as at load (a fresh process).
void reset_report_units();

}  // namespace vuk::host
