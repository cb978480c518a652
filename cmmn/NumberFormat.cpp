#include "cmmn/NumberFormat.h"
