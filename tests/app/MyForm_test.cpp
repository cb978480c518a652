#include "app/MyForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "analysis/AnalysisRun.h"
#include "app/DispMessageWindow.h"
#include "app/SummaryWindow.h"
#include "cmmn/NumberFormat.h"
#include "cmmn/cmmn.h"
#include "graphs/DensityWindow.h"
#include "input/DataReader.h"
#include "input/DataShift.h"
#include "platform/UserLocale.h"
#include "report/ReportWriter.h"
#include "tests/app/ProgressRecorder.h"
#include "tests/support/DialogTitles.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/NumberLocaleScope.h"
#include "tests/support/Outcome.h"
#include "tests/support/TestSupport.h"
#include "toolkit/LayoutScale.h"
#include "toolkit/Toolkit.h"

using namespace Kestrane;
using namespace Kestrane::testing;

namespace {

const QString kStartLabel = "GOボタンをクリックして下さい";
const QString kRunningLabel = "計算中です。";
const QString kFinishedLabel = "ボタンをクリックして下さい。";
const char* const kParamButtons[] = {"buttonMu1", "buttonMu2", "buttonSgm1", "buttonSgm2", "buttonRho"};

QString Example()
{
    return QFileInfo(KESTRANE_EXAMPLE).absoluteFilePath();
}

QPushButton* Button(QWidget& w, const char* name)
{
    return w.findChild<QPushButton*>(name);
}

QString Label(QWidget& w)
{
    return w.findChild<QLabel*>("label1")->text();
}

// GO, Close, the five parameter buttons, and the label, in one string so
// that a wrong state reads at once in a failure. Summary is enabled exactly
// when the parameter buttons are; where it is not, the state says so.
QString State(QWidget& form)
{
    QString state;
    for (const char* name : {"buttonGO", "buttonClose"})
        state += Button(form, name)->isEnabled() ? '1' : '0';
    state += ' ';
    for (const char* name : kParamButtons)
        state += Button(form, name)->isEnabled() ? '1' : '0';
    const bool summary = Button(form, "buttonSummary")->isEnabled();
    if (summary != Button(form, "buttonMu1")->isEnabled())
        state += summary ? " (Summary enabled)" : " (Summary disabled)";
    return state + ' ' + Label(form);
}

bool IsGraph(QWidget* w, const char* title)
{
    return dynamic_cast<DensityWindow*>(w) != nullptr && w->windowTitle() == title;
}

// What the batch tool writes for the example with the extra density blocks.
QByteArray BatchReport(const QString& folder, const QString& densities)
{
    const QString report = folder + "/batch-report.txt";
    QStringList args;
    if (!densities.isEmpty())
        args << "--density" << densities;
    args << Example() << report;
    QProcess batch;
    batch.start(KESTRANE_BATCH, args);
    if (!batch.waitForFinished(-1) || batch.exitCode() != 0)
        return "(batch tool failed: " + batch.readAllStandardError() + ")";
    return ReadFileBytes(report);
}

// The batch tool's --summary FILE of the example.
QByteArray BatchSummary(const QString& folder)
{
    const QString summary = folder + "/batch-summary.csv";
    QProcess batch;
    batch.start(KESTRANE_BATCH, {"--summary", summary, Example(), folder + "/batch-summary-report.txt"});
    if (!batch.waitForFinished(-1) || batch.exitCode() != 0)
        return "(batch tool failed: " + batch.readAllStandardError() + ")";
    return ReadFileBytes(summary);
}

// The batch tool's --text FILE of the example.
QByteArray BatchText(const QString& folder)
{
    const QString text = folder + "/batch-text.txt";
    QProcess batch;
    batch.start(KESTRANE_BATCH, {"--text", text, Example(), folder + "/batch-text-report.txt"});
    if (!batch.waitForFinished(-1) || batch.exitCode() != 0)
        return "(batch tool failed: " + batch.readAllStandardError() + ")";
    return ReadFileBytes(text);
}

// A shown figure against the full one: equal within half a unit of its last
// digit. Empty shows "NA", a figure that does not apply.
QString FigureMismatch(const QString& shown, const QString& full)
{
    if (shown.isEmpty() || shown == "NaN")
        return full == (shown.isEmpty() ? "NA" : "NaN") ? QString() : shown + " for " + full;
    const std::string text = shown.toStdString();
    const std::optional<double> value = cmmn::ParseNumber(text);
    if (!value)
        return shown + " is no number";
    const std::size_t e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    const std::size_t point = mantissa.find(cmmn::UserNumberLocale().decimalPoint);
    const int decimals =
        point == std::string::npos
            ? 0
            : static_cast<int>(mantissa.size() - point - cmmn::UserNumberLocale().decimalPoint.size());
    const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    const double half = 0.5 * std::pow(10.0, exponent - decimals);
    const double exact = full.toDouble();
    return std::fabs(*value - exact) <= half * (1 + 1e-9) ? QString() : shown + " for " + full;
}

// The batch report without its last density block (three lines).
QByteArray WithoutLastDensityBlock(const QByteArray& report)
{
    qsizetype end = report.size();
    for (int line = 0; line < 3 && end > 0; ++line)
        end = report.lastIndexOf("\r\n", end - 3) + 2;
    return report.left(end);
}

// Tuning stages of a run, from its report.
int StageCount(const QByteArray& report)
{
    return int(report.count("n_param = "));
}

// The report up to the end of tuning stage `stage`'s block.
QByteArray UpToStage(const QByteArray& report, int stage)
{
    qsizetype at = -1;
    for (int k = 0; k < stage; ++k)
        at = report.indexOf("n_param = ", at + 1);
    return at < 0 ? QByteArray("(no stage " + QByteArray::number(stage) + ")")
                  : report.left(report.indexOf("\r\n", at) + 2);
}

// The progress entries of a run of `stages` tuning stages and, unless it
// stopped after them, the main run, with the main window in `state` at
// every display.
QStringList RunEntries(int stages, const QString& state, bool mainRun = true)
{
    QStringList entries;
    for (int stage = 1; stage <= stages; ++stage)
        entries << ProgressRecorder::SamplerRun("Adaptive stage-" + QString::number(stage), 10000, state);
    if (mainRun)
        entries << ProgressRecorder::SamplerRun("Main MCMC", 100000, state);
    return entries;
}

// A run whose samplers show their progress in the recorder's windows.
RunHooks Hooks(const ProgressRecorder& recorder, int maxStages = kMaxStages)
{
    RunHooks hooks;
    hooks.views = recorder.Factory();
    hooks.maxStages = maxStages;
    return hooks;
}

// The report holds `bytes` and no writer holds it any more (the writer keeps
// an exclusive lock on the file while it is open).
QString SavedAs(const QString& path, const QByteArray& bytes)
{
    if (ReadFileBytes(path) != bytes)
        return "the file does not hold the expected bytes";
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    const bool released = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        ::close(fd);
    return released ? QString() : QString("the file is still open");
}

// Every display after the one whose first line is `line1` shows the main
// window in `after` in place of `before`.
QStringList StateChangesAfter(QStringList entries, const QString& line1, const QString& before,
                              const QString& after)
{
    const qsizetype turn = entries.indexOf(line1 + " |   | " + before);
    for (qsizetype i = turn < 0 ? entries.size() : turn + 1; i < entries.size(); ++i)
        entries[i].replace(" | " + before, " | " + after);
    return entries;
}

// Queues the choice of the example and of `report` in GO's two dialogs.
void ChooseFiles(ModalDriver& driver, const QString& report)
{
    driver.AcceptFile(kInputTitle, Example());
    driver.AcceptFile(kOutputTitle, report);
}

// Expects the mu1 window that ends a run, and closes it.
void CloseFirstWindow(ModalDriver& driver)
{
    driver.Modal(
        "GraphMu1", [](QWidget* w) { return IsGraph(w, "GraphMu1"); },
        [](QWidget* w) { QTest::mouseClick(Button(*w, "buttonClose"), Qt::LeftButton); });
}

// Expects the message " was saved." for `path` and, when it shows, the file
// written whole and closed.
void ExpectSaved(ModalDriver& driver, const QString& path, const QByteArray& bytes)
{
    driver.Modal(
        "message \"" + path + " was saved.\"", [](QWidget* w) { return !MessageText(w).isEmpty(); },
        [&driver, path, bytes](QWidget* w) {
            driver.Check(MessageText(w) == path + " was saved.", "message " + MessageText(w));
            const QString saved = SavedAs(path, bytes);
            driver.Check(saved.isEmpty(), "at \"was saved.\": " + saved);
            static_cast<QDialog*>(w)->accept();
        });
}

// Presses Close, expecting its message and the report then `expected`:
// nothing, or what went wrong.
QString CloseFailure(QWidget& form, const QString& report, const QByteArray& expected)
{
    ModalDriver closing;
    ExpectSaved(closing, report, expected);
    QTest::mouseClick(Button(form, "buttonClose"), Qt::LeftButton);
    if (!closing.Failures().isEmpty())
        return closing.Failures().join("; ");
    if (!closing.Done())
        return "still pending: " + closing.Pending();
    return ReadFileBytes(report) == expected ? QString() : "the report differs from the batch tool's";
}

#define VERIFY_DRIVER(driver)                                                                                \
    do {                                                                                                     \
        QVERIFY2((driver).Failures().isEmpty(), qPrintable((driver).Failures().join("; ")));                 \
        QVERIFY2((driver).Done(), qPrintable("still pending: " + (driver).Pending()));                       \
    } while (false)

}  // namespace

class MyFormTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!InThisTestPart())
            QSKIP("run in another part");
    }
    void startState();
    void labelTextsAreInTheLabelFont();
    void cancelInEitherDialog_data();
    void cancelInEitherDialog();
    void closeBeforeAnyRun_data();
    void closeBeforeAnyRun();
    void refusedFile_data();
    void refusedFile();
    void reportCannotBeCreated();
    void reportBeingWrittenByAnotherRun();
    void reportOverTheDataFile();
    void decimalCommasNotice();
    void shiftNotice();
    void wholeFlow();
    void closeDuringRun_data();
    void closeDuringRun();
    void stageLimit();
    void reportSurvivesAKill();
    void placesAndTabOrder();
    void summaryWindow();
    void summarySaveFailure();
    void summaryFiguresAndFourChains();
    void localFigures_data();
    void localFigures();
    void seekStrIsTheReadersSplitter_data();
    void seekStrIsTheReadersSplitter();
    void scaleSgmIsTheTuningsFactor_data();
    void scaleSgmIsTheTuningsFactor();
};

void MyFormTest::startState()
{
    MyForm form;
    form.show();
    QCOMPARE(form.windowTitle(), QString("MyForm"));
    QCOMPARE(State(form), "11 00000 " + kStartLabel);
}

// Empty boxes in place of Japanese glyphs must never ship.
void MyFormTest::labelTextsAreInTheLabelFont()
{
    MyForm form;
    const QFontMetrics metrics(form.findChild<QLabel*>("label1")->font());
    for (const QChar ch : kStartLabel + kRunningLabel + kFinishedLabel)
        QVERIFY2(metrics.inFont(ch), qPrintable(QString(ch)));
}

void MyFormTest::cancelInEitherDialog_data()
{
    QTest::addColumn<bool>("inputChosen");
    QTest::newRow("input dialog") << false;
    QTest::newRow("output dialog") << true;
}

void MyFormTest::cancelInEitherDialog()
{
    QFETCH(bool, inputChosen);
    QTemporaryDir folder;
    MyForm form;
    form.show();
    ModalDriver driver;
    // The open dialog offers tables and any file too; the report is text.
    const auto emptyName = [&driver](QWidget* w) {
        driver.Check(FileNameBoxText(w).isEmpty(), "file name box: " + FileNameBoxText(w));
        const QStringList filters = qobject_cast<QFileDialog*>(w)->nameFilters();
        const QStringList expected = w->windowTitle() == kInputTitle
                                         ? QStringList{"Data Files (*.txt *.csv *.tsv)", "Text File (*.txt)",
                                                       "CSV File (*.csv *.tsv)", "All Files (*)"}
                                         : QStringList{"Text File (*.txt)"};
        driver.Check(filters == expected, "filters " + filters.join(", "));
    };
    if (inputChosen) {
        driver.AcceptFile(kInputTitle, Example(), emptyName);
        driver.Modal(
            "output dialog", [](QWidget* w) { return w->windowTitle() == kOutputTitle; },
            [&driver, &folder, emptyName](QWidget* w) {
                emptyName(w);
                FillFileDialog(w, folder.filePath("report.txt"));
                static_cast<QDialog*>(w)->reject();
            });
    } else {
        driver.CancelFile(kInputTitle);
    }
    QTest::mouseClick(Button(form, "buttonGO"), Qt::LeftButton);
    VERIFY_DRIVER(driver);
    QCOMPARE(State(form), "11 00000 " + kStartLabel);
    QVERIFY(QDir(folder.path()).isEmpty());

    // GO starts over, with an emptied file name box.
    ModalDriver again;
    again.Modal(
        "input dialog again", [](QWidget* w) { return w->windowTitle() == kInputTitle; },
        [&again](QWidget* w) {
            again.Check(FileNameBoxText(w).isEmpty(), "file name box: " + FileNameBoxText(w));
            static_cast<QDialog*>(w)->reject();
        });
    QTest::mouseClick(Button(form, "buttonGO"), Qt::LeftButton);
    VERIFY_DRIVER(again);
}

void MyFormTest::closeBeforeAnyRun_data()
{
    QTest::addColumn<bool>("titleBar");
    QTest::newRow("Close button") << false;
    QTest::newRow("title bar") << true;
}

void MyFormTest::closeBeforeAnyRun()
{
    QFETCH(bool, titleBar);
    MyForm form;
    form.show();
    ModalDriver driver;  // no message box may come up
    if (titleBar)
        form.close();
    else
        QTest::mouseClick(Button(form, "buttonClose"), Qt::LeftButton);
    VERIFY_DRIVER(driver);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

void MyFormTest::refusedFile_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("reportExists");
    QTest::newRow("no markers") << QByteArray("1.5 2.5\r\n2 3\r\n") << false;
    QTest::newRow("no end marker") << QByteArray("/\r\n1 2\r\n2 3\r\n3 5\r\n") << false;
    QTest::newRow("one number on a line") << QByteArray("title\r\n/\r\n1 2\r\n2\r\n3 5\r\n/\r\n") << true;
    QTest::newRow("a word for a number") << QByteArray("/\r\n1 2\r\n2 x\r\n3 5\r\n/\r\n") << true;
}

void MyFormTest::refusedFile()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, reportExists);
    QTemporaryDir folder;
    const QString input = folder.filePath("data.txt");
    const QString report = folder.filePath("report.txt");
    WriteFileBytes(input, data);
    if (reportExists)
        WriteFileBytes(report, "an earlier report\r\n");
    const auto refused = ReadDataFile(input.toStdString());
    QVERIFY(!refused.has_value());

    MyForm form;
    form.show();
    ModalDriver driver;
    driver.AcceptFile(kInputTitle, input);
    driver.AcceptFile(kOutputTitle, report);
    if (reportExists)  // Qt asks before replacing a file; the user agrees
        driver.Modal(
            "replace question", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
            [](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
    driver.MessageBox(QString::fromStdString(refused.error().message));
    QTest::mouseClick(Button(form, "buttonGO"), Qt::LeftButton);
    VERIFY_DRIVER(driver);
    QCOMPARE(State(form), "11 00000 " + kStartLabel);
    QCOMPARE(QFile::exists(report), reportExists);
    if (reportExists)
        QCOMPARE(ReadFileBytes(report), QByteArray("an earlier report\r\n"));
}

// The chosen folder disappears before the report is created.
void MyFormTest::reportCannotBeCreated()
{
    QTemporaryDir folder;
    const QString gone = folder.filePath("gone");
    const QString report = gone + "/report.txt";
    std::string reason;
    QVERIFY(!Succeeded(ReportWriter().Create(report.toStdString()), reason));
    QVERIFY(QDir().mkdir(gone));

    MyForm form;
    form.show();
    ModalDriver driver;
    driver.AcceptFile(kInputTitle, Example());
    driver.Modal(
        "output dialog", [](QWidget* w) { return w->windowTitle() == kOutputTitle; },
        [gone, report](QWidget* w) {
            FillFileDialog(w, report);
            QDir().rmdir(gone);
            static_cast<QDialog*>(w)->accept();
        });
    driver.MessageBox(QString::fromStdString(reason));
    QTest::mouseClick(Button(form, "buttonGO"), Qt::LeftButton);
    VERIFY_DRIVER(driver);
    QCOMPARE(State(form), "11 00000 " + kStartLabel);
    QVERIFY(QDir(folder.path()).isEmpty());
}

// Another run holds the report: GO is refused with the writer's reason, the
// window stays as it was, and the other run's lines stay in the file.
void MyFormTest::reportBeingWrittenByAnotherRun()
{
    QTemporaryDir folder;
    const QString report = folder.filePath("report.txt");
    ReportWriter other;
    std::string reason;
    QVERIFY(Succeeded(other.Create(report.toStdString()), reason));
    other.WriteLine("the other run");
    other.EndSection();
    QVERIFY(!Succeeded(ReportWriter().Create(report.toStdString()), reason));

    MyForm form;
    form.show();
    ModalDriver driver;
    driver.AcceptFile(kInputTitle, Example());
    driver.AcceptFile(kOutputTitle, report);
    driver.Modal(
        "replace question", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
        [](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
    driver.MessageBox(QString::fromStdString(reason));
    QTest::mouseClick(Button(form, "buttonGO"), Qt::LeftButton);
    VERIFY_DRIVER(driver);
    QCOMPARE(State(form), "11 00000 " + kStartLabel);
    QCOMPARE(ReadFileBytes(report), QByteArray("the other run\r\n"));
    QVERIFY(Succeeded(other.Close(), reason));
}

// The batch tool refuses the same choice with the same words.
void MyFormTest::reportOverTheDataFile()
{
    QTemporaryDir folder;
    const QString input = folder.filePath("data.txt");
    QVERIFY(QFile::copy(Example(), input));
    const QByteArray data = ReadFileBytes(input);
    QProcess batch;
    batch.start(KESTRANE_BATCH, {input, input});
    QVERIFY(batch.waitForFinished(-1));
    const QString refusal = QString::fromUtf8(batch.readAllStandardError()).trimmed();

    MyForm form;
    form.show();
    ModalDriver driver;
    driver.AcceptFile(kInputTitle, input);
    driver.AcceptFile(kOutputTitle, input);
    driver.Modal(
        "replace question", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
        [](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
    driver.MessageBox(refusal);
    QTest::mouseClick(Button(form, "buttonGO"), Qt::LeftButton);
    VERIFY_DRIVER(driver);
    QCOMPARE(State(form), "11 00000 " + kStartLabel);
    QCOMPARE(ReadFileBytes(input), data);
}

// GO with both dialogs, the run with its progress windows, the mu1 window
// (ReDraw twice, Save, Close), the mu2 window, Close and its message; the
// report then equals the batch tool's with the same density blocks.
void MyFormTest::wholeFlow()
{
    QTemporaryDir folder;
    const QString report = folder.filePath("report.txt");
    const QString picture = folder.filePath("mu1.bmp");
    const QString running = "01 00000 " + kRunningLabel;
    MyForm* shownForm = nullptr;
    ProgressRecorder progress([&shownForm] { return State(*shownForm); });
    MyForm form(Hooks(progress));
    shownForm = &form;
    form.show();
    // The run fills the sample store once, with its sorted draws: those of
    // the same data's run, bit for bit.
    cmmn::n_data = 0;
    for (Param p : kParams)
        cmmn::SampleStore(p).clear();
    LinesSink alone;
    const RunResult same = TuneAndRun(alone, *ReadDataFile(Example().toStdString()));

    ModalDriver driver;
    ChooseFiles(driver, report);
    driver.Modal(
        "GraphMu1", [](QWidget* w) { return IsGraph(w, "GraphMu1"); },
        [&](QWidget* w) {
            driver.Check(State(form) == "01 11111 " + kFinishedLabel, "after the run: " + State(form));
            driver.Check(cmmn::n_data == kMainIterations, "the sample store is not filled");
            for (Param p : kParams)
                driver.Check(cmmn::SampleStore(p) == same.posterior.Sorted(p),
                             QString("the sample store's ") + ShortName(p).data());
            QTest::mouseClick(Button(*w, "buttonReDraw"), Qt::LeftButton);
            QTest::mouseClick(Button(*w, "buttonReDraw"), Qt::LeftButton);
            QTest::mouseClick(Button(*w, "buttonSave"), Qt::LeftButton);
            QTest::mouseClick(Button(*w, "buttonClose"), Qt::LeftButton);
        });
    driver.AcceptFile(QString(), picture);
    driver.Modal(
        "picture saved", [](QWidget* w) { return !MessageText(w).isEmpty(); },
        [&driver, picture](QWidget* w) {
            driver.Check(MessageText(w) == picture + " was saved.", "message " + MessageText(w));
            driver.Check(!QImage(picture).isNull(), "no picture in the file at \"was saved.\"");
            static_cast<QDialog*>(w)->accept();
        });
    QTest::mouseClick(Button(form, "buttonGO"), Qt::LeftButton);
    VERIFY_DRIVER(driver);
    QCOMPARE(State(form), "01 11111 " + kFinishedLabel);
    QCOMPARE(ReadFileBytes(picture).left(2), QByteArray("BM"));

    ModalDriver second;
    second.Modal(
        "GraphMu2", [](QWidget* w) { return IsGraph(w, "GraphMu2"); },
        [](QWidget* w) { QTest::mouseClick(Button(*w, "buttonClose"), Qt::LeftButton); });
    QTest::mouseClick(Button(form, "buttonMu2"), Qt::LeftButton);
    VERIFY_DRIVER(second);

    const QByteArray expected = BatchReport(folder.path(), "mu1,mu1,mu2");
    ModalDriver closing;
    closing.Modal(
        "saved message", [](QWidget* w) { return !MessageText(w).isEmpty(); },
        [&](QWidget* w) {
            closing.Check(form.isVisible(), "the window closed before the message was dismissed");
            closing.Check(!Button(form, "buttonClose")->isEnabled(), "Close still enabled");
            closing.Check(MessageText(w) == report + " was saved.", "message " + MessageText(w));
            const QString saved = SavedAs(report, expected);
            closing.Check(saved.isEmpty(), "at \"was saved.\": " + saved);
            static_cast<QDialog*>(w)->accept();
        });
    QTest::mouseClick(Button(form, "buttonClose"), Qt::LeftButton);
    VERIFY_DRIVER(closing);
    QVERIFY(!form.isVisible());
    QCOMPARE(ReadFileBytes(report), expected);
    QCOMPARE(progress.Entries(), RunEntries(StageCount(expected), running));
}

// Pairs around a million with a spread of 2 are shifted (x by its mean
// 999999.17 rounded to units): a message box says
// by how much before the mu1 window opens, and the report is the batch
// tool's, byte for byte.
void MyFormTest::shiftNotice()
{
    QTemporaryDir folder;
    const QString input = folder.filePath("large.txt");
    const QString report = folder.filePath("report.txt");
    WriteFileBytes(input, "title\r\n/\r\n999998 1000001\r\n999999 1000000.5\r\n999997 999996.5\r\n"
                          "1000003 1000002.5\r\n1000000 1000003\r\n999998 999996\r\n/\r\n");
    const auto read = ReadDataFile(input.toStdString());
    QVERIFY(read.has_value());
    const DataFile& file = read.value();
    const DataShift shift = SamplerShift(file.data, file.summary);
    QCOMPARE(shift.x, 999999.0);
    QCOMPARE(shift.y, 1e6);
    const QString batchReport = folder.filePath("batch-report.txt");
    QProcess batch;
    batch.start(KESTRANE_BATCH, {input, batchReport});
    QVERIFY(batch.waitForFinished(-1) && batch.exitCode() == 0);
    const QByteArray expected = ReadFileBytes(batchReport);

    MyForm form;
    form.show();
    ModalDriver driver;
    driver.AcceptFile(kInputTitle, input);
    driver.AcceptFile(kOutputTitle, report);
    driver.MessageBox(QString::fromStdString(ShiftNotice(file.path, shift).message));
    CloseFirstWindow(driver);
    QTest::mouseClick(Button(form, "buttonGO"), Qt::LeftButton);
    VERIFY_DRIVER(driver);
    const QString closed = CloseFailure(form, report, expected);
    QVERIFY2(closed.isEmpty(), qPrintable(closed));
}

// Decimal commas under a full-stop locale are read as they always were, the
// comma cutting fields: a message box says how before the mu1 window opens,
// and the report is the batch tool's, byte for byte.
void MyFormTest::decimalCommasNotice()
{
    if (cmmn::UserNumberLocale().decimalPoint != ".")
        QSKIP("the number locale in force has no full stop");
    QTemporaryDir folder;
    const QString input = folder.filePath("commas.txt");
    const QString report = folder.filePath("report.txt");
    WriteFileBytes(input, "title\r\n/\r\n160,7 66,8\r\n180,3\t60,2\r\n169,7 65,6\r\n157,2 52,1\r\n/\r\n");
    const auto read = ReadDataFile(input.toStdString());
    QVERIFY(read.has_value());
    const std::vector<DataError>& notices = read.value().notices;
    QCOMPARE(notices.size(), std::size_t{1});
    QCOMPARE(notices[0].code, DataErrorCode::DecimalCommas);
    const QString batchReport = folder.filePath("batch-report.txt");
    QProcess batch;
    batch.start(KESTRANE_BATCH, {input, batchReport});
    QVERIFY(batch.waitForFinished(-1) && batch.exitCode() == 0);
    const QByteArray expected = ReadFileBytes(batchReport);

    MyForm form;
    form.show();
    ModalDriver driver;
    driver.AcceptFile(kInputTitle, input);
    driver.AcceptFile(kOutputTitle, report);
    driver.MessageBox(QString::fromStdString(notices[0].message));
    CloseFirstWindow(driver);
    QTest::mouseClick(Button(form, "buttonGO"), Qt::LeftButton);
    VERIFY_DRIVER(driver);
    const QString closed = CloseFailure(form, report, expected);
    QVERIFY2(closed.isEmpty(), qPrintable(closed));
}

void MyFormTest::closeDuringRun_data()
{
    QTest::addColumn<bool>("titleBar");
    QTest::addColumn<QString>("turn");   // the display at which Close is asked for
    QTest::addColumn<int>("lastStage");  // the stage the run stops after; 0: none
    QTest::newRow("main run, Close button") << false << "Main MCMC:  0/100000" << 0;
    QTest::newRow("main run, title bar") << true << "Main MCMC:  0/100000" << 0;
    QTest::newRow("first stage, Close button") << false << "Adaptive stage-1:  0/10000" << 1;
    QTest::newRow("third stage, title bar") << true << "Adaptive stage-3:  9000/10000" << 3;
    // The example settles in its fourth stage; the main run still does not start.
    QTest::newRow("settling stage") << false << "Adaptive stage-4:  5000/10000" << 4;
}

// A request during the main run is kept until the run has written its
// interval blocks; one during a tuning stage ends the run at the end of that
// stage. No density window opens; the report is closed with its message.
void MyFormTest::closeDuringRun()
{
    QFETCH(bool, titleBar);
    QFETCH(QString, turn);
    QFETCH(int, lastStage);
    QTemporaryDir folder;
    const QString report = folder.filePath("report.txt");
    const QByteArray batch = BatchReport(folder.path(), "");
    const QByteArray expected = lastStage == 0 ? WithoutLastDensityBlock(batch) : UpToStage(batch, lastStage);
    const QString running = "01 00000 " + kRunningLabel;
    const QString closing = "00 00000 " + kRunningLabel;
    MyForm* shownForm = nullptr;
    ProgressRecorder progress([&shownForm] { return State(*shownForm); });
    MyForm form(Hooks(progress));
    shownForm = &form;
    form.show();
    bool visibleAfterRequest = false;
    QString stateAfterRequest;
    progress.At(turn, [&](QWidget*) {
        if (titleBar)
            form.close();
        else
            QTest::mouseClick(Button(form, "buttonClose"), Qt::LeftButton);
        visibleAfterRequest = form.isVisible();
        stateAfterRequest = State(form);
    });

    ModalDriver driver;
    ChooseFiles(driver, report);
    ExpectSaved(driver, report, expected);
    QTest::mouseClick(Button(form, "buttonGO"), Qt::LeftButton);
    VERIFY_DRIVER(driver);
    QVERIFY2(visibleAfterRequest, "closed in the middle of the run");
    QCOMPARE(stateAfterRequest, closing);
    QVERIFY(!form.isVisible());
    QCOMPARE(ReadFileBytes(report), expected);
    const QStringList entries =
        lastStage == 0 ? RunEntries(StageCount(expected), running) : RunEntries(lastStage, running, false);
    QCOMPARE(progress.Entries(), StateChangesAfter(entries, turn, running, closing));
}

// A run that does not settle within the stage limit says so, keeps the
// stage blocks written, closes the report with its message and ends.
void MyFormTest::stageLimit()
{
    QTemporaryDir folder;
    const QString report = folder.filePath("report.txt");
    const QByteArray expected = UpToStage(BatchReport(folder.path(), ""), 3);
    MyForm* shownForm = nullptr;
    ProgressRecorder progress([&shownForm] { return State(*shownForm); });
    MyForm form(Hooks(progress, 3));  // the example settles in its fourth stage
    shownForm = &form;
    form.show();

    ModalDriver driver;
    ChooseFiles(driver, report);
    driver.MessageBox(QString::fromStdString(StageLimitText(3)));
    ExpectSaved(driver, report, expected);
    QTest::mouseClick(Button(form, "buttonGO"), Qt::LeftButton);
    VERIFY_DRIVER(driver);
    QVERIFY(!form.isVisible());
    QCOMPARE(ReadFileBytes(report), expected);
    QCOMPARE(progress.Entries(), RunEntries(3, "01 00000 " + kRunningLabel, false));
}

// This binary in the role of a user's program that is killed: GO with both
// dialogs, the run, the mu1 window, ReDraw, and SIGKILL before anything else;
// the report is never closed.
const char kKilledRun[] = "--killed-run";

int KilledRun(const QString& report)
{
    MyForm form;
    form.show();
    ModalDriver driver;
    ChooseFiles(driver, report);
    driver.Modal(
        "GraphMu1", [](QWidget* w) { return IsGraph(w, "GraphMu1"); },
        [](QWidget* w) {
            QTest::mouseClick(Button(*w, "buttonReDraw"), Qt::LeftButton);
            ::kill(::getpid(), SIGKILL);
        });
    QTest::mouseClick(Button(form, "buttonGO"), Qt::LeftButton);
    return 1;  // not reached: the kill ends the process
}

// Killed after its second density drawing, the program leaves on disk every
// block written before the kill, byte for byte: the batch tool's report of
// the same work.
void MyFormTest::reportSurvivesAKill()
{
    QTemporaryDir folder;
    const QString report = folder.filePath("report.txt");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {kKilledRun, report});
    QVERIFY(child.waitForFinished(-1));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(ReadFileBytes(report), BatchReport(folder.path(), "mu1"));
}

// Every control keeps its design place; Summary takes the free cell
// between sigma1 and sigma2 and comes last in the tab order, and GO has the
// focus at start.
void MyFormTest::placesAndTabOrder()
{
    MyForm form;
    form.show();
    // The platform activates the shown window by an event of its own; wait
    // for that event however long a loaded machine takes, never on a clock.
    form.activateWindow();
    while (!form.isActiveWindow())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const LayoutScale scale = ScaleFor(form, kDesignCell);
    const struct {
        const char* name;
        const char* text;
        int left, top, width, height;
    } kPlaces[] = {
        {"buttonGO", "GO", 41, 95, 56, 25},        {"buttonClose", "Close", 179, 95, 56, 25},
        {"buttonMu1", "mu1", 41, 181, 56, 26},     {"buttonMu2", "mu2", 179, 181, 56, 26},
        {"buttonSgm1", "sigma1", 41, 241, 56, 23}, {"buttonSgm2", "sigma2", 179, 241, 56, 23},
        {"buttonRho", "rho", 112, 136, 56, 23},    {"buttonSummary", "Summary", 112, 241, 56, 23},
    };
    QStringList expectedOrder;
    for (const auto& place : kPlaces) {
        QPushButton* button = Button(form, place.name);
        QVERIFY2(button != nullptr, place.name);
        QCOMPARE(button->geometry(), ToQRect(scale.Rect(place.left, place.top, place.width, place.height)));
        QCOMPARE(button->text(), QString(place.text));
        QVERIFY2(!button->autoDefault(), place.name);
        expectedOrder << place.name;
    }
    QCOMPARE(form.findChild<QLabel*>("label1")->pos(), QPoint(scale.X(23), scale.Y(51)));
    QCOMPARE(form.focusWidget(), Button(form, "buttonGO"));

    QStringList order;
    QWidget* w = Button(form, "buttonGO");
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != Button(form, "buttonGO") && order.size() < 20);
    QCOMPARE(order, expectedOrder);
}

// After a run, Summary shows the figures of the batch tool's --summary for
// the same data, the answers about the pairs, the verdict and the paragraph
// of its --text, which Copy puts on the clipboard; Save writes
// the batch tool's CSV byte for byte. Closing the window leaves the report
// as it was.
void MyFormTest::summaryWindow()
{
    QTemporaryDir folder;
    const QString report = folder.filePath("report.txt");
    const QString csv = folder.filePath("summary.csv");
    const QByteArray expectedCsv = BatchSummary(folder.path());
    QVERIFY2(expectedCsv.startsWith("parameter,"), expectedCsv.constData());
    QHash<QString, QStringList> rows;  // the batch tool's fields by parameter
    const QList<QByteArray> lines = expectedCsv.trimmed().split('\n');
    const QStringList header = QString::fromUtf8(lines[0]).split(',');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = QString::fromUtf8(lines[i]).split(',');
        rows.insert(fields[0], fields);
    }
    const auto field = [&](const char* row, const char* column) {
        return rows.value(row).value(header.indexOf(column)).toDouble();
    };

    MyForm form;
    form.show();
    ModalDriver driver;
    ChooseFiles(driver, report);
    CloseFirstWindow(driver);
    QTest::mouseClick(Button(form, "buttonGO"), Qt::LeftButton);
    VERIFY_DRIVER(driver);
    QCOMPARE(State(form), "01 11111 " + kFinishedLabel);

    ModalDriver shown;
    QStringList figures;  // mismatches
    QStringList names;    // of the first block's rows
    int compared = 0;
    QString answers, verdict, results, copied;
    shown.Modal(
        "SummaryWindow", [](QWidget* w) { return w->objectName() == "SummaryWindow"; },
        [&](QWidget* w) {
            // Cells in their blocks' order, a header and eight rows of ten
            // each: where the posterior lies, then how precisely; then the
            // exact draws' block, a header and seven rows (rho's figures
            // are the quadrature's) of eight.
            const QList<QLabel*> cells = w->findChildren<QLabel*>("cell");
            shown.Check(cells.size() == 2 * 9 * 10 + 8 * 8, "cells: " + QString::number(cells.size()));
            for (qsizetype i = 0; i < cells.size() && i < 180; ++i) {
                const qsizetype block = i / 90, row = i % 90 / 10, column = i % 10;
                if (row == 0 || column == 0)
                    continue;
                // The row's name, with the data's columns after it.
                const QString shownName = cells[block * 90 + row * 10]->text();
                if (column == 1 && block == 0)
                    names << shownName;
                const QString name = shownName.section(" (", 0, 0);
                const QStringList fields = rows.value(name);
                if (fields.isEmpty()) {
                    figures << "row " + name;
                    continue;
                }
                const QString mismatch = FigureMismatch(cells[i]->text(), fields.value(block * 9 + column));
                if (!mismatch.isEmpty())
                    figures << name + " " + header.value(block * 9 + column) + ": " + mismatch;
                ++compared;
            }
            answers = w->findChild<QLabel*>("answers")->text();
            verdict = w->findChild<QLabel*>("verdict")->text();
            results = w->findChild<QLabel*>("results")->text();
            QGuiApplication::clipboard()->clear();
            QTest::mouseClick(Button(*w, "buttonCopy"), Qt::LeftButton);
            copied = QGuiApplication::clipboard()->text();
            QTest::mouseClick(Button(*w, "buttonSave"), Qt::LeftButton);
            static_cast<QDialog*>(w)->reject();
        });
    shown.AcceptFile(QString(), csv, [&shown](QWidget* w) {
        const QStringList filters = qobject_cast<QFileDialog*>(w)->nameFilters();
        shown.Check(filters == QStringList{"CSV File (*.csv)"}, "filters " + filters.join(", "));
    });
    ExpectSaved(shown, csv, expectedCsv);
    QTest::mouseClick(Button(form, "buttonSummary"), Qt::LeftButton);
    VERIFY_DRIVER(shown);
    QVERIFY2(figures.isEmpty(), qPrintable(figures.join("; ")));
    QCOMPARE(compared, 2 * 8 * 9);
    QCOMPARE(names, (QStringList{"mu1 (x)", "mu2 (y)", "sigma1 (x)", "sigma2 (y)", "rho",
                                 "mu1-mu2 (x \u2212 y)", "sigma1/sigma2 (x / y)", "d_z (x \u2212 y)"}));
    QCOMPARE(ReadFileBytes(csv), expectedCsv);

    const auto has = [&answers](const QString& text) {
        return answers.contains(text) ? QString() : "no \"" + text + "\" in: " + answers;
    };
    const auto share = [](double v) { return QString::fromStdString(cmmn::FormatFixed(v, 4)); };
    for (const QString& missing :
         {has("P(rho > 0) = " + share(field("rho", "p_gt_0"))),
          // The exact share is the answer, bounded where it would show as 1.
          has(share(field("rho", "exact_p_gt_0")) == "1.0000" && field("rho", "exact_p_gt_0") < 1
                  ? QString("P(rho > 0) > 0.9999.")
                  : "P(rho > 0) = " + share(field("rho", "exact_p_gt_0")) + "."),
          has("Check from the draws: P(rho > 0) = " + share(field("rho", "p_gt_0"))),
          has("P(mu1 > mu2) = " + share(field("mu1-mu2", "p_gt_0"))),
          has(QString::fromStdString(cmmn::FormatFixed(field("rho", "log_bf10"), 2))),
          has("One-sided Bayes factors, with the same prior: ρ > 0 against ρ = 0 "),
          has("(ln " + QString::fromStdString(cmmn::FormatFixed(field("rho", "log_bf_plus0"), 2)) + ")"),
          has("(ln " + QString::fromStdString(cmmn::FormatFixed(field("rho", "log_bf_minus0"), 2)) + ")"),
          has("with a uniform prior on ρ from −1 to 1")})
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY(!verdict.isEmpty());
    // The paragraph is the batch tool's --text, which Copy puts on the
    // clipboard.
    QCOMPARE(results + "\n", QString::fromUtf8(BatchText(folder.path())));
    QCOMPARE(copied, results);

    // A second showing gives the same window, from the summary kept.
    ModalDriver again;
    again.Modal(
        "SummaryWindow", [](QWidget* w) { return w->objectName() == "SummaryWindow"; },
        [&](QWidget* w) {
            again.Check(w->findChild<QLabel*>("answers")->text() == answers, "answers changed");
            static_cast<QDialog*>(w)->reject();
        });
    QTest::mouseClick(Button(form, "buttonSummary"), Qt::LeftButton);
    VERIFY_DRIVER(again);

    const QString closed = CloseFailure(form, report, BatchReport(folder.path(), ""));
    QVERIFY2(closed.isEmpty(), qPrintable(closed));
}

// A summary that cannot be written says why and leaves no file behind; one
// that replaces a file writes it whole.
void MyFormTest::summarySaveFailure()
{
    QTemporaryDir folder;
    const RunSummary summary{};
    SummaryWindow window(summary);
    const QString missing = folder.filePath("no-such-folder/summary.csv");
    const auto refused = window.SaveCsv(missing);
    QVERIFY(!refused);
    QVERIFY2(refused.error().startsWith(missing + " could not be saved: ") && !refused.error().endsWith(".."),
             qPrintable(refused.error()));
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});

    const QString existing = folder.filePath("summary.csv");
    WriteFileBytes(existing, "an older summary, longer than the new one's first line\n");
    QVERIFY(window.SaveCsv(existing));
    std::ostringstream expected;
    WriteSummaryCsv(expected, summary);
    QCOMPARE(ReadFileBytes(existing), QByteArray::fromStdString(expected.str()));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"summary.csv"});

    // Never over the data file or the report, under any name.
    const QString data = folder.filePath("data.txt");
    const QString report = folder.filePath("report.txt");
    WriteFileBytes(data, "the data\n");
    WriteFileBytes(report, "the report\n");
    QVERIFY(QFile::link(data, folder.filePath("link.csv")));
    SummaryWindow guarded(summary, {data.toStdString(), report.toStdString()});
    for (const QString& over : {data, report, folder.filePath("link.csv"), folder.path() + "/./report.txt"}) {
        const auto kept = guarded.SaveCsv(over);
        QVERIFY2(!kept, qPrintable(over));
        QVERIFY2(kept.error().contains("would destroy it"), qPrintable(kept.error()));
        // The whole message, once: the desktop program has no draws file.
        QVERIFY2(!kept.error().contains("draws") && !kept.error().contains("could not be saved") &&
                     kept.error().endsWith("summary.") && !kept.error().endsWith(".."),
                 qPrintable(kept.error()));
    }
    QCOMPARE(ReadFileBytes(data), QByteArray("the data\n"));
    QCOMPARE(ReadFileBytes(report), QByteArray("the report\n"));
    QVERIFY(guarded.SaveCsv(folder.filePath("other.csv")));
}

void MyFormTest::localFigures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("comma");  // under a decimal comma and the minus sign U+2212
    QTest::newRow("figure") << "-0.0123"
                            << "−0,0123";
    QTest::newRow("names keep their hyphens and dots") << "mu1-mu2 sigma1/sigma2 2.5%"
                                                       << "mu1-mu2 sigma1/sigma2 2,5%";
    QTest::newRow("a sentence") << "P(rho > 0) = 0.9990 (MCSE 0.00031), log -2.50."
                                << "P(rho > 0) = 0,9990 (MCSE 0,00031), log −2,50.";
    QTest::newRow("an interval") << "95% interval -0.12 to 0.5"
                                 << "95% interval −0,12 to 0,5";
}

void MyFormTest::localFigures()
{
    QFETCH(QString, text);
    QFETCH(QString, comma);
    cmmn::NumberLocale loc;
    loc.name = "de_DE.UTF-8";
    loc.decimalPoint = ",";
    loc.minusSign = "\u2212";
    {
        const NumberLocaleScope scope(loc);
        QCOMPARE(QString::fromStdString(LocalFigures(text.toStdString())), comma);
    }
    const NumberLocaleScope plain(cmmn::NumberLocale{});
    QCOMPARE(QString::fromStdString(LocalFigures(text.toStdString())), text);
}

// MyForm's SeekStr is the data reader's, in the user's number locale.
void MyFormTest::seekStrIsTheReadersSplitter_data()
{
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("field");
    QTest::newRow("blanks") << "."
                            << "  165.2   58.1" << 1 << "58.1";
    QTest::newRow("ideographic space") << "." << QString::fromUtf8("165.2\u300058.1") << 1 << "58.1";
    QTest::newRow("comma cuts") << "."
                                << "172,3 65,2" << 1 << "3";
    QTest::newRow("comma is the decimal separator") << ","
                                                    << "172,3 65,2" << 1 << "65,2";
    QTest::newRow("third word") << "."
                                << "1.5/2.5 words" << 2 << "words";
    QTest::newRow("past the end") << "."
                                  << "1.5 2.5" << 2 << "";
}

void MyFormTest::seekStrIsTheReadersSplitter()
{
    QFETCH(QString, decimalPoint);
    QFETCH(QString, line);
    QFETCH(int, pos);
    QFETCH(QString, field);
    cmmn::NumberLocale loc;
    if (decimalPoint == ",") {
        loc.name = "de_DE";
        loc.decimalPoint = ",";
    }
    const NumberLocaleScope scope(loc);
    const MyForm form;
    const std::string text = line.toStdString();
    QCOMPARE(QString::fromStdString(form.SeekStr(text, pos)), field);
    QCOMPARE(form.SeekStr(text, pos), SeekStr(text, pos, loc));
}

// MyForm's scale_sgm is the tuning's: the same factor, counted alike.
void MyFormTest::scaleSgmIsTheTuningsFactor_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("counted");
    QTest::newRow("inside the band") << 0.4 << 1.0 << 0;
    QTest::newRow("too often accepted") << 0.75 << 5.5 << 1;
    QTest::newRow("too seldom accepted") << 0.2345 << 0.3372681281618887 << 1;
    QTest::newRow("never accepted") << 0.0 << 0.1 << 1;
    QTest::newRow("not a number") << std::nan("") << 1.0 << 0;
}

void MyFormTest::scaleSgmIsTheTuningsFactor()
{
    QFETCH(double, rate);
    QFETCH(double, factor);
    QFETCH(int, counted);
    const MyForm form;
    // Exact equality: QCOMPARE would compare doubles fuzzily.
    int ck = 3;
    const double scaled = form.scale_sgm(rate, ck);
    QVERIFY2(scaled == factor, qPrintable(QString::number(scaled, 'g', 17)));
    QCOMPARE(ck, 3 + counted);
    int shared = 3;
    QVERIFY(scale_sgm(rate, shared) == scaled);
    QCOMPARE(shared, ck);
}

int main(int argc, char* argv[])
{
    InstallSystemNumberLocale();
    QApplication app(argc, argv);
    InstallToolkit();
    if (argc == 3 && QByteArray(argv[1]) == kKilledRun)
        return KilledRun(QString::fromLocal8Bit(argv[2]));
    MyFormTest test;
    return QTest::qExec(&test, argc, argv);
}

// The files of a folder that differ from those of `expected` (or that only
// one of them holds), by name.
QStringList FolderDifferences(const QString& folder, const QString& expected)
{
    const QDir::Filters files = QDir::Files | QDir::NoDotAndDotDot;
    const QStringList names = QDir(folder).entryList(files, QDir::Name);
    QStringList differing;
    if (names != QDir(expected).entryList(files, QDir::Name))
        differing << "names: " + names.join(" ");
    for (const QString& name : names)
        if (ReadFileBytes(folder + "/" + name) != ReadFileBytes(expected + "/" + name))
            differing << name;
    return differing;
}

// The density window offers the summary window in its context menu. Save
// figures writes the pictures of kestrane-batch --plots byte for byte, and
// refuses a folder where a picture would be the report; the four-chain
// choice shows, once chains 2 to 4 have run, the summary of
// kestrane-batch --chains 4 --summary, and Save figures then draws those
// chains as --chains 4 --plots does. The report stays the batch tool's.
void MyFormTest::summaryFiguresAndFourChains()
{
    QTemporaryDir folder;
    // Named as a picture is, so that the figures cannot go beside it.
    const QString report = folder.filePath("pairs.png");
    const QString one = folder.filePath("batch-one"), four = folder.filePath("batch-four");
    const QString fourCsv = folder.filePath("batch-four.csv");
    QProcess plots, chains;
    plots.start(KESTRANE_BATCH, {"--plots", one, Example(), folder.filePath("batch-one.txt")});
    chains.start(KESTRANE_BATCH, {"--chains", "4", "--summary", fourCsv, "--plots", four, Example(),
                                  folder.filePath("batch-four.txt")});
    QVERIFY(plots.waitForFinished(-1) && plots.exitCode() == 0);
    QVERIFY(chains.waitForFinished(-1) && chains.exitCode() == 0);
    const QString figures = folder.filePath("figures"), fourFigures = folder.filePath("four-figures");
    QVERIFY(QDir(folder.path()).mkdir("figures") && QDir(folder.path()).mkdir("four-figures"));

    MyForm form;
    form.show();
    ModalDriver driver;
    ChooseFiles(driver, report);
    bool fromDensity = false;
    driver.Modal(
        "GraphMu1", [](QWidget* w) { return IsGraph(w, "GraphMu1"); },
        [&](QWidget* w) {
            auto* summary = w->findChild<QAction*>("actionSummary");
            driver.Check(summary != nullptr && w->contextMenuPolicy() == Qt::ActionsContextMenu,
                         "no Summary in the context menu");
            if (summary != nullptr)
                summary->trigger();
            QTest::mouseClick(Button(*w, "buttonClose"), Qt::LeftButton);
        });
    driver.Modal(
        "SummaryWindow over GraphMu1", [](QWidget* w) { return w->objectName() == "SummaryWindow"; },
        [&](QWidget* w) {
            fromDensity = IsGraph(w->parentWidget(), "GraphMu1");
            static_cast<QDialog*>(w)->reject();
        });
    QTest::mouseClick(Button(form, "buttonGO"), Qt::LeftButton);
    VERIFY_DRIVER(driver);
    QVERIFY(fromDensity);

    ModalDriver shown;
    QString fourSaved;
    shown.Modal(
        "SummaryWindow", [](QWidget* w) { return w->objectName() == "SummaryWindow"; },
        [&](QWidget* w) {
            auto* window = static_cast<SummaryWindow*>(w);
            QTest::mouseClick(Button(*w, "buttonFigures"), Qt::LeftButton);  // into `figures`
            QTest::mouseClick(Button(*w, "buttonFigures"), Qt::LeftButton);  // beside the report
            auto* check = w->findChild<QCheckBox*>("checkChains");
            shown.Check(check != nullptr, "no four-chain choice");
            if (check == nullptr)
                return;
            check->setChecked(true);
            // Until the chains' summary comes: the window stays in use.
            shown.Hold(true);
            while (!window->ShowsFourChains())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            shown.Hold(false);
            const auto saved = window->SaveCsv(folder.filePath("four.csv"));
            fourSaved = saved ? QString() : saved.error();
            QTest::mouseClick(Button(*w, "buttonFigures"), Qt::LeftButton);  // into `four-figures`
            check->setChecked(false);
            shown.Check(!window->ShowsFourChains(), "still four chains");
            static_cast<QDialog*>(w)->reject();
        });
    shown.AcceptFile(QString(), figures);
    shown.MessageBox("The figures were saved in " + figures + ".");
    shown.AcceptFile(QString(), folder.path());
    shown.Modal(
        "the refusal", [](QWidget* w) { return !MessageText(w).isEmpty(); },
        [&](QWidget* w) {
            shown.Check(MessageText(w).contains("is the report") && MessageText(w).contains("pairs.png"),
                        "message " + MessageText(w));
            static_cast<QDialog*>(w)->accept();
        });
    shown.AcceptFile(QString(), fourFigures);
    shown.MessageBox("The figures were saved in " + fourFigures + ".");
    QTest::mouseClick(Button(form, "buttonSummary"), Qt::LeftButton);
    VERIFY_DRIVER(shown);
    QVERIFY2(fourSaved.isEmpty(), qPrintable(fourSaved));
    QCOMPARE(ReadFileBytes(folder.filePath("four.csv")), ReadFileBytes(fourCsv));
    const QStringList differing = FolderDifferences(figures, one);
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(", ")));
    const QStringList fourDiffering = FolderDifferences(fourFigures, four);
    QVERIFY2(fourDiffering.isEmpty(), qPrintable(fourDiffering.join(", ")));

    const QString closed = CloseFailure(form, report, ReadFileBytes(folder.filePath("batch-one.txt")));
    QVERIFY2(closed.isEmpty(), qPrintable(closed));
}

#include "MyForm_test.moc"
