#include <QApplication>

#include <cstdio>
#include <cstring>

#include "app/DisplayCheck.h"
#include "app/MyForm.h"
#include "toolkit/Toolkit.h"
#include "platform/Translations.h"
#include "platform/UserLocale.h"

#include "KestraneVersion.h"  // KESTRANE_VERSION, written at build time

int main(int argc, char* argv[])
{
    // Answered before Qt starts, so it needs no display and opens no window.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kestrane %s\n", KESTRANE_VERSION);
            return 0;
        }
    }
    // Read from Qt's locale data before QApplication sets the C library's
    // locale; no number of ours is ever formatted through the C locale.
    Kestrane::InstallSystemNumberLocale();
    Kestrane::AllowStartWithoutDisplay(argc, argv);
    QApplication app(argc, argv);
    Kestrane::InstallTranslations();
    if (const QString noDisplay = Kestrane::NoDisplayMessage(); !noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", noDisplay.toLocal8Bit().constData());
        return Kestrane::kNoDisplayExit;
    }
    Kestrane::InstallToolkit();

    Kestrane::MyForm form;
    form.exec();
    return 0;
}
