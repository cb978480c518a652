#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>

#include "KestraneVersion.h"  // KESTRANE_VERSION, written at build time
#include "app/DisplayCheck.h"
#include "app/MyForm.h"
#include "platform/RuntimeFolder.h"
#include "platform/TerminalCharset.h"
#include "platform/Translations.h"
#include "platform/UserLocale.h"
#include "toolkit/Toolkit.h"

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
    Kestrane::EnsureRuntimeFolder();
    QApplication app(argc, argv);
    Kestrane::InstallTranslations();
    // That message goes to a terminal, in its character set; the windows'
    // texts stay as the catalogue has them.
    const std::string charset = Kestrane::TerminalCharset();
    Kestrane::UseTerminalCharset(charset);
    const QString noDisplay = Kestrane::NoDisplayMessage();
    Kestrane::UseTerminalCharset({});
    if (!noDisplay.isEmpty()) {
        const std::string text = noDisplay.toStdString();
        std::fprintf(stderr, "%s\n", (charset.empty() ? text : Kestrane::FromUtf8(text, charset)).c_str());
        return Kestrane::kNoDisplayExit;
    }
    Kestrane::InstallToolkit();

    Kestrane::MyForm form;
    form.exec();
    return 0;
}
