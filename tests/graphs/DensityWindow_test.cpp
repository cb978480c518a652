#include "graphs/DensityWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "analysis/Density.h"
#include "cmmn/NumberFormat.h"
#include "graphs/DensityWindows.h"
#include "pictures/DensityGeometry.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/NumberLocaleScope.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Toolkit.h"

using namespace Kestrane;
using namespace Kestrane::testing;

Q_DECLARE_METATYPE(Kestrane::Param)

namespace {

constexpr int kDraws = 4000;

QLineEdit* TextBox(QWidget& w)
{
    return w.findChild<QLineEdit*>("textBox1");
}

PictureBox* Picture(QWidget& w)
{
    return dynamic_cast<PictureBox*>(w.findChild<QWidget*>("pictureBox1"));
}

QPushButton* Button(QWidget& w, const char* name)
{
    return w.findChild<QPushButton*>(name);
}

double Range(const Posterior& posterior, Param p)
{
    const std::vector<double>& s = posterior.Sorted(p);
    return s.back() - s.front();
}

// The block a drawing appends: an empty line, the width line, the mode line.
std::vector<std::string> Block(const QString& widthLine, const QString& modeLine)
{
    return {"", widthLine.toStdString(), modeLine.toStdString()};
}

std::vector<std::string> Repeated(const std::vector<std::string>& block, int times)
{
    std::vector<std::string> lines;
    for (int i = 0; i < times; ++i)
        lines.insert(lines.end(), block.begin(), block.end());
    return lines;
}

cmmn::NumberLocale Locale(const QString& decimalPoint)
{
    cmmn::NumberLocale loc;
    loc.name = decimalPoint == "," ? "de_DE" : "C";
    loc.decimalPoint = decimalPoint.toStdString();
    return loc;
}

}  // namespace

class DensityWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Built once: each test starts from a copy, the same draws and curve.
    void initTestCase() { tent_ = TentPosterior(kDraws); }
    void init() { posterior_ = tent_; }

    void loadPlacesThePictureAndDrawsOnce_data();
    void loadPlacesThePictureAndDrawsOnce();
    void pictureHasFrameCurveAndTexts();
    void xposAndYposPlaceThePicture();
    void plainDensityWindowLoadsAsItsType();
    void redrawAppendsABlockEachTime();
    void editedBandwidthIsUsedAsTyped_data();
    void editedBandwidthIsUsedAsTyped();
    void refusedBandwidth_data();
    void refusedBandwidth();
    void drawsWithoutSpread();
    void saveWritesA24BitBmp();
    void saveInTheChosenFormat_data();
    void saveInTheChosenFormat();
    void saveCancelled();
    void saveFails();

private:
    Posterior tent_;
    Posterior posterior_;  // what each window is handed
};

void DensityWindowTest::loadPlacesThePictureAndDrawsOnce_data()
{
    // The tent-shaped draws of the fixture peak at their centres.
    QTest::addColumn<Param>("param");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("widthLine");
    QTest::addColumn<QString>("modeLine");
    QTest::newRow("mu1") << Param::Mu1 << "GraphMu1"
                         << "k_w(mu1) = 0.118"
                         << "Mod(mu1) = 165.00000";
    QTest::newRow("mu2") << Param::Mu2 << "GraphMu2"
                         << "k_w(mu2) = 0.157"
                         << "Mod(mu2) = 60.00000";
    QTest::newRow("sgm1") << Param::Sgm1 << "GraphSgm1"
                          << "k_w(sgm1) = 0.039"
                          << "Mod(sgm1) = 8.00000";
    QTest::newRow("sgm2") << Param::Sgm2 << "GraphSgm2"
                          << "k_w(sgm2) = 0.079"
                          << "Mod(sgm2) = 13.00000";
    QTest::newRow("rho") << Param::Rho << "GraphRho"
                         << "k_w(rho) = 0.004"
                         << "Mod(rho) = 0.70000";
}

void DensityWindowTest::loadPlacesThePictureAndDrawsOnce()
{
    QFETCH(Param, param);
    QFETCH(QString, title);
    QFETCH(QString, widthLine);
    QFETCH(QString, modeLine);
    LinesSink sink;
    const std::unique_ptr<DensityWindow> graph = MakeDensityWindow(param);
    graph->SetPosterior(posterior_);
    graph->fout = &sink;
    graph->show();

    QCOMPARE(graph->windowTitle(), title);
    QCOMPARE(graph->objectName(), title);
    QCOMPARE(QString(graph->metaObject()->className()), "Kestrane::" + title);
    QVERIFY(graph->windowState().testFlag(Qt::WindowMaximized));
    const QPushButton* reDraw = Button(*graph, "buttonReDraw");
    const PictureBox* picture = Picture(*graph);
    QCOMPARE(picture->x(), reDraw->x() + reDraw->width() + 1);
    QCOMPARE(picture->y(), 0);
    QCOMPARE(graph->pw, picture->width());
    QCOMPARE(graph->ph, picture->height());
    QCOMPARE(picture->Image().size(), QSize(graph->pw, graph->ph));
    QVERIFY(reDraw->x() < Button(*graph, "buttonSave")->x() + 1);

    const QString bandwidth = TextBox(*graph)->text();
    QCOMPARE(bandwidth, QString::fromStdString(DefaultBandwidthText(Range(posterior_, param))));
    QCOMPARE(sink.lines, Block(widthLine, modeLine));
}

void DensityWindowTest::pictureHasFrameCurveAndTexts()
{
    LinesSink sink;
    GraphMu2 graph;
    graph.SetPosterior(posterior_);
    graph.fout = &sink;
    graph.show();
    const QImage image = Picture(graph)->Image();
    const PixelRect frame = FrameRect(MakePlotFrame(graph.pw, graph.ph));
    const int right = frame.left + frame.width;
    const int bottom = frame.top + frame.height;
    const int middleY = frame.top + frame.height / 2;

    QVERIFY(IsBlack(image, frame.left, middleY));
    QVERIFY(IsBlack(image, right, middleY));
    QVERIFY(IsBlack(image, frame.left + 5, frame.top));
    QVERIFY(IsBlack(image, frame.left + 5, bottom));
    QVERIFY(IsWhite(image, 1, 1));
    QVERIFY(IsWhite(image, frame.left + 4, frame.top + 4));
    QVERIFY(IsWhite(image, graph.pw - 2, graph.ph - 2));
    // Title above the frame, tick labels below it, the curve inside.
    QVERIFY(DarkPixels(image, 0, frame.top - 2) > 0);
    QVERIFY(DarkPixels(image, bottom + 2, graph.ph) > 0);
    QVERIFY(DarkPixels(image, frame.top + 3, bottom - 2) > 2 * frame.height);
}

// The window's xpos and ypos give the very pixels of the picture it shows:
// the frame, every curve point, the title's top, the ticks and the text size.
void DensityWindowTest::xposAndYposPlaceThePicture()
{
    LinesSink sink;
    GraphMu2 graph;
    graph.SetPosterior(posterior_);
    graph.fout = &sink;
    graph.show();
    const double h = *cmmn::ParseNumber(TextBox(graph)->text().toStdString());
    const DensityCurve curve = ComputeDensity(posterior_.Sorted(Param::Mu2).data(), posterior_.Draws(), h);
    const DensityPicture picture = LayoutDensityPicture(
        graph.pw, graph.ph, curve, "Mod(mu2) = ", [](const std::string&) { return 0.0; });

    const PixelRect& frame = picture.frameRect;
    QCOMPARE(frame.left, graph.xpos(0));
    QCOMPARE(frame.top, graph.ypos(1));
    QCOMPARE(frame.width, graph.xpos(1) - graph.xpos(0));
    QCOMPARE(frame.height, graph.ypos(0) - graph.ypos(1));
    QVERIFY(IsBlack(Picture(graph)->Image(), graph.xpos(0), graph.ypos(0.5)));
    QCOMPARE(picture.fontPixels, graph.ypos(0) - graph.ypos(0.05));
    QCOMPARE(picture.title.top, graph.ypos(1.1));
    QCOMPARE(picture.curve.size(), curve.grid.size());
    for (std::size_t i = 0; i < curve.grid.size(); ++i) {
        const PixelPoint expected{graph.xpos(static_cast<double>(i) / kGridIntervals),
                                  graph.ypos(curve.grid[i] / curve.top)};
        QVERIFY2(picture.curve[i] == expected, qPrintable(QString("curve point %1").arg(i)));
    }
    const double values[] = {curve.lower, curve.upper, curve.mode};
    for (std::size_t k = 0; k < picture.ticks.size(); ++k) {
        const int x = graph.xpos((values[k] - curve.lo) / curve.range);
        QVERIFY(picture.ticks[k].from == (PixelPoint{x, graph.ypos(0)}));
        QVERIFY(picture.ticks[k].to == (PixelPoint{x, graph.ypos(-0.02)}));
        QCOMPARE(picture.ticks[k].label.top, graph.ypos(-0.03));
    }
}

// DensityWindow itself is a whole window: its load draws once, as its
// type's does.
void DensityWindowTest::plainDensityWindowLoadsAsItsType()
{
    LinesSink sink;
    DensityWindow graph(Param::Sgm2);
    graph.SetPosterior(posterior_);
    graph.fout = &sink;
    graph.show();
    QCOMPARE(graph.windowTitle(), QString("GraphSgm2"));
    QVERIFY(graph.windowState().testFlag(Qt::WindowMaximized));
    QCOMPARE(Picture(graph)->Image().size(), QSize(graph.pw, graph.ph));
    QCOMPARE(sink.lines, Block("k_w(sgm2) = 0.079", "Mod(sgm2) = 13.00000"));
}

void DensityWindowTest::redrawAppendsABlockEachTime()
{
    LinesSink sink;
    GraphMu1 graph;
    graph.SetPosterior(posterior_);
    graph.fout = &sink;
    graph.show();
    QTest::mouseClick(Button(graph, "buttonReDraw"), Qt::LeftButton);
    QTest::mouseClick(Button(graph, "buttonReDraw"), Qt::LeftButton);
    QCOMPARE(sink.lines, Repeated(Block("k_w(mu1) = 0.118", "Mod(mu1) = 165.00000"), 3));
}

void DensityWindowTest::editedBandwidthIsUsedAsTyped_data()
{
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("widthLine");
    QTest::addColumn<QString>("modeLine");
    QTest::newRow("plain") << "."
                           << "0.05"
                           << "k_w(sgm1) = 0.05"
                           << "Mod(sgm1) = 8.00000";
    QTest::newRow("exponent") << "."
                              << "5E-2"
                              << "k_w(sgm1) = 0.05"
                              << "Mod(sgm1) = 8.00000";
    QTest::newRow("more digits than shown") << "."
                                            << "0.1234567890123456"
                                            << "k_w(sgm1) = 0.123456789012346"
                                            << "Mod(sgm1) = 8.00000";
    QTest::newRow("comma locale") << ","
                                  << "0,25"
                                  << "k_w(sgm1) = 0,25"
                                  << "Mod(sgm1) = 8,00000";
}

void DensityWindowTest::editedBandwidthIsUsedAsTyped()
{
    QFETCH(QString, decimalPoint);
    QFETCH(QString, typed);
    QFETCH(QString, widthLine);
    QFETCH(QString, modeLine);
    const NumberLocaleScope locale(Locale(decimalPoint));
    LinesSink sink;
    GraphSgm1 graph;
    graph.SetPosterior(posterior_);
    graph.fout = &sink;
    graph.show();
    sink.lines.clear();

    TextBox(graph)->setText(typed);
    QTest::mouseClick(Button(graph, "buttonReDraw"), Qt::LeftButton);
    QCOMPARE(TextBox(graph)->text(), typed);
    QCOMPARE(sink.lines, Block(widthLine, modeLine));
}

void DensityWindowTest::refusedBandwidth_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("halfWidth");  // the bandwidth the message asks to type, "" for none
    QTest::newRow("word") << "abc"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("zero") << "0"
                          << "";
    QTest::newRow("negative") << "-0.5"
                              << "";
    QTest::newRow("beyond the double range") << "1e999"
                                             << "";
    QTest::newRow("not a number") << "nan"
                                  << "";
    QTest::newRow("infinity") << "inf"
                              << "";
    QTest::newRow("trailing text") << "0.05x"
                                   << "";
    QTest::newRow("comma in a full-stop locale") << "0,05"
                                                 << "";
    // Typed with the input method on: the message shows the half-width form.
    QTest::newRow("full-width") << QString::fromUtf8("\uFF10\uFF0E\uFF10\uFF15") << "0.05";
    QTest::newRow("full-width, not positive") << QString::fromUtf8("\uFF0D\uFF10\uFF0E\uFF15") << "";
    QTest::newRow("full-width letters") << QString::fromUtf8("\uFF41\uFF42\uFF43") << "";
}

void DensityWindowTest::refusedBandwidth()
{
    QFETCH(QString, typed);
    QFETCH(QString, halfWidth);
    LinesSink sink;
    GraphRho graph;
    graph.SetPosterior(posterior_);
    graph.fout = &sink;
    graph.show();
    sink.lines.clear();
    const QImage before = Picture(graph)->Image();

    TextBox(graph)->setText(typed);
    ModalDriver driver;
    if (halfWidth.isEmpty())
        driver.MessageBox("kw = \"" + typed +
                          "\" is not a bandwidth. Enter a number greater than zero, such as " +
                          QString::fromStdString(DefaultBandwidthText(Range(posterior_, Param::Rho))) +
                          ", and press ReDraw.");
    else
        driver.MessageBox("kw = \"" + typed +
                          "\" holds full-width characters. Type the bandwidth in half-width characters, as " +
                          halfWidth + ", and press ReDraw.");
    QTest::mouseClick(Button(graph, "buttonReDraw"), Qt::LeftButton);

    QVERIFY2(driver.Failures().isEmpty(), qPrintable(driver.Failures().join("; ")));
    QVERIFY2(driver.Done(), qPrintable(driver.Pending()));
    QVERIFY(sink.lines.empty());
    QVERIFY(Picture(graph)->Image() == before);
}

void DensityWindowTest::drawsWithoutSpread()
{
    posterior_ = FlatPosterior(kDraws, Param::Rho, 0.5);
    LinesSink sink;
    GraphRho graph;
    graph.SetPosterior(posterior_);
    graph.fout = &sink;
    graph.show();
    QTest::mouseClick(Button(graph, "buttonReDraw"), Qt::LeftButton);

    QVERIFY(sink.lines.empty());
    QCOMPARE(TextBox(graph)->text(), QString("0.000"));
    const QImage image = Picture(graph)->Image();
    const PixelRect frame = FrameRect(MakePlotFrame(graph.pw, graph.ph));
    // No curve is drawn, yet the mapping is the picture's, as the text size.
    QCOMPARE(graph.xpos(1), frame.left + frame.width);
    QCOMPARE(graph.ypos(0), frame.top + frame.height);
    QVERIFY(IsWhite(image, frame.left, frame.top + frame.height / 2));
    QVERIFY(DarkPixels(image, graph.ph / 2 - frame.height / 20, graph.ph / 2 + frame.height / 20) > 0);
}

void DensityWindowTest::saveWritesA24BitBmp()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("mu1.bmp");
    LinesSink sink;
    GraphMu1 graph;
    graph.SetPosterior(posterior_);
    graph.fout = &sink;
    graph.show();

    ModalDriver driver;
    driver.AcceptFile(QString(), path, [&driver](QWidget* w) {
        const auto* dialog = qobject_cast<QFileDialog*>(w);
        driver.Check(dialog->nameFilters() == QStringList({"Bitmap(*.bmp)", "PNG(*.png)", "SVG(*.svg)"}),
                     "filter");
        driver.Check(dialog->selectedNameFilter() == "Bitmap(*.bmp)", "BMP is not the default");
        driver.Check(FileNameBoxText(w).isEmpty(), "file name box not empty: " + FileNameBoxText(w));
    });
    driver.MessageBox(path + " was saved.");
    QTest::mouseClick(Button(graph, "buttonSave"), Qt::LeftButton);
    QVERIFY2(driver.Failures().isEmpty(), qPrintable(driver.Failures().join("; ")));
    QVERIFY2(driver.Done(), qPrintable(driver.Pending()));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(30);
    QCOMPARE(header.left(2), QByteArray("BM"));
    QCOMPARE(static_cast<int>(static_cast<unsigned char>(header[28])), 24);
    QCOMPARE(static_cast<int>(header[29]), 0);

    const QImage saved(path);
    QCOMPARE(saved.size(), QSize(graph.pw, graph.ph));
    const PixelRect frame = FrameRect(MakePlotFrame(graph.pw, graph.ph));
    QVERIFY(IsBlack(saved, frame.left, frame.top + frame.height / 2));
    QVERIFY(IsBlack(saved, frame.left + frame.width, frame.top + frame.height / 2));
    QVERIFY(IsWhite(saved, 1, 1));
    QVERIFY(IsWhite(saved, frame.left + 4, frame.top + 4));
    QVERIFY(saved.convertToFormat(QImage::Format_RGB32) == Picture(graph)->Image());
    QCOMPARE(sink.lines.size(), 3u);
}

void DensityWindowTest::saveInTheChosenFormat_data()
{
    QTest::addColumn<QString>("filter");  // chosen in the dialog; empty: left at the default
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("start");  // of the file
    QTest::newRow("bmp by default") << ""
                                    << "pic"
                                    << "pic.bmp" << QByteArray("BM");
    QTest::newRow("png") << "PNG(*.png)"
                         << "pic"
                         << "pic.png" << QByteArray("\x89PNG");
    QTest::newRow("svg") << "SVG(*.svg)"
                         << "pic"
                         << "pic.svg" << QByteArray("<?xml");
    QTest::newRow("its own extension kept") << "SVG(*.svg)"
                                            << "pic.SVG"
                                            << "pic.SVG" << QByteArray("<?xml");
    // A typed extension of the three decides over the entry chosen.
    QTest::newRow("png typed, bmp chosen") << ""
                                           << "fig.png"
                                           << "fig.png" << QByteArray("\x89PNG");
    QTest::newRow("bmp typed, png chosen") << "PNG(*.png)"
                                           << "pic.bmp"
                                           << "pic.bmp" << QByteArray("BM");
    QTest::newRow("svg typed in capitals, bmp chosen") << ""
                                                       << "fig.Svg"
                                                       << "fig.Svg" << QByteArray("<?xml");
    QTest::newRow("png typed in capitals, svg chosen") << "SVG(*.svg)"
                                                       << "fig.PNG"
                                                       << "fig.PNG" << QByteArray("\x89PNG");
    QTest::newRow("another extension takes the entry's") << "PNG(*.png)"
                                                         << "fig.v2"
                                                         << "fig.v2.png" << QByteArray("\x89PNG");
}

void DensityWindowTest::saveInTheChosenFormat()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QByteArray, start);
    QTemporaryDir folder;
    const QString path = folder.filePath(saved);
    GraphMu1 graph;
    graph.SetPosterior(posterior_);
    graph.show();

    ModalDriver driver;
    driver.AcceptFile(QString(), folder.filePath(typed), [filter](QWidget* w) {
        if (!filter.isEmpty())
            qobject_cast<QFileDialog*>(w)->selectNameFilter(filter);
    });
    driver.MessageBox(path + " was saved.");
    QTest::mouseClick(Button(graph, "buttonSave"), Qt::LeftButton);
    QVERIFY2(driver.Failures().isEmpty(), qPrintable(driver.Failures().join("; ")));
    QVERIFY2(driver.Done(), qPrintable(driver.Pending()));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{saved});

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(start));
    if (start == "<?xml") {
        // Text as text: the title whole, as the picture shows it.
        const double h = *cmmn::ParseNumber(TextBox(graph)->text().toStdString());
        const DensityCurve curve =
            ComputeDensity(posterior_.Sorted(Param::Mu1).data(), posterior_.Draws(), h);
        QVERIFY(bytes.contains(">" + QByteArray::fromStdString(DensityTitle("Mod(mu1) = ", curve)) + "<"));
    } else {
        QVERIFY(QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32) == Picture(graph)->Image());
    }
}

void DensityWindowTest::saveCancelled()
{
    QTemporaryDir folder;
    GraphSgm2 graph;
    graph.SetPosterior(posterior_);
    graph.show();
    ModalDriver driver;
    driver.CancelFile(QString());
    QTest::mouseClick(Button(graph, "buttonSave"), Qt::LeftButton);
    QVERIFY2(driver.Failures().isEmpty(), qPrintable(driver.Failures().join("; ")));
    QVERIFY2(driver.Done(), qPrintable(driver.Pending()));
    QVERIFY(QDir(folder.path()).isEmpty());
}

// The chosen folder disappears before the file is written; root cannot be
// stopped by permissions, but nobody can write into a missing folder.
void DensityWindowTest::saveFails()
{
    QTemporaryDir folder;
    const QString gone = folder.filePath("gone");
    QVERIFY(QDir().mkdir(gone));
    const QString path = gone + "/rho.bmp";
    GraphRho graph;
    graph.SetPosterior(posterior_);
    graph.show();

    ModalDriver driver;
    driver.Modal(
        "save dialog", [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
        [gone, path](QWidget* w) {
            FillFileDialog(w, path);
            QDir().rmdir(gone);
            static_cast<QDialog*>(w)->accept();
        });
    QString shown;
    driver.Modal(
        "failure message", [](QWidget* w) { return !MessageText(w).isEmpty(); },
        [&shown](QWidget* w) {
            shown = MessageText(w);
            static_cast<QDialog*>(w)->accept();
        });
    QTest::mouseClick(Button(graph, "buttonSave"), Qt::LeftButton);
    QVERIFY2(driver.Failures().isEmpty(), qPrintable(driver.Failures().join("; ")));
    QVERIFY2(driver.Done(), qPrintable(driver.Pending()));
    QVERIFY2(shown.startsWith(path + " could not be saved: "), qPrintable(shown));
    QVERIFY(!QFile::exists(path));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InstallToolkit();
    DensityWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DensityWindow_test.moc"
