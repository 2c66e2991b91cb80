#include "qp/qp_messages.h"

#include <array>
#include <string>

#include "runtime/message_box.h"
#include "runtime/message_router.h"

namespace vuk::qp {

void send_no_feasible_point_box() {
  const std::array<std::string, 6> body = {"",
                                           "  Error return from [VUK] solver subroutine VUKQPS",
                                           "  because NO FEASIBLE POINT was found.",
                                           "",
                                           "  Action : Check for consistency in the bounds for ",
                                           "           the problem."};
  runtime::send_box("OUT", runtime::kErrorBox, body);
}

void send_lost_curvature(i64 diagnostics_level) {
  if (diagnostics_level >= 1) {
    send_message("OUT",
                 {"", "               +--------------------- WARNING ------------------------+",
                  "                 The degrees of freedom at the current QP subproblem ",
                  "                 cannot improve the objective function.",
                  "                 A change in the selection of one or more of the Optim",
                  "                 variables listed below may address this problem. ",
                  "               +---------------------------------------------------+"});
  } else {
    send_message("OUT", {"", " *** The direction in the current degrees of freedom is poor. ",
                         "     If this message appears often, increase the QP diagnostics",
                         "     level to obtain more information."});
  }
}

void send_good_direction() {
  send_message("OUT", {"", "     Information : Search direction in QP is good.",
                       "     Exit with this direction early to avoid detected",
                       "     potential numerical problems."});
}

void send_overflow_warning() {
  send_message("OUT", {"", "     Warning : Potential overflow conditions exist.",
                       "     Curvature information will be re-estimated.",
                       "     This could be caused by very large model residuals."});
}

}  // namespace vuk::qp
