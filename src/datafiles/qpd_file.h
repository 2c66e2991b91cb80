// The QP subproblem dump (QPD) file: state kept between calls.
#pragma once

namespace vuk::datafiles {

// Forgets the word that QPDFIL keeps between calls (0, as at load).
void reset_qpd_state();

}  // namespace vuk::datafiles
