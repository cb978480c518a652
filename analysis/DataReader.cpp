#include "analysis/DataReader.h"
