// The pictures of a finished run without a window on screen: kestrane-batch's
// --plots (through its picture module) and the desktop program's Save
// figures. The five density pictures as the density windows draw them when
// they open (same size, default bandwidth, layout and painting), as BMP, PNG,
// SVG and PDF; a trace of each parameter's main-run draws, and of mu1-mu2
// and sigma1/sigma2, as PNG, SVG and PDF, every chain in its colour; an
// overview of the five densities over the five traces; the data with the
// posterior's ellipses and the pairs of parameters, as BMP, PNG, SVG and
// PDF. Each PDF is the picture's painting on a page of its pixels at
// kScreenDpi.
// Reads the posterior, the other chains and the data; appends nothing to
// any report.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/Posterior.h"
#include "diagnostics/PooledRho.h"
#include "output/ProgramPlotServices.h"
#include "pictures/PlotRequest.h"
#include "pictures/PlotServices.h"
#include "summary/GroupOutcome.h"

namespace Kestrane {

// Makes the Qt application the painting needs when there is none (on the
// offscreen platform where QT_QPA_PLATFORM is unset and there is no
// display), then writes every picture into request.folder, which exists,
// each one beside its name and put in place once whole (ReplacingFile).
// The densities are the posterior's (the report's chain); the traces and
// the pairs draw its chain order and every other chain's draws after it,
// the data picture the posterior's chain alone. The reason, naming the
// file, when a picture cannot be written.
// The messages, number forms and files go through `services`: the running
// program's own, or in the picture module those of the program that opened
// it.
cmmn::Expected<void, std::string> WritePlots(const PlotRequest& request, const Posterior& posterior,
                                             std::span<const ChainRun> others = {},
                                             const PlotServices& services = ProgramPlotServices());

// The forest plots of a run over groups into request.folder, which exists,
// as PNG, SVG and PDF: forest.* with each group's exact posterior of rho (its
// median and 95% interval) and the pooled common and random-effects rho
// below a rule, forest-difference.* with each group's draws of mu1-mu2.
// Refused groups have no line; `pooled` is PoolGroups of the groups. The
// reason, naming the file, when a picture cannot be written.
cmmn::Expected<void, std::string> WriteForestPlots(const std::vector<GroupOutcome>& groups,
                                                   const PooledRho& pooled, const ForestRequest& request,
                                                   const PlotServices& services = ProgramPlotServices());

}  // namespace Kestrane
