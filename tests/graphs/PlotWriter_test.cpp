#include "graphs/PlotWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <vector>

#include "analysis/Density.h"
#include "batch/BatchTool.h"
#include "cmmn/Param.h"
#include "diagnostics/RhoPosterior.h"
#include "graphs/DensityWindows.h"
#include "graphs/PicturePainting.h"
#include "input/DataReader.h"
#include "output/ReplacingFile.h"
#include "pictures/DensityGeometry.h"
#include "pictures/DensityOverlay.h"
#include "pictures/PairsGeometry.h"
#include "pictures/TraceGeometry.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Toolkit.h"

using namespace Kestrane;
using namespace Kestrane::testing;

Q_DECLARE_METATYPE(Kestrane::Param)

namespace {

constexpr int kDraws = 4000;

using Written = cmmn::Expected<void, std::string>;

// The writer the batch tool opens, of every chain.
Written AllChains(const PlotRequest& request, const Posterior& posterior, std::span<const ChainRun> others)
{
    return WritePlots(request, posterior, others);
}

// Why a writing failed, for a test's message.
std::string Problem(const Written& written)
{
    return written ? std::string() : written.error();
}

QString Named(const QTemporaryDir& folder, Param p, const char* extension)
{
    return folder.filePath(QString::fromStdString(std::string(LongName(p))) + "." + extension);
}

// What the density window's Save writes, through its dialog.
QImage SavedByTheWindow(DensityWindow& graph, const QString& path)
{
    ModalDriver driver;
    driver.AcceptFile(QString(), path);
    driver.MessageBox(path + " was saved.");
    QTest::mouseClick(graph.findChild<QPushButton*>("buttonSave"), Qt::LeftButton);
    if (!driver.Failures().isEmpty() || !driver.Done())
        return QImage();
    return QImage(path);
}

struct SvgContent {
    QStringList texts;
    QList<int> polylines;  // the number of points of each
    QStringList families;  // every font-family attribute
    // Texts whose textLength is not their advance in the picture font at
    // their size, or whose lengthAdjust is not spacingAndGlyphs.
    QStringList unfitted;
    bool wellFormed = false;
};

// The advance of a text in the picture font of the element's size.
double PictureAdvance(const QXmlStreamAttributes& attributes, const QString& text)
{
    return QFontMetricsF(PictureFont(qRound(attributes.value("font-size").toDouble())))
        .horizontalAdvance(text);
}

SvgContent ReadSvg(const QString& path)
{
    QFile file(path);
    SvgContent content;
    if (!file.open(QIODevice::ReadOnly))
        return content;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.hasAttribute("font-family"))
            content.families << attributes.value("font-family").toString();
        if (xml.name() == QLatin1String("text")) {
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            content.texts << text.trimmed();
            if (attributes.value("lengthAdjust") != QLatin1String("spacingAndGlyphs") ||
                std::abs(attributes.value("textLength").toDouble() - PictureAdvance(attributes, text)) > 0.01)
                content.unfitted << text;
        } else if (xml.name() == QLatin1String("polyline"))
            content.polylines << static_cast<int>(
                xml.attributes().value("points").toString().split(' ', Qt::SkipEmptyParts).size());
    }
    content.wellFormed = !xml.hasError();
    return content;
}

QStringList NamesOf(Param p, QStringList extensions)
{
    const QString name = QString::fromStdString(std::string(LongName(p)));
    for (QString& e : extensions)
        e = name + e;
    return extensions;
}

// Every picture of four pairs and the posterior's draws, at w x h.
Written WriteWithData(const QTemporaryDir& folder, const Posterior& posterior, int w, int h)
{
    const DataSet data({160, 50, 170, 62, 165, 58, 180, 75});
    PlotRequest request(folder.path().toStdString(), w, h);
    request.data = &data;
    return WritePlots(request, posterior, {});
}

// Okabe and Ito's vermillion of the exact curve, antialiased edges included.
bool IsVermillion(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) > 50 && qGreen(c) < 150 && qBlue(c) < 90;
}

int VermillionPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += IsVermillion(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The highest point of a curve: its smallest pixel y, the first of equals.
PixelPoint Peak(const std::vector<PixelPoint>& curve)
{
    return *std::min_element(curve.begin(), curve.end(),
                             [](PixelPoint a, PixelPoint b) { return a.y < b.y; });
}

// Twelve pairs of a table with a header, in a file of the folder.
QString WriteTable(const QTemporaryDir& folder, const QByteArray& header = "height,weight")
{
    const QString path = folder.filePath("pairs.csv");
    WriteFileBytes(path, header + "\n157.8,48.9\n189.1,94.3\n171.2,66.0\n165.4,58.1\n178.9,80.2\n"
                                  "160.3,52.7\n168.8,61.5\n174.0,72.4\n158.6,50.3\n182.5,85.9\n166.1,63.0\n"
                                  "170.7,68.8\n");
    return path;
}

}  // namespace

class PlotWriterTest : public QObject {
    Q_OBJECT

private slots:
    void init() { posterior_ = TentPosterior(kDraws); }

    void pngIsTheWindowsBmp_data();
    void pngIsTheWindowsBmp();
    void defaultSizeIsTheWindowsPicture();
    void svgKeepsTitleAsTextAndCurveAsOnePath();
    void everyPictureIsWritten();
    void everySvgNamesAGenericFamilyAndFitsItsTexts();
    void everyPdfHoldsItsTextsAndFonts();
    void tracesHaveAxisTitlesAndAnEnvelope();
    void severalChainsInTheirColours();
    void batchDrawsEveryChain();
    void exactRhoOverTheKernelCurve();
    void bayesFactorTablesAgreeWithAnIndependentIntegral();
    void dataPictureNamesTheTablesColumns_data();
    void dataPictureNamesTheTablesColumns();
    void unwritableFolderIsReported();
    void pictureThroughALink_data();
    void pictureThroughALink();

private:
    // Tent-shaped draws, ascending: a trace only needs some order of them.
    Posterior posterior_;
};

void PlotWriterTest::pngIsTheWindowsBmp_data()
{
    QTest::addColumn<Param>("param");
    for (Param p : kParams)
        QTest::newRow(LongName(p).data()) << p;
}

void PlotWriterTest::pngIsTheWindowsBmp()
{
    QFETCH(Param, param);
    QTemporaryDir folder;
    const std::unique_ptr<DensityWindow> graph = MakeDensityWindow(param);
    graph->SetPosterior(posterior_);
    graph->show();
    const QImage bmp = SavedByTheWindow(*graph, folder.filePath("window.bmp"));
    QVERIFY(!bmp.isNull());

    const Written written = WritePlots({folder.path().toStdString(), graph->pw, graph->ph}, posterior_);
    QVERIFY2(written, Problem(written).c_str());
    const QImage png(Named(folder, param, "png"));
    QCOMPARE(png.size(), QSize(graph->pw, graph->ph));
    const PixelRect frame = FrameRect(MakePlotFrame(graph->pw, graph->ph));
    QVERIFY(IsBlack(png, frame.left, frame.top + frame.height / 2));
    QVERIFY(IsBlack(png, frame.left + frame.width, frame.top + frame.height / 2));
    QVERIFY(IsWhite(png, frame.left + 4, frame.top + 4));
    QVERIFY(DarkPixels(png, frame.top + 3, frame.top + frame.height - 2) > 2 * frame.height);
    QVERIFY(png.convertToFormat(QImage::Format_RGB32) == bmp.convertToFormat(QImage::Format_RGB32));
    // The batch tool's own BMP is the window's, byte for byte.
    QFile windowBmp(folder.filePath("window.bmp")), batchBmp(Named(folder, param, "bmp"));
    QVERIFY(windowBmp.open(QIODevice::ReadOnly) && batchBmp.open(QIODevice::ReadOnly));
    QVERIFY(windowBmp.readAll() == batchBmp.readAll());
}

void PlotWriterTest::defaultSizeIsTheWindowsPicture()
{
    QTemporaryDir folder;
    const Written written = WritePlots({folder.path().toStdString(), 0, 0}, posterior_);
    QVERIFY2(written, Problem(written).c_str());
    for (Param p : kParams) {
        const std::unique_ptr<DensityWindow> graph = MakeDensityWindow(p);
        graph->SetPosterior(posterior_);
        graph->show();
        QCOMPARE(QImage(Named(folder, p, "png")).size(), QSize(graph->pw, graph->ph));
        QCOMPARE(
            QImage(folder.filePath(QString::fromStdString(std::string(LongName(p))) + "-trace.png")).size(),
            QSize(graph->pw, graph->ph));
    }
}

void PlotWriterTest::svgKeepsTitleAsTextAndCurveAsOnePath()
{
    QTemporaryDir folder;
    const Written written = WritePlots({folder.path().toStdString(), 640, 480}, posterior_);
    QVERIFY2(written, Problem(written).c_str());
    const double h = *DefaultBandwidth(posterior_, Param::Rho);
    const DensityCurve curve = ComputeDensity(posterior_.Sorted(Param::Rho).data(), kDraws, h);
    const SvgContent svg = ReadSvg(Named(folder, Param::Rho, "svg"));
    QVERIFY(svg.wellFormed);
    QVERIFY2(svg.texts.contains(QString::fromStdString(DensityTitle("Mod(rho) = ", curve))),
             qPrintable(svg.texts.join(" | ")));
    // The curve's 1001 points in one element; the three ticks are lines.
    QCOMPARE(svg.polylines, QList<int>({kGridIntervals + 1, 2, 2, 2}));
}

void PlotWriterTest::everyPictureIsWritten()
{
    QTemporaryDir folder;
    const Written all = WriteWithData(folder, posterior_, 320, 240);
    QVERIFY2(all, Problem(all).c_str());
    QStringList names{"overview.png",
                      "overview.svg",
                      "overview.pdf",
                      "data.bmp",
                      "data.png",
                      "data.svg",
                      "data.pdf",
                      "pairs.bmp",
                      "pairs.png",
                      "pairs.svg",
                      "pairs.pdf",
                      "mu1-mu2-trace.png",
                      "mu1-mu2-trace.svg",
                      "mu1-mu2-trace.pdf",
                      "sigma1-sigma2-trace.png",
                      "sigma1-sigma2-trace.svg",
                      "sigma1-sigma2-trace.pdf",
                      "rho-bf-robustness.png",
                      "rho-bf-robustness.svg",
                      "rho-bf-robustness.pdf",
                      "rho-bf-robustness.csv",
                      "rho-bf-sequential.png",
                      "rho-bf-sequential.svg",
                      "rho-bf-sequential.pdf",
                      "rho-bf-sequential.csv"};
    for (Param p : kParams)
        names << NamesOf(p, {".bmp", ".png", ".svg", ".pdf", "-trace.png", "-trace.svg", "-trace.pdf",
                             "-figure.png", "-figure.svg", "-figure.pdf"});
    for (const char* derived : {"mu1-mu2", "sigma1-sigma2", "d_z"})
        for (const char* suffix : {"-figure.png", "-figure.svg", "-figure.pdf"})
            names << QString(derived) + suffix;
    for (const QString& name : names)
        QVERIFY2(QFile(folder.filePath(name)).size() > 0, qPrintable(name));
    // The names the batch tool checks before the run are the names written,
    // and nothing else is left in the folder.
    QStringList checked;
    for (const std::string& name : PictureFileNames())
        checked << QString::fromStdString(name);
    QStringList written = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    std::sort(checked.begin(), checked.end());
    std::sort(names.begin(), names.end());
    QCOMPARE(written, names);
    QCOMPARE(checked, names);
    QCOMPARE(QImage(folder.filePath("overview.png")).size(), QSize(5 * 160, 2 * 120));
    QCOMPARE(QImage(folder.filePath("data.png")).size(), QSize(320, 240));
    QCOMPARE(QImage(folder.filePath("data.bmp")), QImage(folder.filePath("data.png")));
    // Five panels of the smallest picture each way at least.
    QCOMPARE(QImage(folder.filePath("pairs.png")).size(), QSize(500, 500));
    QCOMPARE(QImage(folder.filePath("pairs.bmp")), QImage(folder.filePath("pairs.png")));
    const SvgContent trace = ReadSvg(folder.filePath("sigma1-trace.svg"));
    QVERIFY(trace.wellFormed);
    QVERIFY(trace.texts.contains(QString("sigma1: %1 iterations of the main run").arg(kDraws)));
    // The derived quantities' traces, named as the summary's rows.
    for (const char* derived : {"mu1-mu2", "sigma1/sigma2"}) {
        QString file = QString(derived).replace('/', '-') + "-trace.svg";
        const SvgContent svg = ReadSvg(folder.filePath(file));
        QVERIFY2(svg.texts.contains(derived), qPrintable(file));
    }
}

// What a PDF reader finds on the page: pdftotext's text, pdffonts' table and
// pdfinfo's page size.
QString PopplerOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString("(%1 failed: %2)").arg(tool, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Every picture's PDF: one page of its pixels at 96 to the inch, its texts
// found as text (the SVG's texts, whole), its fonts embedded, and the same
// bytes from the same picture.
void PlotWriterTest::everyPdfHoldsItsTextsAndFonts()
{
    QTemporaryDir folder, again;
    const Written written = WriteWithData(folder, posterior_, 718, 800);
    QVERIFY2(written, Problem(written).c_str());
    QVERIFY(WriteWithData(again, posterior_, 718, 800));
    const QStringList pdfs = QDir(folder.path()).entryList({"*.pdf"}, QDir::Files);
    QCOMPARE(pdfs.size(), QDir(folder.path()).entryList({"*.svg"}, QDir::Files).size());
    for (const QString& name : pdfs) {
        const QString path = folder.filePath(name);
        const QByteArray bytes = ReadFileBytes(path);
        QVERIFY2(bytes.startsWith("%PDF-"), qPrintable(name));
        QVERIFY2(bytes == ReadFileBytes(again.filePath(name)), qPrintable(name));
        QVERIFY2(!bytes.contains("/CreationDate"), qPrintable(name));
        // The page holds whole points or close to them: within one of the
        // pixels' size at 96 to the inch, a figure's at its 300.
        const QImage png(folder.filePath(QString(name).replace(".pdf", ".png")));
        const double points = name.endsWith("-figure.pdf") ? 72.0 / 300 : 0.75;
        const QString info = PopplerOutput("pdfinfo", {path});
        const QRegularExpressionMatch page =
            QRegularExpression("Page size: +([0-9.]+) x ([0-9.]+) pts").match(info);
        QVERIFY2(page.hasMatch(), qPrintable(name + ": " + info));
        QVERIFY2(std::abs(page.captured(1).toDouble() - png.width() * points) <= 1 &&
                     std::abs(page.captured(2).toDouble() - png.height() * points) <= 1,
                 qPrintable(name + ": " + info));
        const QString text = PopplerOutput("pdftotext", {"-raw", path, "-"});
        const SvgContent svg = ReadSvg(folder.filePath(QString(name).replace(".pdf", ".svg")));
        // pdftotext writes a run of spaces as one.
        const QString words = text.simplified();
        for (const QString& label : svg.texts)
            QVERIFY2(words.contains(label.simplified()),
                     qPrintable(name + ": \"" + label + "\" not in " + words));
        const QStringList fonts = PopplerOutput("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY2(!fonts.isEmpty(), qPrintable(name));
        for (const QString& font : fonts)
            QVERIFY2(font.split(' ', Qt::SkipEmptyParts).value(4) == "yes" ||
                         font.split(' ', Qt::SkipEmptyParts).value(5) == "yes",
                     qPrintable(name + ": " + font));
    }
}

// Another renderer without our font falls back to a generic family and
// squeezes each text into the room it has here.
void PlotWriterTest::everySvgNamesAGenericFamilyAndFitsItsTexts()
{
    QTemporaryDir folder;
    const Written written = WriteWithData(folder, posterior_, 718, 800);
    QVERIFY2(written, Problem(written).c_str());
    const QString picture = "'" + QString::fromUtf8(kGothic) + "'";
    for (const QString& name : QDir(folder.path()).entryList({"*.svg"}, QDir::Files)) {
        const SvgContent svg = ReadSvg(folder.filePath(name));
        QVERIFY2(svg.wellFormed, qPrintable(name));
        QVERIFY2(!svg.texts.isEmpty(), qPrintable(name));
        QVERIFY2(svg.unfitted.isEmpty(), qPrintable(name + ": " + svg.unfitted.join(" | ")));
        for (const QString& families : svg.families) {
            const QStringList list = families.split(", ");
            QVERIFY2(list.last() == "monospace" || list.last() == "sans-serif",
                     qPrintable(name + ": " + families));
            if (list.first() == picture)
                QVERIFY2(list.last() == "monospace", qPrintable(name + ": " + families));
        }
        QVERIFY2(svg.families.join(" ").contains(picture + ", "), qPrintable(name));
    }
}

// A trace of many draws: its parameter and "iteration" as axis titles, round
// values, and the draws' spread per pixel column under a line one point a
// column wide instead of a polyline through every draw.
void PlotWriterTest::tracesHaveAxisTitlesAndAnEnvelope()
{
    QTemporaryDir folder;
    ChainDraws chains = posterior_.Chains();
    for (std::vector<double>& chain : chains)
        for (int copy = 0; copy < 4; ++copy)
            chain.insert(chain.end(), chain.begin(), chain.begin() + kDraws);
    const Written written = WritePlots({folder.path().toStdString(), 640, 480}, Posterior(chains, true));
    QVERIFY2(written, Problem(written).c_str());
    const SvgContent svg = ReadSvg(folder.filePath("mu2-trace.svg"));
    QVERIFY(svg.texts.contains(QString::fromStdString(PictureWords::English().iteration)));
    QVERIFY(svg.texts.contains("mu2"));
    const int longest = *std::max_element(svg.polylines.begin(), svg.polylines.end());
    QVERIFY2(longest < 640, qPrintable(QString::number(longest)));
    QVERIFY(ReadFileBytes(folder.filePath("mu2-trace.svg")).contains("<path"));
}

// Three chains: the traces and the overview in the chains' colours with a
// legend, the pairs of all three; the density and data pictures those of
// the report's chain, byte for byte what one chain gives.
void PlotWriterTest::severalChainsInTheirColours()
{
    std::vector<ChainRun> others(2);
    for (ChainRun& other : others)
        other.draws = posterior_.Chains();
    for (std::size_t p = 0; p < 5; ++p) {
        std::reverse(others[0].draws[kParams[p]].begin(), others[0].draws[kParams[p]].end());
        for (double& v : others[1].draws[kParams[p]])
            v = 2 * v;
    }
    const DataSet data({160, 50, 170, 62, 165, 58, 180, 75});
    QTemporaryDir one, three;
    PlotRequest request(one.path().toStdString(), 640, 480);
    request.data = &data;
    const Written ofOne = WritePlots(request, posterior_);
    QVERIFY2(ofOne, Problem(ofOne).c_str());
    request.folder = three.path().toStdString();
    const Written ofThree = WritePlots(request, posterior_, others);
    QVERIFY2(ofThree, Problem(ofThree).c_str());

    QStringList same{"data.bmp", "data.png", "data.svg"};
    for (Param p : kParams)
        same << NamesOf(p, {".bmp", ".png", ".svg"});
    for (const QString& name : same)
        QVERIFY2(ReadFileBytes(one.filePath(name)) == ReadFileBytes(three.filePath(name)), qPrintable(name));
    QCOMPARE(QDir(three.path()).entryList(QDir::Files), QDir(one.path()).entryList(QDir::Files));

    const QStringList legend{"chain 1", "chain 2", "chain 3"};
    for (const QString& name : {QString("mu1-trace.svg"), QString("rho-trace.svg"), QString("overview.svg"),
                                QString("sigma1-sigma2-trace.svg")}) {
        const SvgContent svg = ReadSvg(three.filePath(name));
        for (const QString& entry : legend)
            QVERIFY2(svg.texts.contains(entry), qPrintable(name + ": " + entry));
        const QByteArray bytes = ReadFileBytes(three.filePath(name));
        QVERIFY2(bytes.contains("stroke=\"#e69f00\"") && bytes.contains("stroke=\"#56b4e9\""),
                 qPrintable(name));
        // One chain: black alone, no legend.
        const QByteArray alone = ReadFileBytes(one.filePath(name));
        QVERIFY2(!alone.contains("#e69f00") && !alone.contains("chain 1"), qPrintable(name));
    }
    QVERIFY(ReadSvg(three.filePath("pairs.svg"))
                .texts.contains(QString::fromStdString(PairsTitle(kPairsDraws, 3 * kDraws))));
    // The doubled chain widens the pairs' axes: its dots are drawn.
    QVERIFY(ReadFileBytes(three.filePath("pairs.png")) != ReadFileBytes(one.filePath("pairs.png")));
}

// kestrane-batch --chains 3 hands every chain to the pictures.
void PlotWriterTest::batchDrawsEveryChain()
{
    QTemporaryDir folder;
    std::ostringstream out, err;
    const int status = RunBatch({"--chains", "3", "--plots", folder.filePath("plots").toStdString(), "--size",
                                 "400x300", KESTRANE_EXAMPLE, folder.filePath("report.txt").toStdString()},
                                out, err, AllChains);
    QVERIFY2(status == kBatchDone, err.str().c_str());
    const SvgContent trace = ReadSvg(folder.filePath("plots/sigma2-trace.svg"));
    QVERIFY2(trace.texts.contains("chain 3") && !trace.texts.contains("chain 4"),
             qPrintable(trace.texts.join(" | ")));
    QVERIFY(ReadSvg(folder.filePath("plots/pairs.svg"))
                .texts.contains(QString::fromStdString(PairsTitle(kPairsDraws, 300000))));
}

// The golden data set's rho picture: the exact posterior of rho dashed over
// the kernel curve, its peak where the kernel curve's is, in every format
// the picture is written in; the other density pictures without it.
void PlotWriterTest::exactRhoOverTheKernelCurve()
{
    QTemporaryDir folder;
    std::optional<DensityPicture> picture;
    std::optional<DensityOverlay> overlay;
    const PlotWriter writer = [&](const PlotRequest& request, const Posterior& posterior,
                                  std::span<const ChainRun> others) {
        const DensityCurve curve =
            DrawDensity(nullptr, posterior, Param::Rho, *DefaultBandwidth(posterior, Param::Rho));
        const PlotFrame frame = MakePlotFrame(request.width, request.height);
        picture = LayoutDensityPicture(request.width, request.height, curve,
                                       "Mod(rho) = ", MeasureWith(PictureFont(TextFontPixels(frame))));
        const RhoPosterior exact = ExactRhoPosterior(request.data->n(), Summarise(*request.data).r);
        overlay = LayoutDensityOverlay(*picture, curve, exact.rho, exact.density, PictureWords::English(),
                                       MeasurePictureText());
        return WritePlots(request, posterior, others);
    };
    std::ostringstream out, err;
    const int status =
        RunBatch({"--plots", folder.filePath("plots").toStdString(), "--size", "640x480",
                  KESTRANE_TEST_DATA "/correlated.txt", folder.filePath("report.txt").toStdString()},
                 out, err, writer);
    QVERIFY2(status == kBatchDone, err.str().c_str());
    QVERIFY(picture && overlay);

    // One piece, under the frame top, whose peak is within 1% of the
    // frame's width and 3% of its height of the kernel curve's.
    QCOMPARE(overlay->exact.size(), std::size_t{1});
    const PixelPoint kernelPeak = Peak(picture->curve);
    const PixelPoint exactPeak = Peak(overlay->exact.front());
    const PixelRect& frame = picture->frameRect;
    QVERIFY2(std::abs(exactPeak.x - kernelPeak.x) <= frame.width / 100 &&
                 std::abs(exactPeak.y - kernelPeak.y) <= 3 * frame.height / 100,
             qPrintable(QString("exact peak (%1, %2), kernel peak (%3, %4)")
                            .arg(exactPeak.x)
                            .arg(exactPeak.y)
                            .arg(kernelPeak.x)
                            .arg(kernelPeak.y)));
    QVERIFY(overlay->legendPixels > 0);

    const QString plots = folder.filePath("plots/");
    const QImage png(plots + "rho.png");
    QVERIFY(VermillionPixels(png) > frame.width / 2);
    QVERIFY(IsVermillion(png.pixel(exactPeak.x, exactPeak.y)) ||
            IsVermillion(png.pixel(exactPeak.x, exactPeak.y - 1)));
    QVERIFY(QImage(plots + "rho.bmp").convertToFormat(QImage::Format_RGB32) ==
            png.convertToFormat(QImage::Format_RGB32));
    const QByteArray svg = ReadFileBytes(plots + "rho.svg");
    QVERIFY(svg.contains("stroke=\"#d55e00\"") && svg.contains("stroke-dasharray"));
    const SvgContent rho = ReadSvg(plots + "rho.svg");
    QVERIFY2(rho.texts.contains(QString::fromStdString(PictureWords::English().kernelCurve)) &&
                 rho.texts.contains(QString::fromStdString(PictureWords::English().exactCurve)),
             qPrintable(rho.texts.join(" | ")));
    // The kernel curve, the dashed curve and the two legend samples.
    QCOMPARE(rho.polylines, QList<int>({kGridIntervals + 1, 2, 2, 2, kGridIntervals + 1, 2, 2}));
    for (Param p : {Param::Mu1, Param::Mu2, Param::Sgm1, Param::Sgm2}) {
        const QString name = QString::fromStdString(std::string(LongName(p)));
        QVERIFY2(VermillionPixels(QImage(plots + name + ".png")) == 0, qPrintable(name));
        QVERIFY2(!ReadFileBytes(plots + name + ".svg").contains("#d55e00"), qPrintable(name));
    }
}

void PlotWriterTest::dataPictureNamesTheTablesColumns_data()
{
    QTest::addColumn<bool>("table");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("table with a header")
        << true << QByteArray("height,weight") << QStringList{"height", "weight"};
    QTest::newRow("marker file") << false << QByteArray() << QStringList{"x", "y"};
    // What XML cannot hold is shown as its bytes, and the SVG stays whole.
    QTest::newRow("vertical tab and form feed")
        << true << QByteArray("a\vb,c\fd") << QStringList{"a\\x0Bb", "c\\x0Cd"};
    QTest::newRow("U+FFFE and escape") << true
                                       << QByteArray("c\xEF\xBF\xBE"
                                                     "d,\x1b[1mw")
                                       << QStringList{"c\\xEF\\xBF\\xBEd", "\\x1B[1mw"};
}

// The whole batch run, so that the names travel from the table's header.
void PlotWriterTest::dataPictureNamesTheTablesColumns()
{
    QFETCH(bool, table);
    QFETCH(QByteArray, header);
    QFETCH(QStringList, names);
    QTemporaryDir folder;
    const QString data = table ? WriteTable(folder, header) : QString(KESTRANE_EXAMPLE);
    std::ostringstream out, err;
    const int status = RunBatch({"--plots", folder.filePath("plots").toStdString(), "--size", "400x300",
                                 data.toStdString(), folder.filePath("report.txt").toStdString()},
                                out, err, AllChains);
    QVERIFY2(status == kBatchDone, err.str().c_str());
    const SvgContent svg = ReadSvg(folder.filePath("plots/data.svg"));
    QVERIFY(svg.wellFormed);
    QVERIFY(ReadFileBytes(folder.filePath("plots/data.svg")).trimmed().endsWith("</svg>"));
    for (const QString& name : names)
        QVERIFY2(svg.texts.contains(name), qPrintable(svg.texts.join(" | ")));
    QCOMPARE(QImage(folder.filePath("plots/data.png")).size(), QSize(400, 300));
}

void PlotWriterTest::unwritableFolderIsReported()
{
    QTemporaryDir folder;
    const QString gone = folder.filePath("gone");
    const Written written = WritePlots({gone.toStdString(), 320, 240}, posterior_);
    QVERIFY(!written);
    const std::string problem = Problem(written);
    QVERIFY2(problem.rfind("The picture \"" + gone.toStdString() + "/mu1.bmp\" cannot be written: ", 0) == 0,
             problem.c_str());
}

void PlotWriterTest::pictureThroughALink_data()
{
    QTest::addColumn<QString>("linkTo");   // what mu1.png links to
    QTest::addColumn<QString>("target");   // the file that gets the picture, or none
    QTest::addColumn<QString>("problem");  // the end of the message, or none
    QTest::newRow("a file in another folder") << "../shared/mu1.png"
                                              << "shared/mu1.png"
                                              << "";
    QTest::newRow("a file yet to be made") << "../shared/new.png"
                                           << "shared/new.png"
                                           << "";
    QTest::newRow("a full device") << "/dev/full"
                                   << ""
                                   << "/p/mu1.png\" cannot be written: No space left on device.";
}

// A picture whose name is a link replaces the link's target and keeps the
// link; a device is written in place, and its failure names the cause.
void PlotWriterTest::pictureThroughALink()
{
    QFETCH(QString, linkTo);
    QFETCH(QString, target);
    QFETCH(QString, problem);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath("p") && QDir(folder.path()).mkpath("shared"));
    QFile old(folder.filePath("shared/mu1.png"));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older picture") > 0);
    old.close();
    QVERIFY(QFile::link(linkTo, folder.filePath("p/mu1.png")));
    const Written plotted = WritePlots({folder.filePath("p").toStdString(), 320, 240}, posterior_);
    const std::string said = Problem(plotted);
    QCOMPARE(plotted.has_value(), problem.isEmpty());
    QVERIFY2(QString::fromStdString(said).endsWith(problem), said.c_str());
    QCOMPARE(QFileInfo(folder.filePath("p/mu1.png")).symLinkTarget(),
             linkTo.startsWith('/') ? linkTo : QFileInfo(folder.filePath("p/" + linkTo)).absoluteFilePath());
    if (!target.isEmpty())
        QCOMPARE(QImage(folder.filePath(target)).size(), QSize(320, 240));
    const QStringList hidden =
        QDir(folder.filePath("p")).entryList(QStringList{".*"}, QDir::Files | QDir::Hidden);
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(' ')));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InstallToolkit();
    PlotWriterTest test;
    return QTest::qExec(&test, argc, argv);
}

// The tables of the Bayes factor pictures for WriteWithData's four pairs
// against tests/diagnostics/make-rho-reference.py (mpmath at 20 digits):
// the robustness table's narrowest width (0.01) and width 1, and the
// sequential table after 3 and 4 pairs under the uniform prior, to 1e-6
// relative.
void PlotWriterTest::bayesFactorTablesAgreeWithAnIndependentIntegral()
{
    QTemporaryDir folder;
    const Written all = WriteWithData(folder, posterior_, 320, 240);
    QVERIFY2(all, Problem(all).c_str());
    const auto rows = [&](const char* name) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::ReadOnly);
        std::vector<std::vector<double>> table;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            std::vector<double>& row = table.emplace_back();
            for (const QByteArray& field : lines[i].split(','))
                row.push_back(field.toDouble());
        }
        return std::make_pair(lines.front(), table);
    };
    const auto [robustHeader, robust] = rows("rho-bf-robustness.csv");
    QCOMPARE(robustHeader, QByteArray("width,bf10,bf_plus0,bf_minus0"));
    QVERIFY(robust.size() >= 100);
    const double kNarrowest[] = {0.0074664847442862765, 0.092142513285679845, -0.08504845700819725};
    // log BF10 of the four pairs under the uniform prior.
    constexpr double kFourPairs = 1.3355649841188923;
    QCOMPARE(robust.front()[0], 0.01);
    for (std::size_t k = 0; k < 3; ++k)
        QVERIFY2(std::fabs(robust.front()[k + 1] / std::exp(kNarrowest[k]) - 1) < 1e-6,
                 qPrintable(QString::number(robust.front()[k + 1], 'g', 17)));
    const auto unit = std::find_if(robust.begin(), robust.end(), [](const auto& row) { return row[0] == 1; });
    QVERIFY(unit != robust.end());
    QVERIFY(std::fabs((*unit)[1] / std::exp(kFourPairs) - 1) < 1e-6);

    const auto [sequentialHeader, sequential] = rows("rho-bf-sequential.csv");
    QCOMPARE(sequentialHeader, QByteArray("pairs,bf10"));
    QCOMPARE(sequential.size(), std::size_t{2});
    QCOMPARE(sequential[0][0], 3.0);
    QCOMPARE(sequential[1][0], 4.0);
    QVERIFY(std::fabs(sequential[0][1] / std::exp(0.34075323466387556) - 1) < 1e-6);
    QVERIFY(std::fabs(sequential[1][1] / std::exp(kFourPairs) - 1) < 1e-6);
}

#include "PlotWriter_test.moc"
