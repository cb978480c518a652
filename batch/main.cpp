// Entry of kestrane-batch.
#include <iostream>
#include <string>
#include <vector>

#include "batch/BatchTool.h"
#include "batch/PlotWriter.h"
#include "platform/Translations.h"
#include "platform/UserLocale.h"

int main(int argc, char** argv)
{
    Kestrane::InstallSystemNumberLocale();
    Kestrane::LoadProgramCatalogue();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return Kestrane::RunBatch(args, std::cout, std::cerr, Kestrane::WritePlots);
}
