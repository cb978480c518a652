// The desktop program under a Japanese messages locale (CTest runs this
// binary with LC_ALL=ja_JP.UTF-8): Qt's own file dialog and the program's
// refusals speak Japanese, while the fixed texts of the windows stay as they
// are in every locale.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "app/MyForm.h"
#include "app/SummaryWindow.h"
#include "platform/Translations.h"
#include "platform/UserLocale.h"
#include "tests/support/DialogTitles.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Toolkit.h"

using namespace Kestrane;
using namespace Kestrane::testing;

namespace {

// The texts of a file dialog's buttons and labels, by the names Qt gives them.
QStringList FileDialogTexts(QWidget* dialog)
{
    QStringList texts;
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    texts << (buttons ? buttons->button(QDialogButtonBox::Open)->text() : "(no Open)");
    texts << (buttons ? buttons->button(QDialogButtonBox::Cancel)->text() : "(no Cancel)");
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        auto* label = dialog->findChild<QLabel*>(name);
        texts << (label ? label->text() : QString("(no %1)").arg(name));
    }
    return texts;
}

}  // namespace

class JapaneseTest : public QObject {
    Q_OBJECT

private slots:
    void fileDialogSpeaksJapaneseUnderItsOwnTitle();
    void refusalsInJapanese_data();
    void refusalsInJapanese();
    void fixedTextsStay();
    void summaryInJapanese();
    void columnWindowInJapanese();
};

void JapaneseTest::fileDialogSpeaksJapaneseUnderItsOwnTitle()
{
    MyForm form;
    form.show();
    QStringList texts;
    QString title;
    ModalDriver driver;
    driver.Modal(
        "input dialog", [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
        [&](QWidget* w) {
            texts = FileDialogTexts(w);
            title = w->windowTitle();
            static_cast<QDialog*>(w)->reject();
        });
    QTest::mouseClick(form.findChild<QPushButton*>("buttonGO"), Qt::LeftButton);
    VERIFY_MODAL_DRIVER(driver);
    QCOMPARE(texts,
             QStringList({"開く(&O)", "キャンセル", "アドレス:", "ファイル名(&N):", "ファイルの種類:"}));
    QCOMPARE(title, kInputTitle);
}

void JapaneseTest::refusalsInJapanese_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");  // after the path
    QTest::newRow("marker file without markers")
        << "data.txt" << QByteArray("1.5 2.5\r\n2 3\r\n")
        << "\": 開始マーカーが見つかりません。データは最初の文字が \"/\" の行の後に置いてください。";
    QTest::newRow("marker file with a word for a number")
        << "data.txt" << QByteArray("/\r\n1 2\r\n2 x\r\n3 5\r\n/\r\n")
        << "\" の 3 行目: \"x\" は数値ではありません。";
    QTest::newRow("marker file with full-width digits")
        << "data.txt" << QByteArray("/\r\n1 2\r\n\x82\x50\x82\x55\x82\x54.\x82\x51 5\r\n3 5\r\n/\r\n")
        << "\" の 3 行目: \"１６５.２\" は数値ではありません。全角文字が含まれています。数値は \"165.2\" "
           "のように半角で"
           "入力してください。";
    QTest::newRow("tab-separated text without markers")
        << "data.txt" << QByteArray("height\tweight\r\n157.8\t48.9\r\n189.1\t94.3\r\n")
        << "\": 開始マーカーが見つかりません。データは最初の文字が \"/\" "
           "の行の後に置いてください。このファイルの行は表の"
           "ように見えます。表として読むには、名前の末尾を .csv か .tsv に変えるか、開くダイアログで \"CSV "
           "File\" を"
           "選ぶか、kestrane-batch を --format table を付けて実行してください。";
    QTest::newRow("table with one column of numbers")
        << "pairs.csv" << QByteArray("name,x\na,1\nb,2\nc,3\n")
        << "\": 数値の列が 1 列しかありません。x と y の 2 列が必要です。";
    QTest::newRow("text in a table's column of numbers")
        << "pairs.csv" << QByteArray("x,y\n1,2\n2,abc\n3,4\n")
        << "\" の 3 行目: 列 \"y\" の \"abc\" は数値ではありません。";
}

void JapaneseTest::refusalsInJapanese()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    const QString input = folder.filePath(fileName);
    const QString report = folder.filePath("report.txt");
    WriteFileBytes(input, data);
    MyForm form;
    form.show();
    ModalDriver driver;
    driver.AcceptFile(kInputTitle, input);
    driver.AcceptFile(kOutputTitle, report);
    driver.MessageBox("データファイル \"" + input + expected);
    QTest::mouseClick(form.findChild<QPushButton*>("buttonGO"), Qt::LeftButton);
    VERIFY_MODAL_DRIVER(driver);
    QVERIFY(!QFile::exists(report));
}

void JapaneseTest::fixedTextsStay()
{
    MyForm form;
    form.show();
    QCOMPARE(form.windowTitle(), QString("MyForm"));
    QCOMPARE(form.findChild<QLabel*>("label1")->text(), QString("GOボタンをクリックして下さい"));
    QStringList buttons;
    for (const char* name :
         {"buttonGO", "buttonClose", "buttonMu1", "buttonMu2", "buttonSgm1", "buttonSgm2", "buttonRho"})
        buttons << form.findChild<QPushButton*>(name)->text();
    QCOMPARE(buttons, QStringList({"GO", "Close", "mu1", "mu2", "sigma1", "sigma2", "rho"}));
}

// The summary's button and window are the program's own words, not the
// report's: they come in Japanese.
void JapaneseTest::summaryInJapanese()
{
    MyForm form;
    QCOMPARE(form.findChild<QPushButton*>("buttonSummary")->text(), QString("要約"));
    const RunSummary summary{};
    SummaryWindow window(summary);
    QCOMPARE(window.windowTitle(), QString("要約"));
    QCOMPARE(window.findChild<QPushButton*>("buttonSave")->text(), QString("CSV を保存..."));
    const QString settings = window.findChild<QLabel*>("settings")->text();
    QVERIFY2(settings.startsWith("Kestrane") && settings.contains("調整段階"), qPrintable(settings));
    QCOMPARE(window.findChild<QPushButton*>("buttonCopy")->text(), QString("文章をコピー"));
    const QString results = window.findChild<QLabel*>("results")->text();
    QVERIFY2(results.startsWith("2 変量正規モデルと平坦な事前分布のもとで、「x」と「y」の相関 ρ"),
             qPrintable(results));

    // Save figures and the four-chain choice, where the opener offers them.
    SummaryHooks hooks;
    hooks.saveFigures = [](const QString&, bool) { return cmmn::Expected<void, QString>(); };
    hooks.fourChains = []() -> const RunSummary* { return nullptr; };
    SummaryWindow offering(summary, {}, nullptr, hooks);
    QCOMPARE(offering.findChild<QPushButton*>("buttonFigures")->text(), QString("図を保存..."));
    auto* chains = offering.findChild<QCheckBox*>("checkChains");
    QCOMPARE(chains->text(), QString("4 連鎖"));
    chains->setChecked(true);
    QCOMPARE(chains->text(), QString("4 連鎖（実行中...）"));
}

// The open dialog's first entry and the column window speak Japanese: the
// window's question, its mark of an identifier and why it was left out.
void JapaneseTest::columnWindowInJapanese()
{
    QTemporaryDir folder;
    const QString input = folder.filePath("survey.csv");
    WriteFileBytes(input, "学籍番号,氏名,不安得点,抑うつ得点\n2023001,佐藤,42,18\n2023002,鈴木,35,12\n"
                          "2023003,高橋,51,25\n2023004,田中,38,20\n");
    MyForm form;
    form.show();
    QStringList filters, items;
    QString question, notes;
    ModalDriver driver;
    driver.AcceptFile(kInputTitle, input,
                      [&filters](QWidget* w) { filters = qobject_cast<QFileDialog*>(w)->nameFilters(); });
    driver.AcceptFile(kOutputTitle, folder.filePath("report.txt"));
    driver.Modal(
        "column dialog", [](QWidget* w) { return w->objectName() == "ColumnDialog"; },
        [&](QWidget* w) {
            question = w->findChild<QLabel*>("label0")->text();
            notes = w->findChild<QLabel*>("label3")->text();
            auto* x = w->findChild<QComboBox*>("comboBox1");
            for (int i = 0; i < x->count(); ++i)
                items << x->itemText(i);
            static_cast<QDialog*>(w)->reject();
        });
    QTest::mouseClick(form.findChild<QPushButton*>("buttonGO"), Qt::LeftButton);
    VERIFY_MODAL_DRIVER(driver);
    QCOMPARE(filters.value(0), QString("データファイル (*.txt *.csv *.tsv)"));
    QCOMPARE(question, QString("相関を調べる 2 つの測定値を選んでください"));
    QCOMPARE(items, QStringList({"氏名", "不安得点", "抑うつ得点", "学籍番号（識別子）"}));
    QCOMPARE(notes,
             QString("列 \"学籍番号\" は、名前から行の識別子（ID や番号）であって測定値ではないと判断し、使い"
                     "ませんでした。"));
}

int main(int argc, char* argv[])
{
    InstallSystemNumberLocale();
    QApplication app(argc, argv);
    InstallTranslations();
    InstallToolkit();
    if (!WantsJapaneseMessages()) {
        std::fprintf(stderr, "Run this test under LC_ALL=ja_JP.UTF-8.\n");
        return 1;
    }
    JapaneseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "Japanese_test.moc"
