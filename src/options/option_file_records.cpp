// Storage of the option file reader's records; static storage starts them zero-filled.
#include "options/option_file_records.h"

Vukcas VUKCAS;
VukVukrif VUK_VUKRIF;
VukMa28ed VUK_MA28ED;
VukMa28hd VUK_MA28HD;
