#include "cmmn/k_smoother.h"
