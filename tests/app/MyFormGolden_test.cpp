// The desktop program's report for the golden data sets under tests/data,
// byte for byte: GO with both dialogs, the run, the mu1 window that opens by
// itself, the parameter windows the user opens after it, and Close.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/MyForm.h"
#include "cmmn/NumberFormat.h"
#include "graphs/DensityWindow.h"
#include "tests/support/DialogTitles.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/NumberLocaleScope.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Toolkit.h"

using namespace Kestrane;
using namespace Kestrane::testing;

namespace {

// The golden report with its header line naming the data file by the path
// the dialog returned.
QByteArray Expected(const QString& data)
{
    const QByteArray golden = ReadFileBytes(data.left(data.size() - 4) + ".report.txt");
    return "Data file..." + data.toUtf8() + golden.mid(golden.indexOf("\r\n"));
}

// Closes a density window as soon as it has drawn.
void CloseGraph(ModalDriver& driver, const QString& title)
{
    driver.Modal(
        title,
        [title](QWidget* w) {
            return qobject_cast<DensityWindow*>(w) != nullptr && w->windowTitle() == title;
        },
        [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("buttonClose"), Qt::LeftButton); });
}

}  // namespace

class MyFormGoldenTest : public QObject {
    Q_OBJECT

private slots:
    void reportEqualsTheGoldenFile_data();
    void reportEqualsTheGoldenFile();
};

void MyFormGoldenTest::reportEqualsTheGoldenFile_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<QStringList>("buttons");  // parameter buttons pressed after the run
    QTest::newRow("small, mixed separators") << "small.txt"
                                             << "." << QStringList{};
    QTest::newRow("correlated, every window")
        << "correlated.txt"
        << "." << QStringList{"buttonMu2", "buttonSgm1", "buttonSgm2", "buttonRho", "buttonMu1"};
    QTest::newRow("comma locale") << "comma.txt"
                                  << "," << QStringList{};
}

void MyFormGoldenTest::reportEqualsTheGoldenFile()
{
    QFETCH(QString, data);
    QFETCH(QString, decimalPoint);
    QFETCH(QStringList, buttons);
    const QString input = QString(KESTRANE_TEST_DATA) + "/" + data;
    QTemporaryDir folder;
    const QString report = folder.filePath("report.txt");
    cmmn::NumberLocale locale;
    if (decimalPoint == ",")
        locale = cmmn::NumberLocale{"de_DE.UTF-8", ",", "-"};
    const NumberLocaleScope scope(locale);

    MyForm form;
    form.show();
    ModalDriver driver;
    driver.AcceptFile(kInputTitle, input);
    driver.AcceptFile(kOutputTitle, report);
    CloseGraph(driver, "GraphMu1");
    QTest::mouseClick(form.findChild<QPushButton*>("buttonGO"), Qt::LeftButton);
    QVERIFY2(driver.Failures().isEmpty(), qPrintable(driver.Failures().join("; ")));
    QVERIFY2(driver.Done(), qPrintable("still pending: " + driver.Pending()));

    for (const QString& button : buttons) {
        const QString title = "Graph" + button.mid(QString("button").size());
        ModalDriver window;
        CloseGraph(window, title);
        QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
        QVERIFY2(window.Done() && window.Failures().isEmpty(), qPrintable(title + ": " + window.Pending()));
    }

    ModalDriver closing;
    closing.MessageBox(report + " was saved.");
    QTest::mouseClick(form.findChild<QPushButton*>("buttonClose"), Qt::LeftButton);
    QVERIFY2(closing.Failures().isEmpty(), qPrintable(closing.Failures().join("; ")));
    QCOMPARE(ReadFileBytes(report), Expected(input));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InstallToolkit();
    MyFormGoldenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MyFormGolden_test.moc"
