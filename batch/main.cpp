// Entry of kestrane-batch.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "batch/BatchTool.h"
#include "batch/PlotModule.h"
#include "batch/ReplacingFile.h"
#include "platform/Translations.h"
#include "platform/UserLocale.h"

int main(int argc, char** argv)
{
    // A reader that has gone or a limit on file sizes then fails the write
    // (EPIPE, EFBIG), which the file's message names, instead of ending the
    // program without a word.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    Kestrane::RemoveTemporariesOnSignals();
    Kestrane::InstallSystemNumberLocale();
    Kestrane::LoadProgramCatalogue();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Only a run that draws opens the picture module; one that cannot be
    // opened leaves --plots unavailable, which is bad usage.
    Kestrane::PlotWriter plots;
    if (Kestrane::AsksForPlots(args)) {
        std::string problem;
        plots = Kestrane::LoadPlotModule(&problem);
        if (!plots)
            std::cerr << "kestrane-batch: " << problem << "\n";
    }
    // Standard output through a buffer that keeps the reason of a failed
    // write, so that the message can name it.
    Kestrane::DescriptorBuffer standardOutput;
    standardOutput.Attach(STDOUT_FILENO);
    std::ostream out(&standardOutput);
    const int status = Kestrane::RunBatch(args, out, std::cerr, plots);
    std::string problem;
    if (!Kestrane::FinishStandardOutput(out, &problem) && status == Kestrane::kBatchDone) {
        std::cerr << problem << "\n";
        return Kestrane::kBatchWriteFailed;
    }
    return status;
}
