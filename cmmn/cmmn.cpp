#include "cmmn/cmmn.h"
