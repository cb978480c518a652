// The exported entry of the picture module that kestrane-batch opens for
// --plots.
#include <type_traits>

#include "batch/PlotModule.h"
#include "batch/PlotWriter.h"

extern "C" __attribute__((visibility("default"))) bool
kestrane_write_plots(const Kestrane::PlotRequest& request, std::span<const Kestrane::MainChains> chains,
                     std::string* problem)
{
    return Kestrane::WritePlots(request, chains, problem);
}

// The entry's type is the one the loader casts to.
static_assert(std::is_same_v<decltype(&kestrane_write_plots), Kestrane::PlotModuleEntry>);
