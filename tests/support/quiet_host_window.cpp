// Linked into every test program: the host message window keeps its texts for the tests to
// read and shows none of them on standard error, so that the suites' output stays their own.
#include "platform/hostutil/hekhis_write.h"

namespace {

const bool kQuiet = (vuk::hostutil::show_host_messages(false), true);

}  // namespace
