// What a run asks of its pictures: the folder, the sizes and what the
// pictures draw besides the posterior; the batch tool's --plots and the
// desktop program's Save figures fill it, the picture writer reads it.
#pragma once

#include <string>
#include <utility>

#include "cmmn/RhoPrior.h"
#include "diagnostics/RhoPosterior.h"
#include "input/DataReader.h"

namespace Kestrane {

// What --plots asks for: the folder, and the picture size; 0 x 0 stands for
// the size of each density window's picture when it opens maximised. The
// data picture needs the pairs as read (none: no data picture) and the
// names of their columns where a table's header gave them (else empty).
// The rho picture draws the exact posterior of rho over its kernel curve
// where one is given. With the pairs come the Bayes factor pictures and
// their tables.
struct PlotRequest {
    // Lets {folder, width, height} leave the data picture's fields unset.
    PlotRequest(std::string dir = {}, int w = 0, int h = 0) : folder(std::move(dir)), width(w), height(h) {}

    std::string folder;
    int width = 0, height = 0;
    const DataSet* data = nullptr;
    std::string xName, yName;
    const RhoPosterior* exactRho = nullptr;
    // The prior of rho the Bayes factor pictures take for the run's own
    // figures (the robustness picture marks its width; the sequential one
    // is drawn under it).
    cmmn::RhoPrior rhoPrior;
    // The figures (NAME-figure.png, .svg, .pdf): their size in pixels and
    // their pixels to the inch; a journal's column at 300 where not set.
    int figureWidth = 1004, figureHeight = 709, figureDpi = 300;
};

// What the forest plots of a run over groups ask for: the folder, the
// picture size as for PlotRequest (the pictures grow where their lines
// need more room) and whether the groups' lines are sorted by their
// medians (--forest-order estimate) rather than kept in group order.
struct ForestRequest {
    std::string folder;
    int width = 0, height = 0;
    bool byEstimate = false;
};

}  // namespace Kestrane
