// Scaled variables: the scale factors and the conversion of X, the matching column scaling
// of the Jacobian, and the values of the bound rows.
// Every routine here is exported; the declarations are in sqp/vuk_sqp.h.
#pragma once

#include "include/vuk_types.h"
#include "sqp/vuk_sqp.h"
