// Exported routines and records of the host interface and problem set-up.
#pragma once

#include "host/bound_checks.h"
#include "host/host_init.h"
#include "host/host_records.h"
#include "host/host_stubs.h"
#include "host/model_table.h"
#include "host/problem_label.h"
#include "host/problem_records.h"
#include "host/report_units.h"
#include "host/run_entry.h"
#include "host/slack_records.h"
#include "host/specifications.h"
#include "host/workspace_records.h"
