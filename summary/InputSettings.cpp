/*
 * Fills the run settings in two steps: first the build's constants and the data path, then what
 * reading the data found.
 */
#include "summary/InputSettings.h"

#include "KestraneVersion.h"  // KESTRANE_VERSION, written at build time
#include "analysis/AnalysisRun.h"

namespace Kestrane {

RunSettings NewRunSettings(const std::string& dataPath)
{
    // Fields not assigned here, such as stages, mainStream and rhoPrior, leave with RunSettings'
    // own defaults.
    RunSettings settings;
    settings.version = KESTRANE_VERSION;
    settings.stageIterations = kStageIterations;
    settings.mainIterations = kMainIterations;
    settings.dataFile = dataPath;
    return settings;
}

void TakeDataInput(RunSettings& settings, const DataInput& input)
{
    // Overwrites only these seven fields, so the version, iteration counts and path set earlier
    // survive.
    settings.xColumn = input.xColumn;
    settings.yColumn = input.yColumn;
    settings.rowsLeftOut = input.rowsLeftOut;
    settings.leftOutLines = input.leftOutLines;
    settings.shift = input.shift;
    settings.pairs = input.file.data.n();
    settings.r = input.file.summary.r;
}

}  // namespace Kestrane
