// The exported entries of the picture module that kestrane-batch opens for
// --plots. The program hands in its services: the module's number forms
// read the program's locale from then on, its messages come from the
// program's catalogue and its files are put in place by the program's code.
#include <type_traits>

#include "batch/PlotModule.h"
#include "graphs/PlotWriter.h"

extern "C" __attribute__((visibility("default"))) cmmn::Expected<void, std::string>
kestrane_write_plots(const Kestrane::PlotRequest& request, const Kestrane::Posterior& posterior,
                     std::span<const Kestrane::ChainRun> others, const Kestrane::PlotServices& services)
{
    cmmn::UseProgramNumberLocale(services.numberLocale);
    return Kestrane::WritePlots(request, posterior, others, services);
}

extern "C" __attribute__((visibility("default"))) cmmn::Expected<void, std::string>
kestrane_write_forest_plots(const std::vector<Kestrane::GroupOutcome>& groups,
                            const Kestrane::PooledRho& pooled, const Kestrane::ForestRequest& request,
                            const Kestrane::PlotServices& services)
{
    cmmn::UseProgramNumberLocale(services.numberLocale);
    return Kestrane::WriteForestPlots(groups, pooled, request, services);
}

// The entries' types are the ones the loader casts to.
static_assert(std::is_same_v<decltype(&kestrane_write_plots), Kestrane::PlotModuleEntry>);
static_assert(std::is_same_v<decltype(&kestrane_write_forest_plots), Kestrane::ForestModuleEntry>);
