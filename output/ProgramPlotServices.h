// The running program's own services for the pictures: its catalogue, its
// number locale, the system's words for an error, and files put in place
// through ReplacingFile. The desktop program hands them to the picture
// writer it links; kestrane-batch hands them to its picture module.
#pragma once

#include "pictures/PlotServices.h"

namespace Kestrane {

PlotServices ProgramPlotServices();

}  // namespace Kestrane
