#include "rnp2to191/RNP2to191.h"
