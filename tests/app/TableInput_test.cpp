// Tables in the desktop program: the open dialog's filters, the reader the
// file's name or the chosen filter asks for, the column dialog for a table
// with more than two columns of numbers beside its row numbers, and the
// message on rows left out.
// Each whole run is held against the batch tool's report of the same table.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/ColumnDialog.h"
#include "app/DispMessageWindow.h"
#include "app/MyForm.h"
#include "graphs/DensityWindow.h"
#include "platform/UserLocale.h"
#include "tests/support/DialogTitles.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Utf16.h"
#include "text/Cp932.h"
#include "toolkit/Toolkit.h"

using namespace Kestrane;
using namespace Kestrane::testing;

namespace {

const QString kTableFilter = "CSV File (*.csv *.tsv)";

const QByteArray kTwoColumns = "height,weight\n157.8,48.9\n189.1,94.3\n160.0,54.2\n155.4,62.7\n157.5,48.9\n";
const QByteArray kFourColumns = "id,age,height,weight\nA,31,157.8,48.9\nB,45,189.1,94.3\nC,22,160.0,54.2\nD,"
                                "58,155.4,62.7\nE,39,157.5,48.9\n";
const QByteArray kSurvey =
    "ID,氏名,性別,身長,体重,年齢\n1,佐藤,女,157.8,48.9,31\n2,鈴木,男,189.1,94.3,45\n3,高橋,女,"
    "160.0,54.2,22\n4,田中,男,155.4,62.7,58\n5,伊藤,女,157.5,48.9,39\n";
const QByteArray kExcelExport = "学籍番号,氏名,性別,不安得点,抑うつ得点\n2023001,佐藤,女,42,18\n2023002,鈴木,"
                                "男,35,12\n2023003,高橋,女,51,25\n"
                                "2023004,田中,男,38,20\n2023005,伊藤,女,47,23\n";
const QByteArray kIdentifiersBesideOne = "ID,No,score\n501,7,3.2\n502,3,4.1\n503,9,3.9\n504,1,5.6\n";
const QByteArray kRowNames =
    "\"\",\"height\",\"weight\"\n\"1\",157.8,48.9\n\"2\",189.1,94.3\n\"3\",160.0,54.2\n\"4\","
    "155.4,62.7\n\"5\",157.5,48.9\n";
const QByteArray kThreeWithoutHeader =
    "157.8,48.9,31\n189.1,94.3,45\n160.0,54.2,22\n155.4,62.7,58\n157.5,48.9,39\n";
const QByteArray kMissing =
    "height,weight\n157.8,48.9\n189.1,NA\n160.0,54.2\n,62.7\n155.4,62.7\n157.5,48.9\n";

QByteArray BatchReport(const QStringList& options, const QString& data, const QString& report)
{
    QProcess batch;
    batch.start(KESTRANE_BATCH, QStringList(options) << data << report);
    if (!batch.waitForFinished(-1) || batch.exitCode() != 0)
        return "(batch tool failed: " + batch.readAllStandardError() + ")";
    return ReadFileBytes(report);
}

bool IsColumnDialog(QWidget* w)
{
    return qobject_cast<ColumnDialog*>(w) != nullptr;
}

}  // namespace

class TableInputTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!InThisTestPart())
            QSKIP("run in another part");
    }
    void openDialogOffersTextTablesAndAll();
    void wholeRunMatchesTheBatchTool_data();
    void wholeRunMatchesTheBatchTool();
    void cancelInTheColumnDialog();
};

void TableInputTest::openDialogOffersTextTablesAndAll()
{
    MyForm form;
    form.show();
    QStringList filters;
    ModalDriver driver;
    driver.Modal(
        "input dialog", [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
        [&](QWidget* w) {
            filters = qobject_cast<QFileDialog*>(w)->nameFilters();
            static_cast<QDialog*>(w)->reject();
        });
    QTest::mouseClick(form.findChild<QPushButton*>("buttonGO"), Qt::LeftButton);
    VERIFY_MODAL_DRIVER(driver);
    QCOMPARE(filters, QStringList({"Data Files (*.txt *.csv *.tsv)", "Text File (*.txt)", kTableFilter,
                                   "All Files (*)"}));
}

void TableInputTest::wholeRunMatchesTheBatchTool_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<bool>("tableFilter");  // the CSV filter chosen in the open dialog
    // The column dialog's list and its first choice of x and y; none when it
    // must not come.
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("preselected");
    QTest::addColumn<QStringList>("columns");  // picked in the column dialog
    QTest::addColumn<QString>("notes");        // under the column dialog's choice, "" where it says none
    QTest::addColumn<QStringList>("batchOptions");
    QTest::addColumn<QString>("dropped");  // the message on rows left out, "" when none
    const QString rowNumbers =
        "Column 1 holds row numbers (it has no name, or 1, 2, 3, ... in order) and was left out.";
    const QString studentNumbers = "Column \"学籍番号\" was left out: its name says that it identifies the "
                                   "rows (an ID or a number), not a measure.";
    const QStringList excelOffered{"氏名", "性別", "不安得点", "抑うつ得点", "学籍番号 (identifier)"};
    const QStringList scores{"不安得点", "抑うつ得点"};
    QTest::newRow("csv by its name") << "pairs.csv" << kTwoColumns << false << QStringList() << QStringList()
                                     << QStringList() << "" << QStringList() << "";
    QTest::newRow("any name through the CSV filter")
        << "pairs.dat" << kTwoColumns << true << QStringList() << QStringList() << QStringList() << ""
        << QStringList{"--format", "table"} << "";
    QTest::newRow("more than two columns of numbers")
        << "people.csv" << kFourColumns << false << QStringList{"id", "age", "height", "weight"}
        << QStringList{"age", "height"} << QStringList{"weight", "height"} << ""
        << QStringList{"--columns", "weight,height"} << "";
    QTest::newRow("survey with a counting ID")
        << "survey.csv" << kSurvey << false
        << QStringList{"氏名", "性別", "身長", "体重", "年齢", "ID (identifier)"}
        << QStringList{"身長", "体重"} << QStringList{"身長", "体重"} << rowNumbers
        << QStringList{"--columns", "身長,体重"} << "";
    QTest::newRow("Excel export with student numbers, UTF-8")
        << "survey.csv"
        << "\xEF\xBB\xBF" + kExcelExport << false << excelOffered << scores << scores << studentNumbers
        << QStringList() << "";
    QTest::newRow("Excel export with student numbers, CP932")
        << "survey.csv" << QByteArray::fromStdString(Utf8ToCp932(kExcelExport.toStdString())) << false
        << excelOffered << scores << QStringList{"抑うつ得点", "不安得点"} << studentNumbers
        << QStringList{"--columns", "抑うつ得点,不安得点"} << "";
    QTest::newRow("identifiers beside one measure")
        << "ids.csv" << kIdentifiersBesideOne << false
        << QStringList{"score", "ID (identifier)", "No (identifier)"} << QStringList{"score", ""}
        << QStringList{"No (identifier)", "score"}
        << "Column \"ID\" was left out: its name says that it identifies the rows (an ID or a number), not a "
           "measure.\nColumn \"No\" was left out: its name says that it identifies the rows (an ID or a "
           "number), "
           "not a measure."
        << QStringList{"--columns", "No,score"} << "";
    QTest::newRow("three columns without header")
        << "people.csv" << kThreeWithoutHeader << false << QStringList{"column 1", "column 2", "column 3"}
        << QStringList{"column 1", "column 2"} << QStringList{"column 1", "column 2"} << ""
        << QStringList{"--columns", "1,2"} << "";
    QTest::newRow("Excel's Unicode text as .txt")
        << "pairs.txt"
        << QByteArray::fromStdString(
               ToUtf16(QString::fromUtf8(kTwoColumns).replace("\n", "\r\n").replace(',', '\t').toStdString(),
                       false, true))
        << false << QStringList() << QStringList() << QStringList() << "" << QStringList() << "";
    QTest::newRow("row names of R left out")
        << "people.csv" << kRowNames << false << QStringList() << QStringList() << QStringList() << ""
        << QStringList{"--columns", "height,weight"} << "";
    QTest::newRow("rows with a missing value")
        << "pairs.csv" << kMissing << false << QStringList() << QStringList() << QStringList() << ""
        << QStringList()
        << "\": 2 rows lack x or y (an empty field, \"NA\" or \".\") and were left out; 4 pairs remain. "
           "Lines left out: 3, 5.";
}

void TableInputTest::wholeRunMatchesTheBatchTool()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, table);
    QFETCH(bool, tableFilter);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, preselected);
    QFETCH(QStringList, columns);
    QFETCH(QString, notes);
    QFETCH(QStringList, batchOptions);
    QFETCH(QString, dropped);
    QTemporaryDir folder;
    const QString input = folder.filePath(fileName);
    const QString report = folder.filePath("report.txt");
    WriteFileBytes(input, table);

    MyForm form;
    form.show();
    ModalDriver driver;
    driver.AcceptFile(kInputTitle, input, [tableFilter](QWidget* w) {
        if (tableFilter)
            qobject_cast<QFileDialog*>(w)->selectNameFilter(kTableFilter);
    });
    driver.AcceptFile(kOutputTitle, report);
    if (!offered.isEmpty()) {
        driver.Modal(
            "column dialog", IsColumnDialog, [&driver, offered, preselected, columns, notes](QWidget* w) {
                const QString question = w->findChild<QLabel*>("label0")->text();
                driver.Check(question == "Choose the two measures whose correlation is to be examined.",
                             "question " + question);
                const QLabel* said = w->findChild<QLabel*>("label3");
                driver.Check(said->text() == notes && said->isVisibleTo(w) == !notes.isEmpty(),
                             "notes " + said->text());
                auto* x = w->findChild<QComboBox*>("comboBox1");
                auto* y = w->findChild<QComboBox*>("comboBox2");
                QStringList items;
                for (int i = 0; i < x->count(); ++i)
                    items << x->itemText(i);
                driver.Check(items == offered, "offered " + items.join(','));
                driver.Check(QStringList({x->currentText(), y->currentText()}) == preselected,
                             "preselected " + x->currentText() + "," + y->currentText());
                QPushButton* ok = w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                x->setCurrentText(columns[0]);
                y->setCurrentText(columns[0]);
                driver.Check(!ok->isEnabled(), "OK enabled with x and y in one column");
                y->setCurrentText(columns[1]);
                driver.Check(ok->isEnabled(), "OK disabled with x and y in two columns");
                ok->click();
            });
    }
    if (!dropped.isEmpty())
        driver.MessageBox("The data file \"" + input + dropped);
    driver.Modal(
        "GraphMu1", [](QWidget* w) { return dynamic_cast<DensityWindow*>(w) != nullptr; },
        [](QWidget* w) { w->close(); });
    QTest::mouseClick(form.findChild<QPushButton*>("buttonGO"), Qt::LeftButton);
    VERIFY_MODAL_DRIVER(driver);

    // The summary names the table and the rows left out as the batch tool's.
    const QString csv = folder.filePath("summary.csv");
    ModalDriver summary;
    summary.Modal(
        "summary window", [](QWidget* w) { return w->objectName() == "SummaryWindow"; },
        [](QWidget* w) {
            QTest::mouseClick(w->findChild<QPushButton*>("buttonSave"), Qt::LeftButton);
            static_cast<QDialog*>(w)->reject();
        });
    summary.AcceptFile(QString(), csv);
    summary.MessageBox(csv + " was saved.");
    QTest::mouseClick(form.findChild<QPushButton*>("buttonSummary"), Qt::LeftButton);
    VERIFY_MODAL_DRIVER(summary);

    ModalDriver closing;
    closing.MessageBox(report + " was saved.");
    QTest::mouseClick(form.findChild<QPushButton*>("buttonClose"), Qt::LeftButton);
    VERIFY_MODAL_DRIVER(closing);
    const QByteArray desktop = ReadFileBytes(report);
    const QString batchCsv = folder.filePath("batch-summary.csv");
    QCOMPARE(desktop, BatchReport(QStringList(batchOptions) << "--summary" << batchCsv, input, report));
    QCOMPARE(ReadFileBytes(csv), ReadFileBytes(batchCsv));
}

void TableInputTest::cancelInTheColumnDialog()
{
    QTemporaryDir folder;
    const QString input = folder.filePath("people.csv");
    const QString report = folder.filePath("report.txt");
    WriteFileBytes(input, kFourColumns);
    MyForm form;
    form.show();
    ModalDriver driver;
    driver.AcceptFile(kInputTitle, input);
    driver.AcceptFile(kOutputTitle, report);
    driver.Modal("column dialog", IsColumnDialog, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    QTest::mouseClick(form.findChild<QPushButton*>("buttonGO"), Qt::LeftButton);
    VERIFY_MODAL_DRIVER(driver);
    QVERIFY(form.findChild<QPushButton*>("buttonGO")->isEnabled());
    QVERIFY(!QFile::exists(report));
}

int main(int argc, char* argv[])
{
    InstallSystemNumberLocale();
    QApplication app(argc, argv);
    InstallToolkit();
    TableInputTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TableInput_test.moc"
