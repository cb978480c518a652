// Entry of kestrane-batch.
#include <iostream>
#include <string>
#include <vector>

#include "batch/BatchTool.h"
#include "batch/PlotModule.h"
#include "platform/RuntimeFolder.h"
#include "platform/Translations.h"
#include "platform/UserLocale.h"

int main(int argc, char** argv)
{
    Kestrane::InstallSystemNumberLocale();
    Kestrane::LoadProgramCatalogue();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Only a run that draws opens the picture module; one that cannot be
    // opened leaves --plots unavailable, which is bad usage.
    Kestrane::PlotWriter plots;
    if (Kestrane::AsksForPlots(args)) {
        // The module makes a Qt application, which wants a runtime folder.
        Kestrane::EnsureRuntimeFolder();
        std::string problem;
        plots = Kestrane::LoadPlotModule(&problem);
        if (!plots)
            std::cerr << "kestrane-batch: " << problem << "\n";
    }
    return Kestrane::RunBatch(args, std::cout, std::cerr, plots);
}
