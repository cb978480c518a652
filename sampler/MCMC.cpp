#include "sampler/MCMC.h"
