#include "cmmn/qSort.h"
