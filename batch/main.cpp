// Entry of kestrane-batch.
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "batch/BatchTool.h"
#include "batch/PlotModule.h"
#include "platform/RuntimeFolder.h"
#include "platform/TerminalCharset.h"
#include "platform/Translations.h"
#include "platform/UserLocale.h"

int main(int argc, char** argv)
{
    Kestrane::InstallSystemNumberLocale();
    Kestrane::LoadProgramCatalogue();
    const std::vector<std::string> args(argv + 1, argv + argc);

    // Every message goes through these two streams, in the terminal's
    // character set where that is not UTF-8; the CSV summary on standard
    // output is written as it is.
    const std::string charset = Kestrane::TerminalCharset();
    Kestrane::UseTerminalCharset(charset);
    std::unique_ptr<Kestrane::CharsetStreamBuf> outBuf, errBuf;
    if (!charset.empty()) {
        outBuf = std::make_unique<Kestrane::CharsetStreamBuf>(std::cout, charset);
        errBuf = std::make_unique<Kestrane::CharsetStreamBuf>(std::cerr, charset);
    }
    std::ostream out(outBuf ? outBuf.get() : std::cout.rdbuf());
    std::ostream err(errBuf ? errBuf.get() : std::cerr.rdbuf());

    // Only a run that draws opens the picture module; one that cannot be
    // opened leaves --plots unavailable, which is bad usage.
    Kestrane::PlotWriter plots;
    if (Kestrane::AsksForPlots(args)) {
        // The module makes a Qt application, which wants a runtime folder.
        Kestrane::EnsureRuntimeFolder();
        std::string problem;
        plots = Kestrane::LoadPlotModule(&problem);
        if (!plots)
            err << "kestrane-batch: " << problem << "\n";
    }
    const int status = Kestrane::RunBatch(args, out, err, plots, Kestrane::kMaxStages, &std::cout);
    out.flush();
    err.flush();
    return status;
}
