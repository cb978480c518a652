// Takes the pictures of the program under a Japanese messages locale for the
// documentation (scripts/screenshots.sh runs it with LC_ALL=ja_JP.UTF-8 on a
// virtual X server): the open dialog, with Qt's own texts in Japanese under
// the program's title, and a refusal message in Japanese. Not a test; it
// checks nothing.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <cstdio>

#include "app/MyForm.h"
#include "platform/Translations.h"
#include "platform/UserLocale.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScreenGrab.h"
#include "toolkit/Toolkit.h"

using namespace Kestrane;
using namespace Kestrane::testing;

int main(int argc, char* argv[])
{
    InstallSystemNumberLocale();
    QApplication app(argc, argv);
    InstallTranslations();
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrane-screenshots-ja FOLDER\n");
        return 2;
    }
    InstallToolkit();
    const QString folder = QDir(argv[1]).absolutePath();
    // A fixed folder name, so that the pictures show no random part; it is
    // removed at the end.
    QDir scratch(QDir::temp().filePath("調査データ"));
    scratch.removeRecursively();
    if (!scratch.mkpath("."))
        return 1;
    const QString table = scratch.filePath("体重.csv");
    QFile file(table);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("名前,体重\n佐藤,48.9\n鈴木,94.3\n高橋,54.2\n");
    file.close();

    MyForm form;
    form.move(40, 40);
    form.show();
    bool ok = true;
    ModalDriver driver;
    driver.Modal(
        "open dialog", [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
        [&](QWidget* w) {
            FillFileDialog(w, table);
            driver.Hold(true);
            ok &= Grab(w, folder + "/file-dialog-ja.png");
            driver.Hold(false);
            static_cast<QDialog*>(w)->accept();
        });
    driver.AcceptFile(QString(), scratch.filePath("report.txt"));
    driver.Modal(
        "refusal", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
        [&](QWidget* w) {
            driver.Hold(true);
            ok &= Grab(w, folder + "/refusal-ja.png");
            driver.Hold(false);
            static_cast<QDialog*>(w)->accept();
        });
    form.findChild<QPushButton*>("buttonGO")->click();
    scratch.removeRecursively();
    for (const QString& failure : driver.Failures())
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return ok && driver.Failures().isEmpty() && driver.Done() ? 0 : 1;
}
