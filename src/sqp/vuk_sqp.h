// Exported routines and records of the SQP iteration.
#pragma once

#include "sqp/filter_records.h"
#include "sqp/scaling.h"
#include "sqp/sqp_loop.h"
#include "sqp/sqp_records.h"
