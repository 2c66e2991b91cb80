// The sparsity (MSD) file: state kept between calls.
#pragma once

namespace vuk::datafiles {

// Forgets the status word that MSDFIL keeps, as at load.
void reset_msd_state();

}  // namespace vuk::datafiles
