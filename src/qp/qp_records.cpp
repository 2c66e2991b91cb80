// The records of the QP: the solver's statistics and the step's working set, exported as data.
#include <cstddef>

#include "qp/vuk_qp.h"

Vukqp1 VUKQP1{};

static_assert(offsetof(Vukqp1, objective) == 0 && offsetof(Vukqp1, converge_condition) == 8 &&
              offsetof(Vukqp1, total_adds) == 16 && offsetof(Vukqp1, rigorous_adds) == 24 &&
              offsetof(Vukqp1, permute_adds) == 32 && offsetof(Vukqp1, drops) == 40 &&
              offsetof(Vukqp1, monitor) == 48 && offsetof(Vukqp1, iterations) == 56 &&
              sizeof(Vukqp1) == 64);

// The working set of the QP step, kept between SQP iterations.
Optact OPTACT{};

static_assert(offsetof(Optact, count) == 0 && offsetof(Optact, row_scaling) == 8 &&
              sizeof(Optact) == 16);
