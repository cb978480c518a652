#include "analysis/Density.h"
