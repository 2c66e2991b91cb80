// Storage of the model table; static storage starts it zero-filled, as at load.
#include "host/model_table.h"

VukVukcxn VUK_VUKCXN;
