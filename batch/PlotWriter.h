// kestrane-batch --plots: the pictures of a finished run without a window on
// screen. The five density pictures as the density windows draw them when
// they open (same size, default bandwidth, layout and painting), as BMP, PNG
// and SVG; a trace of each parameter's main-run draws, and of mu1-mu2 and
// sigma1/sigma2, as PNG and SVG, every chain in its colour; an
// overview of the five densities over the five traces; the data with the
// posterior's ellipses and the pairs of parameters, as BMP, PNG and SVG.
// Reads the sample store, the chains and the data; appends nothing to any
// report.
#pragma once

#include <span>
#include <string>

#include "batch/BatchTool.h"

namespace Kestrane {

// Makes the Qt application the painting needs when there is none (on the
// offscreen platform where QT_QPA_PLATFORM is unset and there is no
// display), then writes every picture into request.folder, which exists,
// each one beside its name and put in place once whole (ReplacingFile).
// chains: every chain's draws, the report's chain first: the traces and the
// pairs draw them all, the data picture the first.
bool WritePlots(const PlotRequest& request, std::span<const MainChains> chains, std::string* problem);
// The pictures of one chain.
inline bool WritePlots(const PlotRequest& request, const MainChains& chain, std::string* problem)
{
    return WritePlots(request, std::span<const MainChains>(&chain, 1), problem);
}

}  // namespace Kestrane
