// The plant parameter (ZEZ) file: its keyword form through the option-file reader, its
// positional form of fixed "Label   =>" lines, and the external-data hook. The routine keeps
// its seven text fields and the status of its last file call between calls.
#pragma once

namespace vuk::datafiles {

// Puts the kept text fields and status back to their state at load.
void reset_zez_state();

}  // namespace vuk::datafiles
