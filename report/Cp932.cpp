#include "report/Cp932.h"
