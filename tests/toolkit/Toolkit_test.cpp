#include "toolkit/Toolkit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/ModalDriver.h"

using namespace Kestrane;
using namespace Kestrane::testing;

class ToolkitTest : public QObject {
    Q_OBJECT

private slots:
    void qtFileFilter_data();
    void qtFileFilter();
    void japaneseFamiliesResolveToAJapaneseFont_data();
    void japaneseFamiliesResolveToAJapaneseFont();
    void fileDialogShowsTitleFilterAndEmptyName();
    void fileDialogResult_data();
    void fileDialogResult();
    void fileDialogLeavesLaterAndTheNextStartsInItsFolder();
    void messageBoxIsTitledWithTheProgramsName();
};

void ToolkitTest::qtFileFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    QTest::newRow("text files") << "Text File (*.txt)|*.txt"
                                << "Text File (*.txt)";
    QTest::newRow("bitmap, no blank") << "Bitmap(*.bmp)|*.bmp"
                                      << "Bitmap(*.bmp)";
    QTest::newRow("pattern not in the description") << "Text|*.txt"
                                                    << "Text (*.txt)";
    QTest::newRow("two entries") << "Text File (*.txt)|*.txt|All|*.*"
                                 << "Text File (*.txt);;All (*.*)";
    QTest::newRow("several patterns") << "Data|*.txt;*.csv"
                                      << "Data (*.txt *.csv)";
}

void ToolkitTest::qtFileFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(QtFileFilter(filter.toStdString()), qt);
}

void ToolkitTest::japaneseFamiliesResolveToAJapaneseFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::newRow("label font") << QString::fromUtf8(kUiGothic) << "GOボタンをクリックして下さい計算中です。";
    QTest::newRow("picture font") << QString::fromUtf8(kGothic) << "ゴシック計算";
}

// The families the windows name are not installed anywhere but on Japanese
// Windows; without the substitutes they resolve to a Latin font whose
// Japanese glyphs are empty boxes.
void ToolkitTest::japaneseFamiliesResolveToAJapaneseFont()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    const QFont font(family, 12);
    const QFontMetrics metrics(font);
    for (const QChar ch : text)
        QVERIFY2(metrics.inFont(ch), qPrintable(QString(ch) + " missing from " + QFontInfo(font).family()));
}

void ToolkitTest::fileDialogShowsTitleFilterAndEmptyName()
{
    FileDialog dialog(FileDialog::Mode::Open, nullptr);
    dialog.Title = "入力データファイル名 ?";
    dialog.Filter = "Text File (*.txt)|*.txt";
    ModalDriver driver;
    driver.Modal(
        "open dialog", [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
        [&driver](QWidget* w) {
            auto* files = qobject_cast<QFileDialog*>(w);
            driver.Check(files->windowTitle() == "入力データファイル名 ?", "title " + files->windowTitle());
            driver.Check(files->nameFilters() == QStringList{"Text File (*.txt)"}, "filter");
            driver.Check(files->testOption(QFileDialog::DontUseNativeDialog), "native dialog");
            driver.Check(files->fileMode() == QFileDialog::ExistingFile, "file mode");
            driver.Check(FileNameBoxText(w).isEmpty(), "file name box: " + FileNameBoxText(w));
            files->reject();
        });
    QVERIFY(!dialog.ShowDialog(nullptr));
    QVERIFY2(driver.Failures().isEmpty(), qPrintable(driver.Failures().join("; ")));
    QVERIFY2(driver.Done(), qPrintable(driver.Pending()));
}

void ToolkitTest::fileDialogResult_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("save with extension") << true << "report.txt" << true << "report.txt";
    QTest::newRow("save gets the filter's extension") << true << "report" << true << "report.txt";
    QTest::newRow("open an existing file") << false << "data.txt" << true << "data.txt";
    QTest::newRow("cancelled") << true << "" << false << "";
}

void ToolkitTest::fileDialogResult()
{
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, chosen);
    QTemporaryDir folder;
    QFile data(folder.filePath("data.txt"));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.close();

    FileDialog dialog(save ? FileDialog::Mode::Save : FileDialog::Mode::Open, nullptr);
    dialog.Title = "dialog";
    dialog.Filter = "Text File (*.txt)|*.txt";
    ModalDriver driver;
    if (accepted)
        driver.AcceptFile("dialog", folder.filePath(typed));
    else
        driver.CancelFile("dialog");
    const bool shown = dialog.ShowDialog(nullptr);
    QVERIFY2(driver.Failures().isEmpty(), qPrintable(driver.Failures().join("; ")));
    QCOMPARE(shown, accepted);
    QCOMPARE(dialog.FileName, accepted ? folder.filePath(chosen) : QString());
}

// An owned dialog outlives ShowDialog, hidden, until the program handles
// its events again (its history is written then); the next dialog, shown
// meanwhile, still opens in the folder of the file just chosen.
void ToolkitTest::fileDialogLeavesLaterAndTheNextStartsInItsFolder()
{
    QTemporaryDir folder;
    QFile data(folder.filePath("data.txt"));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.close();
    QWidget owner;
    FileDialog open(FileDialog::Mode::Open, nullptr);
    open.Title = "open";
    open.Filter = "Text File (*.txt)|*.txt";
    FileDialog save(FileDialog::Mode::Save, nullptr);
    save.Title = "save";
    save.Filter = "Text File (*.txt)|*.txt";

    ModalDriver driver;
    driver.AcceptFile("open", folder.filePath("data.txt"));
    QVERIFY(open.ShowDialog(&owner));
    const QList<QFileDialog*> left = owner.findChildren<QFileDialog*>();
    QCOMPARE(left.size(), 1);
    QVERIFY(!left.front()->isVisible());

    driver.Modal(
        "save dialog", [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
        [&driver, &folder](QWidget* w) {
            auto* files = qobject_cast<QFileDialog*>(w);
            driver.Check(files->directory().absolutePath() == QDir(folder.path()).absolutePath(),
                         "save dialog opened in " + files->directory().absolutePath());
            files->reject();
        });
    QVERIFY(!save.ShowDialog(&owner));
    QVERIFY2(driver.Failures().isEmpty(), qPrintable(driver.Failures().join("; ")));
    QVERIFY2(driver.Done(), qPrintable(driver.Pending()));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(owner.findChildren<QFileDialog*>().isEmpty());
}

// Not the executable's lower-case name that the window system would put
// there for a box without a title.
void ToolkitTest::messageBoxIsTitledWithTheProgramsName()
{
    QWidget owner;
    owner.show();
    ModalDriver driver;
    driver.Modal(
        "message box", [](QWidget* w) { return !MessageText(w).isEmpty(); },
        [&driver](QWidget* w) {
            driver.Check(w->windowTitle() == "Kestrane", "title \"" + w->windowTitle() + "\"");
            static_cast<QDialog*>(w)->accept();
        });
    ShowMessageBox(&owner, "text");
    VERIFY_MODAL_DRIVER(driver);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InstallToolkit();
    ToolkitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "Toolkit_test.moc"
