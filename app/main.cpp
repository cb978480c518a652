#include <QApplication>

#include "app/DispMessageWindow.h"
#include "app/MyForm.h"
#include "toolkit/Toolkit.h"
#include "platform/UserLocale.h"

int main(int argc, char* argv[])
{
    // Read from Qt's locale data before QApplication sets the C library's
    // locale; no number of ours is ever formatted through the C locale.
    Kestrane::InstallSystemNumberLocale();
    QApplication app(argc, argv);
    Kestrane::InstallToolkit();
    Kestrane::InstallDispMessageWindow();

    Kestrane::MyForm form;
    form.exec();
    return 0;
}
