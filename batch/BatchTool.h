// kestrane-batch: the whole analysis without a display. It writes the report
// that the desktop program writes for a user who chooses DATA and REPORT,
// lets the run finish, closes the mu1 density window and presses Close;
// --density adds the blocks of further density windows.
#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/Posterior.h"
#include "cmmn/Expected.h"
#include "diagnostics/PooledRho.h"
#include "diagnostics/RhoPosterior.h"
#include "pictures/PlotRequest.h"
#include "summary/GroupOutcome.h"

namespace Kestrane {

enum BatchExit {
    kBatchDone = 0,
    kBatchRefused = 1,      // the data file was refused; no report written
    kBatchUsage = 2,        // bad command line
    kBatchWriteFailed = 3,  // the report, another output or standard output could not be written
    kBatchStageLimit = 4,   // no settling within kMaxStages tuning stages; the report keeps them
};

// Writes the pictures of --plots once the run is done, from its posterior
// (the densities and the report's chain) and every other chain's draws; the
// reason, naming the file, when one could not be written.
using PlotWriter = std::function<cmmn::Expected<void, std::string>(
    const PlotRequest&, const Posterior& posterior, std::span<const ChainRun> others)>;

// Writes the forest plots of a run over groups (WriteForestPlots through the
// picture module); the reason, naming the file, when one could not be
// written.
using ForestWriter = std::function<cmmn::Expected<void, std::string>(
    const std::vector<GroupOutcome>& groups, const PooledRho& pooled, const ForestRequest&)>;

// args without the program name; messages go to err, --help to out. plots
// draws what --plots asks for; without one, --plots is refused as bad usage.
// maxStages bounds the tuning stages (only tests lower it). csvOut, where
// given, takes the CSV summary of --summary - in place of out: the same
// standard output, without the conversion that out's messages may get.
// forest draws the forest plots of a run over groups with --plots; without
// one such a run draws each group's pictures alone.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const PlotWriter& plots = {}, int maxStages = kMaxStages, std::ostream* csvOut = nullptr,
             const ForestWriter& forest = {});

}  // namespace Kestrane
