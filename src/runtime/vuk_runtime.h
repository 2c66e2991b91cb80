// Exported routines and records of the run-time services.
#pragma once

#include "runtime/clock.h"
#include "runtime/environment.h"
#include "runtime/file_layer.h"
#include "runtime/file_options.h"
#include "runtime/message_router.h"
#include "runtime/numbers.h"
#include "runtime/prompts.h"
#include "runtime/screen.h"
#include "runtime/strings.h"
#include "runtime/unit_pool.h"
