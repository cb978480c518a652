// Takes the pictures of the program's windows for the documentation (the
// summary window with its four-chain choice among them): runs
// the example through the real windows on the display it is given (a
// virtual X server in scripts/screenshots.sh) and grabs each window from the
// screen as the user would see it. Not a test; it checks nothing.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>

#include "app/MyForm.h"
#include "app/SummaryWindow.h"
#include "graphs/DensityWindow.h"
#include "platform/Translations.h"
#include "platform/UserLocale.h"
#include "tests/app/ProgressRecorder.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScreenGrab.h"
#include "toolkit/Toolkit.h"

using namespace Kestrane;
using namespace Kestrane::testing;

int main(int argc, char* argv[])
{
    InstallSystemNumberLocale();
    QApplication app(argc, argv);
    // In the messages' language, so that the same pictures can be looked at
    // under a Japanese locale too.
    InstallTranslations();
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrane-screenshots FOLDER DATA\n");
        return 2;
    }
    InstallToolkit();
    const QString folder = QDir(argv[1]).absolutePath();
    const QString data = QFileInfo(argv[2]).absoluteFilePath();
    QTemporaryDir scratch;

    ProgressRecorder progress([] { return QString(); });
    RunHooks hooks;
    hooks.views = progress.Factory();
    MyForm form(hooks);
    form.move(40, 40);
    form.show();
    bool ok = true;
    ModalDriver driver;
    // The main run, once it has passed 30000 iterations.
    progress.At("Main MCMC:  30000/100000", [&](QWidget* window) {
        window->move(form.x() + form.width() + 30, form.y() + 60);
        driver.Hold(true);
        ok &= Grab(&form, folder + "/main-window.png");
        ok &= Grab(window, folder + "/progress-window.png");
        driver.Hold(false);
    });
    driver.AcceptFile("入力データファイル名 ?", data);
    driver.AcceptFile("出力データファイル名 ?", scratch.filePath("report.txt"));
    driver.Modal(
        "GraphMu1", [](QWidget* w) { return dynamic_cast<DensityWindow*>(w) != nullptr; },
        [&](QWidget* graph) {
            driver.Hold(true);
            ok &= Grab(graph, folder + "/density-window.png");
            driver.Hold(false);
            graph->close();
        });
    // The summary window with the four chains' summary.
    driver.Modal(
        "SummaryWindow", [](QWidget* w) { return w->objectName() == "SummaryWindow"; },
        [&](QWidget* w) {
            auto* window = static_cast<SummaryWindow*>(w);
            window->move(40, 40);
            driver.Hold(true);
            window->findChild<QCheckBox*>("checkChains")->setChecked(true);
            while (!window->ShowsFourChains())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            ok &= Grab(window, folder + "/summary-window.png");
            driver.Hold(false);
            window->close();
        });
    driver.MessageBox(scratch.filePath("report.txt") + " was saved.");
    form.findChild<QPushButton*>("buttonGO")->click();
    form.findChild<QPushButton*>("buttonSummary")->click();
    form.findChild<QPushButton*>("buttonClose")->click();
    for (const QString& failure : driver.Failures())
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return ok && driver.Failures().isEmpty() && driver.Done() ? 0 : 1;
}
