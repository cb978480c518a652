#include "sampler/DispMessage.h"
