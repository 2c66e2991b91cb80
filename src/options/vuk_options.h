// Exported routines and records of the option system.
#pragma once

#include "options/consistency.h"
#include "options/external_mode.h"
#include "options/name_lists.h"
#include "options/option_file.h"
#include "options/option_file_records.h"
#include "options/option_lookup.h"
#include "options/option_parsers.h"
#include "options/option_records.h"
#include "options/path_extraction.h"
#include "options/set_symbols.h"
#include "options/symbol_store.h"
