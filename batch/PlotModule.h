// The picture module: kestrane-batch keeps Qt's widgets, painting and SVG
// out of every run that draws nothing, and opens this module, built beside
// it, only when --plots asks for pictures.
#pragma once

#include <string>
#include <vector>

#include "batch/BatchTool.h"
#include "pictures/PlotServices.h"

namespace Kestrane {

// The module's file name, looked for beside the running program (the build
// tree's layout), then in kInstalledPlotModuleDir under the parent of the
// program's folder (an installed PREFIX/bin/kestrane-batch opens
// PREFIX/lib/kestrane/kestrane-plots.so): never in the current folder or a
// folder named by the environment, so each copy of the tool opens its own.
inline constexpr char kPlotModuleName[] = "kestrane-plots.so";
inline constexpr char kInstalledPlotModuleDir[] = "lib/kestrane";
// The one symbol the module exports, of type PlotModuleEntry.
inline constexpr char kPlotModuleEntry[] = "kestrane_write_plots";

// The symbol of WriteForestPlots, of type ForestModuleEntry.
inline constexpr char kForestModuleEntry[] = "kestrane_write_forest_plots";

// WritePlots across the module's boundary.
using PlotModuleEntry = cmmn::Expected<void, std::string> (*)(const PlotRequest& request,
                                                              const Posterior& posterior,
                                                              std::span<const ChainRun> others,
                                                              const PlotServices& services);

// WriteForestPlots across the module's boundary.
using ForestModuleEntry = cmmn::Expected<void, std::string> (*)(const std::vector<GroupOutcome>& groups,
                                                                const PooledRho& pooled,
                                                                const ForestRequest& request,
                                                                const PlotServices& services);

// Opens the module of the running program and returns its WritePlots; why
// not when it cannot be opened (where neither place holds it, the reason
// names the place beside the program). The module stays loaded until the
// program ends.
cmmn::Expected<PlotWriter, std::string> LoadPlotModule();

// The same module's WriteForestPlots.
cmmn::Expected<ForestWriter, std::string> LoadForestModule();

// True when the command line names --plots, so that the module is worth
// opening before the arguments are parsed.
bool AsksForPlots(const std::vector<std::string>& args);

}  // namespace Kestrane
