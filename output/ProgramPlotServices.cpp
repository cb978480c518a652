/*
 * Fills the set of functions through which the picture code reaches the program's translations,
 * number locale, error texts and file replacement.
 */
#include "output/ProgramPlotServices.h"

#include "cmmn/SystemError.h"
#include "output/ReplacingFile.h"
#include "platform/Translations.h"

namespace Kestrane {

namespace {

cmmn::Expected<void, std::string> PutInPlace(const std::string& path, std::string_view bytes)
{
    ReplacingFile file;
    if (auto opened = file.Open(path); !opened)
        return opened;
    file.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Commit also reports a failure of the write above, which is why that write is not tested on
    // its own.
    return file.Commit();
}

}  // namespace

PlotServices ProgramPlotServices()
{
    PlotServices services;
    services.translated = [](const char* context, const char* english) {
        return Translated(context, english);
    };
    services.numberLocale = &cmmn::UserNumberLocale();
    services.systemErrorText = [](int error) { return cmmn::SystemErrorText(error); };
    services.putInPlace = PutInPlace;
    return services;
}

}  // namespace Kestrane
