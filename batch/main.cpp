// Entry of kestrane-batch.
#include <csignal>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "batch/BatchTool.h"
#include "batch/PlotModule.h"
#include "output/ReplacingFile.h"
#include "platform/RuntimeFolder.h"
#include "platform/TerminalCharset.h"
#include "platform/Translations.h"
#include "platform/UserLocale.h"

int main(int argc, char** argv)
{
    // A reader that has gone or a limit on file sizes then fails the write
    // (EPIPE, EFBIG), which the file's message names, instead of ending the
    // program without a word.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // The run makes and frees many arrays of a few megabytes (the chains'
    // draws, the summary's sorts and scores): kept by the allocator for the
    // next one instead of handed back to the system at each free, they are
    // not faulted in afresh page by page.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    Kestrane::RemoveTemporariesOnSignals();
    Kestrane::InstallSystemNumberLocale();
    Kestrane::LoadProgramCatalogue();
    const std::vector<std::string> args(argv + 1, argv + argc);

    // Standard output through a buffer that keeps the reason of a failed
    // write, so that the message can name it.
    Kestrane::DescriptorBuffer standardOutput;
    standardOutput.Attach(STDOUT_FILENO);
    std::ostream rawOut(&standardOutput);

    // Every message goes through these two streams, in the terminal's
    // character set, with what that set cannot show escaped; the CSV
    // summary on standard output is written as it is.
    const std::string charset = Kestrane::TerminalCharset();
    Kestrane::UseTerminalCharset(charset);
    Kestrane::CharsetStreamBuf outBuf(rawOut, charset), errBuf(std::cerr, charset);
    std::ostream out(&outBuf);
    std::ostream err(&errBuf);

    // Only a run that draws opens the picture module; one that cannot be
    // opened leaves --plots unavailable, which is bad usage.
    Kestrane::PlotWriter plots;
    Kestrane::ForestWriter forest;
    if (Kestrane::AsksForPlots(args)) {
        // The module makes a Qt application, which wants a runtime folder.
        Kestrane::EnsureRuntimeFolder();
        auto loaded = Kestrane::LoadPlotModule();
        if (loaded) {
            plots = std::move(loaded.value());
            if (auto forests = Kestrane::LoadForestModule())
                forest = std::move(forests.value());
        } else {
            err << "kestrane-batch: " << loaded.error() << "\n";
        }
    }
    const int status = Kestrane::RunBatch(args, out, err, plots, Kestrane::kMaxStages, &rawOut, forest);
    out.flush();
    if (const auto finished = Kestrane::FinishStandardOutput(rawOut);
        !finished && status == Kestrane::kBatchDone) {
        err << finished.error() << "\n";
        err.flush();
        return Kestrane::kBatchWriteFailed;
    }
    err.flush();
    return status;
}
