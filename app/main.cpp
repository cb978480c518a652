#include <QApplication>

#include <cstdio>

#include "app/DisplayCheck.h"
#include "app/MyForm.h"
#include "toolkit/Toolkit.h"
#include "platform/RuntimeFolder.h"
#include "platform/Translations.h"
#include "platform/UserLocale.h"

int main(int argc, char* argv[])
{
    // Read from Qt's locale data before QApplication sets the C library's
    // locale; no number of ours is ever formatted through the C locale.
    Kestrane::InstallSystemNumberLocale();
    Kestrane::AllowStartWithoutDisplay(argc, argv);
    Kestrane::EnsureRuntimeFolder();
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
