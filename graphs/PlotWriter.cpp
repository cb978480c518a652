#include "graphs/PlotWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/Density.h"
#include "analysis/Posterior.h"
#include "cmmn/Elementary.h"
#include "cmmn/MessageForm.h"
#include "cmmn/Param.h"
#include "cmmn/Workers.h"
#include "diagnostics/RhoBayesFactorSeries.h"
#include "diagnostics/RhoPosterior.h"
#include "graphs/DensityWindows.h"
#include "graphs/PicturePainting.h"
#include "input/DataReader.h"
#include "input/DataSet.h"
#include "pictures/BayesFactorGeometry.h"
#include "pictures/DataGeometry.h"
#include "pictures/DensityOverlay.h"
#include "pictures/FigureGeometry.h"
#include "pictures/ForestGeometry.h"
#include "pictures/OverviewGeometry.h"
#include "pictures/PairsGeometry.h"
#include "pictures/PlotServices.h"
#include "pictures/TraceGeometry.h"
#include "summary/RunSummary.h"
#include "toolkit/Toolkit.h"

namespace Kestrane {

namespace {

QString PathIn(const PlotRequest& request, std::string_view name, const char* extension)
{
    return QDir(QString::fromStdString(request.folder))
        .filePath(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + "." + extension);
}

using Written = cmmn::Expected<void, std::string>;

// Where the pictures go and what they are written with: the request's
// folder and the program's services, with the pictures' words in the
// user's language.
struct Destination {
    const PlotRequest& request;
    const PlotServices& services;
    PictureWords words;
};

Written Failed(const Destination& to, const QString& path, const QString& why)
{
    return cmmn::FillEscaped(
        to.services.translated(
            "kestrane-batch",
            KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The picture \"%1\" cannot be written: %2.")),
        {QFileInfo(path).absoluteFilePath().toStdString(), why.toStdString()});
}

// The encoded picture in place of `path`, as the draws file is put in
// place: written beside it, renamed over it only when whole; a failure
// gives the system's reason.
Written PutInPlace(const Destination& to, const QString& path, const QByteArray& bytes)
{
    const auto put =
        to.services.putInPlace(QFile::encodeName(path).toStdString(),
                               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!put)
        return Failed(to, path, QString::fromStdString(put.error()));
    return {};
}

Written WriteImage(const Destination& to, const QImage& image, const QString& path, const char* format)
{
    // A picture too large for the memory left has no pixels.
    if (image.isNull())
        return Failed(to, path, QString::fromStdString(to.services.systemErrorText(ENOMEM)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return Failed(to, path, writer.errorString());
    return PutInPlace(to, path, bytes);
}

QImage PaintImage(QSize size, const Painting& paint)
{
    QImage image = BlankPicture(size.width(), size.height());
    {
        QPainter painter(&image);
        paint(painter);
    }
    return image;
}

Written WriteSvg(const Destination& to, QSize size, const QString& title, const QString& path,
                 const Painting& paint)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!WriteSvgPicture(&buffer, size, title, paint))
        return Failed(to, path, QString::fromStdString(to.services.systemErrorText(ENOMEM)));
    return PutInPlace(to, path, bytes);
}

Written WritePdf(const Destination& to, QSize size, int dpi, const QString& title, const QString& path,
                 const Painting& paint)
{
    const std::optional<QByteArray> bytes = PdfPicture(size, dpi, title, paint);
    if (!bytes)
        return Failed(to, path, QString::fromStdString(to.services.systemErrorText(ENOMEM)));
    return PutInPlace(to, path, *bytes);
}

// A picture's vector forms: SVG, then PDF, both named `name`.
Written WriteSvgPdf(const Destination& to, std::string_view name, QSize size, const QString& title,
                    const Painting& paint)
{
    const QString svg = PathIn(to.request, name, "svg");
    if (auto written = WriteSvg(to, size, title, svg, paint); !written)
        return written;
    return WritePdf(to, size, kScreenDpi, title, PathIn(to.request, name, "pdf"), paint);
}

// The first of several writes that fails, each written only when all before
// it were.
template <class... Writes>
Written InTurn(Writes&&... writes)
{
    Written result;
    ((result = result ? writes() : result), ...);
    return result;
}

// The picture size of p's density window as it opens maximised.
QSize WindowPictureSize(Param p)
{
    return MakeDensityWindow(p)->MaximisedPictureSize();
}

DensityPicture DensityLayout(const DensityCurve& curve, Param p, QSize size)
{
    const int pw = size.width();
    const int ph = size.height();
    return LayoutDensityPicture(pw, ph, curve, VariantOf(p).titlePrefix,
                                MeasureWith(PictureFont(TextFontPixels(MakePlotFrame(pw, ph)))));
}

// Every chain's draws, the report's first: the posterior's chain order,
// then the other chains'.
using EveryChain = std::vector<const ChainDraws*>;

EveryChain ChainsOf(const Posterior& posterior, std::span<const ChainRun> others)
{
    EveryChain chains{&posterior.Chains()};
    for (const ChainRun& other : others)
        chains.push_back(&other.draws);
    return chains;
}

// The exact posterior of rho over the rho picture's kernel curve, where the
// request carries one.
std::optional<DensityOverlay> RhoOverlay(const PlotRequest& request, Param p, const DensityCurve& curve,
                                         const DensityPicture& picture, const TextMeasure& measure,
                                         const PictureWords& words)
{
    if (p != Param::Rho || request.exactRho == nullptr)
        return std::nullopt;
    return LayoutDensityOverlay(picture, curve, request.exactRho->rho, request.exactRho->density, words,
                                measure);
}

TracePicture TraceLayout(const EveryChain& chains, Param p, QSize size, const TextMeasure& measure,
                         const PictureWords& words)
{
    TraceChains draws;
    for (const ChainDraws* chain : chains)
        draws.push_back(&(*chain)[p]);
    return LayoutTracePicture(size.width(), size.height(), draws, LongName(p), measure,
                              cmmn::UserNumberLocale(), words);
}

// A picture of our own as PNG, SVG and PDF, as the traces are:
// the PNG painted, the vector forms drawn.
Written WritePngSvgPdf(const Destination& to, std::string_view name, QSize size, const Chart& chart,
                       const std::string& title)
{
    const Painting paint = [&chart](QPainter& painter) { PaintChart(painter, chart); };
    return InTurn(
        [&] { return WriteImage(to, PaintImage(size, paint), PathIn(to.request, name, "png"), "png"); },
        [&] { return WriteSvgPdf(to, name, size, QString::fromStdString(title), paint); });
}

// A trace as PNG, SVG and PDF, the file names `name`-trace.
Written WriteTrace(const Destination& to, std::string_view name, QSize size, const TracePicture& trace)
{
    return WritePngSvgPdf(to, std::string(name) + "-trace", size, trace.chart, trace.title);
}

// The traces of mu1-mu2 and sigma1/sigma2, each draw's as the summary's rows
// take them, at the size of the first parameter's picture; one at a time, so
// that only one quantity's draws of every chain are held.
Written WriteDerivedTraces(const Destination& to, const PerParam<QSize>& sizes, const EveryChain& chains,
                           const TextMeasure& measure)
{
    const struct {
        const char* file;
        Param a, b;
        bool ratio;
    } derived[] = {{"mu1-mu2", Param::Mu1, Param::Mu2, false},
                   {"sigma1-sigma2", Param::Sgm1, Param::Sgm2, true}};
    // The first two derived rows; d_z has no trace of its own.
    for (std::size_t q = 0; q < std::size(derived); ++q) {
        const auto& [file, a, b, ratio] = derived[q];
        std::vector<std::vector<double>> draws(chains.size());
        TraceChains of;
        for (std::size_t c = 0; c < chains.size(); ++c) {
            const std::vector<double>&x = (*chains[c])[a], &y = (*chains[c])[b];
            draws[c].resize(x.size());
            for (std::size_t i = 0; i < x.size(); ++i)
                draws[c][i] = ratio ? x[i] / y[i] : x[i] - y[i];
            of.push_back(&draws[c]);
        }
        const QSize size = sizes[a];
        const TracePicture trace = LayoutTracePicture(size.width(), size.height(), of, kDerivedNames[q],
                                                      measure, cmmn::UserNumberLocale(), to.words);
        if (auto written = WriteTrace(to, file, size, trace); !written)
            return written;
    }
    return {};
}

struct ParamPictures {
    Param param;
    std::optional<DensityCurve> curve;  // none for draws without spread
    QSize size;
};

// A picture as BMP, PNG, SVG and PDF, as the density pictures are.
Written WriteBmpPngSvg(const Destination& to, std::string_view name, QSize size, const Painting& paint,
                       const std::string& title)
{
    const QImage image = PaintImage(size, paint);
    return InTurn([&] { return WriteImage(to, image, PathIn(to.request, name, "bmp"), "bmp"); },
                  [&] { return WriteImage(to, image, PathIn(to.request, name, "png"), "png"); },
                  [&] { return WriteSvgPdf(to, name, size, QString::fromStdString(title), paint); });
}

Written WriteBmpPngSvg(const Destination& to, std::string_view name, QSize size, const Chart& chart,
                       const std::string& title)
{
    return WriteBmpPngSvg(
        to, name, size, [&chart](QPainter& painter) { PaintChart(painter, chart); }, title);
}

// A number of a Bayes factor table in shortest round-trip form with a full
// stop; "Inf" beyond a double's range and "NaN" where there is none, as R
// and pandas read them.
std::string TableNumber(double v)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Inf" : "-Inf";
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// A picture as PNG and SVG and its table as CSV, each put in place once
// whole.
Written WritePngSvgCsv(const Destination& to, std::string_view name, QSize size, const FramedPicture& picture,
                       const std::string& table)
{
    const Painting paint = [&picture](QPainter& painter) { PaintChart(painter, picture.chart); };
    return InTurn(
        [&] { return WriteImage(to, PaintImage(size, paint), PathIn(to.request, name, "png"), "png"); },
        [&] { return WriteSvgPdf(to, name, size, QString::fromStdString(picture.title), paint); },
        [&] { return PutInPlace(to, PathIn(to.request, name, "csv"), QByteArray::fromStdString(table)); });
}

// BF10 against the width of the prior of rho, with BF+0 and BF-0 in the
// table; and BF10 as the pairs accumulate, under the run's prior. Exact
// one-dimensional integrals, shared out to the workers.
Written WriteBayesFactors(const Destination& to, QSize size, const TextMeasure& measure)
{
    const DataSet& data = *to.request.data;
    const long long n = data.n();
    const auto pairAt = [&data](long long i) {
        const double* row = data.row(static_cast<int>(i));
        return std::pair{row[0], row[1]};
    };
    // The counts of the sequence end at n, so its last correlation is that
    // of every pair.
    const std::vector<long long> counts = SequentialCounts(n);
    const std::vector<double> prefixR = PrefixCorrelations(counts, pairAt);
    const double r = prefixR.empty() ? std::nan("") : prefixR.back();
    if (!(std::fabs(r) < 1))
        return {};
    const cmmn::RhoPrior& prior = to.request.rhoPrior;
    const unsigned workers = cmmn::Workers();

    const std::vector<RobustnessPoint> points = BayesFactorRobustness(n, r, prior.width, workers);
    std::string robustness = "width,bf10,bf_plus0,bf_minus0\n";
    std::vector<double> widths, logs;
    for (const RobustnessPoint& p : points) {
        robustness += TableNumber(p.width) + ',' + TableNumber(cmmn::exp(p.log10)) + ',' +
                      TableNumber(cmmn::exp(p.logPlus0)) + ',' + TableNumber(cmmn::exp(p.logMinus0)) + '\n';
        widths.push_back(p.width);
        logs.push_back(p.log10);
    }
    const BayesFactorPicture robust =
        LayoutRobustnessPicture(size.width(), size.height(), widths, logs, prior.width,
                                WidestEvidenceWidth(points), measure, cmmn::UserNumberLocale(), to.words);
    if (auto written = WritePngSvgCsv(to, "rho-bf-robustness", size, robust, robustness); !written)
        return written;

    const std::vector<double> sequence = BayesFactorSequence(counts, prefixR, prior, workers);
    std::string sequential = "pairs,bf10\n";
    std::vector<double> pairs;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        sequential += std::to_string(counts[i]) + ',' + TableNumber(cmmn::exp(sequence[i])) + '\n';
        pairs.push_back(static_cast<double>(counts[i]));
    }
    const BayesFactorPicture grown = LayoutSequentialPicture(size.width(), size.height(), pairs, sequence,
                                                             measure, cmmn::UserNumberLocale(), to.words);
    return WritePngSvgCsv(to, "rho-bf-sequential", size, grown, sequential);
}

// Densities in the top row, traces under them, in chain order.
Written WriteOverview(const Destination& to, const std::vector<ParamPictures>& params,
                      const EveryChain& chains, const TextMeasure& measure)
{
    const auto [cellWidth, cellHeight] =
        OverviewCellSize(params.front().size.width(), params.front().size.height());
    const QSize cell(cellWidth, cellHeight);
    std::vector<std::optional<DensityPicture>> densities;
    std::vector<TracePicture> traces;
    for (const ParamPictures& pp : params) {
        densities.push_back(std::nullopt);
        if (pp.curve)
            densities.back() = LayoutDensityPanel(cellWidth, cellHeight, *pp.curve,
                                                  VariantOf(pp.param).titlePrefix, measure);
        traces.push_back(TraceLayout(chains, pp.param, cell, measure, to.words));
    }
    const QSize overview(cellWidth * static_cast<int>(params.size()), cellHeight * 2);
    const Painting paint = [&](QPainter& painter) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int left = cellWidth * static_cast<int>(i);
            painter.save();
            painter.translate(left, 0);
            if (densities[i])
                PaintDensityPicture(painter, *densities[i]);
            painter.restore();
            painter.save();
            painter.translate(left, cellHeight);
            PaintChart(painter, traces[i].chart);
            painter.restore();
        }
    };
    return InTurn(
        [&] {
            return WriteImage(to, PaintImage(overview, paint), PathIn(to.request, "overview", "png"), "png");
        },
        [&] {
            return WriteSvgPdf(to, "overview", overview, QString::fromStdString(to.words.overviewTitle),
                               paint);
        });
}

// The data with the posterior's ellipses, and the pairs of parameters.
Written WriteDataAndPairs(const Destination& to, const std::vector<ParamPictures>& params,
                          const EveryChain& chains, const TextMeasure& measure)
{
    const QSize size = params.front().size;
    if (to.request.data != nullptr) {
        const DataPicture data = LayoutDataPicture(size.width(), size.height(), *to.request.data,
                                                   *chains.front(), to.request.xName, to.request.yName,
                                                   measure, cmmn::UserNumberLocale(), to.words);
        if (auto written = WriteBmpPngSvg(to, "data", size, data.chart, data.title); !written)
            return written;
    }
    std::array<const DensityCurve*, kParamCount> curves{};
    std::array<std::string, kParamCount> names;
    // Named as the summary's rows are: each mean and standard deviation
    // with its measure, the table's column (x and y for a marker file).
    const std::string x = to.request.xName.empty() ? "x" : to.request.xName;
    const std::string y = to.request.yName.empty() ? "y" : to.request.yName;
    const PerParam<const std::string*> measures{{{&x, &y, &x, &y, nullptr}}};
    for (std::size_t i = 0; i < params.size(); ++i) {
        curves[i] = params[i].curve ? &*params[i].curve : nullptr;
        const std::string name(LongName(params[i].param));
        const std::string* of = measures[params[i].param];
        names[i] = of != nullptr ? cmmn::FillForm(to.words.figureAxis, {name, *of}) : name;
    }
    const auto [width, height] = PairsPictureSize(size.width(), size.height());
    const PairsPicture pairs =
        LayoutPairsPicture(width, height, chains, curves, names, measure, cmmn::UserNumberLocale(), to.words);
    return WriteBmpPngSvg(to, "pairs", QSize(width, height), pairs.chart,
                          pairs.title.empty() ? to.words.pairsTitle : pairs.title);
}

// The groups' lines of one forest plot, each from `figure`, in the order
// asked for, and the pooled lines after them.
template <class Figure>
std::vector<ForestLine> ForestLines(const std::vector<GroupOutcome>& groups, bool byEstimate,
                                    const Figure& figure, std::vector<ForestLine> pooled = {})
{
    std::vector<ForestLine> lines;
    for (const GroupOutcome& g : groups)
        if (!g.refused)
            lines.push_back(figure(g));
    lines.insert(lines.end(), pooled.begin(), pooled.end());
    return byEstimate ? ByEstimate(std::move(lines)) : lines;
}

Written WriteForests(const std::vector<GroupOutcome>& groups, const PooledRho& pooled,
                     const ForestRequest& forest, const PlotServices& services)
{
    const PlotRequest request(forest.folder, forest.width, forest.height);
    const Destination to{request, services, PictureWords::Translated([&services](const char* english) {
                             return services.translated(kPictureWordsContext, english);
                         })};
    const ForestWords words = ForestWords::Translated(
        [&services](const char* english) { return services.translated(kForestWordsContext, english); });
    const TextMeasure measure = MeasurePictureText();
    const QSize size = forest.width > 0 ? QSize(forest.width, forest.height) : WindowPictureSize(Param::Rho);
    // The pooled lines where any group was pooled.
    std::vector<ForestLine> pooledLines;
    if (!pooled.shrunken.empty()) {
        pooledLines.push_back(
            {words.common, 0, pooled.common.median, pooled.common.lower, pooled.common.upper, true});
        pooledLines.push_back(
            {words.random, 0, pooled.random.median, pooled.random.lower, pooled.random.upper, true});
    }
    const std::vector<ForestLine> rho = ForestLines(
        groups, forest.byEstimate,
        [](const GroupOutcome& g) {
            return ForestLine{g.name, g.n, g.exact.median, g.exact.lower, g.exact.upper, false};
        },
        pooledLines);
    const std::vector<ForestLine> difference =
        ForestLines(groups, forest.byEstimate, [](const GroupOutcome& g) {
            return ForestLine{g.name, g.n, g.differenceMedian, g.differenceLower, g.differenceUpper, false};
        });
    const ForestPicture rhoPicture =
        LayoutForestPicture(size.width(), size.height(), words.rhoTitle, "rho", rho, ForestDecimals(rho, 2),
                            std::array<double, 2>{-1, 1}, measure, cmmn::UserNumberLocale(), words);
    const ForestPicture differencePicture = LayoutForestPicture(
        size.width(), size.height(), words.differenceTitle, "mu1 - mu2", difference,
        ForestDecimals(difference, 1), std::nullopt, measure, cmmn::UserNumberLocale(), words);
    return InTurn(
        [&] {
            return WritePngSvgPdf(to, "forest", QSize(rhoPicture.width, rhoPicture.height), rhoPicture.chart,
                                  rhoPicture.title);
        },
        [&] {
            return WritePngSvgPdf(to, "forest-difference",
                                  QSize(differencePicture.width, differencePicture.height),
                                  differencePicture.chart, differencePicture.title);
        });
}

// `write` with the Qt application the painting needs, made when there is
// none (on the offscreen platform where QT_QPA_PLATFORM is unset and there
// is no display).
template <class Write>
Written InApplication(const Write& write)
{
    if (QCoreApplication::instance() != nullptr)
        return write();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "kestrane-batch";
    char* argv[] = {name, nullptr};
    // A widget application, since the picture size comes from a density
    // window's own layout; the desktop program's fonts.
    QApplication app(argc, argv);
    InstallToolkit();
    return write();
}

// A figure as PNG (its resolution recorded), SVG and PDF (a page of the
// figure's size at its resolution), the file names `name`-figure.
Written WriteFigure(const Destination& to, std::string_view name, const FigureRequest& figure,
                    const TextMeasure& measure)
{
    const QSize size(to.request.figureWidth, to.request.figureHeight);
    const FigurePicture picture =
        LayoutFigure(size.width(), size.height(), figure, measure, cmmn::UserNumberLocale());
    const Painting paint = [&picture](QPainter& painter) { PaintChart(painter, picture.chart); };
    const std::string file = std::string(name) + "-figure";
    const QString title = QString::fromStdString(figure.xTitle);
    return InTurn(
        [&] {
            QImage image = PaintImage(size, paint);
            // Pixels to the metre, as PNG records them.
            const int dots = static_cast<int>(std::lround(figure.dpi / 0.0254));
            image.setDotsPerMeterX(dots);
            image.setDotsPerMeterY(dots);
            return WriteImage(to, image, PathIn(to.request, file, "png"), "png");
        },
        [&] { return WriteSvg(to, size, title, PathIn(to.request, file, "svg"), paint); },
        [&] { return WritePdf(to, size, figure.dpi, title, PathIn(to.request, file, "pdf"), paint); });
}

// The element floor(n / 2) of n sorted draws, the report's median.
double MedianOf(const std::vector<double>& sorted)
{
    return sorted[sorted.size() / 2];
}

// A figure of every parameter and of mu1-mu2, sigma1/sigma2 and d_z (their draws
// as the summary's rows take them, of the report's chain), each curve the
// density windows' kernel at their default bandwidth; the axes named by the
// quantity and the table's columns.
Written WriteFigures(const Destination& to, const Posterior& posterior,
                     const std::vector<ParamPictures>& params, const TextMeasure& measure)
{
    const std::string x = to.request.xName.empty() ? "x" : to.request.xName;
    const std::string y = to.request.yName.empty() ? "y" : to.request.yName;
    const PictureWords& w = to.words;
    const auto base = [&](const std::string& symbol, const std::string& measures) {
        FigureRequest figure;
        figure.xTitle = cmmn::FillForm(w.figureAxis, {symbol, measures});
        figure.yTitle = w.figureDensity;
        figure.medianForm = w.figureMedian;
        figure.dpi = to.request.figureDpi;
        figure.kernelName = w.kernelCurve;
        figure.exactName = w.exactCurve;
        figure.priorName = w.priorCurve;
        return figure;
    };
    const PerParam<std::pair<const char*, const std::string*>> symbols{
        {{{"\u03bc1", &x}, {"\u03bc2", &y}, {"\u03c31", &x}, {"\u03c32", &y}, {"\u03c1", nullptr}}}};
    for (const ParamPictures& pp : params) {
        if (!pp.curve)
            continue;
        const auto& [symbol, measures] = symbols[pp.param];
        FigureRequest figure =
            base(symbol, measures != nullptr ? *measures : cmmn::FillForm(w.figureBothMeasures, {x, y}));
        figure.curve = &*pp.curve;
        figure.median = MedianOf(posterior.Sorted(pp.param));
        if (pp.param == Param::Rho && to.request.exactRho != nullptr) {
            figure.exactAt = &to.request.exactRho->rho;
            figure.exact = &to.request.exactRho->density;
            // The flat prior on (-1, 1).
            figure.prior = 0.5;
            figure.priorLo = -1;
            figure.priorHi = 1;
        }
        if (auto written = WriteFigure(to, LongName(pp.param), figure, measure); !written)
            return written;
    }
    // Each derived row's draw of one draw of the chain.
    enum class Row { Difference, Ratio, Effect };
    const struct {
        const char* file;
        const char* symbol;
        const char* between;
        Row row;
    } derived[kDerivedRows] = {{"mu1-mu2", "\u03bc1 \u2212 \u03bc2", " \u2212 ", Row::Difference},
                               {"sigma1-sigma2", "\u03c31 / \u03c32", " / ", Row::Ratio},
                               {"d_z", "d_z", " \u2212 ", Row::Effect}};
    const ChainDraws& d = posterior.Chains();
    for (const auto& [file, symbol, between, row] : derived) {
        std::vector<double> sorted(d[Param::Mu1].size());
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const double mu1 = d[Param::Mu1][i], mu2 = d[Param::Mu2][i];
            const double sgm1 = d[Param::Sgm1][i], sgm2 = d[Param::Sgm2][i];
            sorted[i] = row == Row::Difference ? mu1 - mu2
                        : row == Row::Ratio    ? sgm1 / sgm2
                                               : StandardisedEffect(mu1, mu2, sgm1, sgm2, d[Param::Rho][i]);
        }
        std::sort(sorted.begin(), sorted.end());
        const std::optional<double> h = DefaultBandwidthOf(sorted.back() - sorted.front());
        if (!h)
            continue;
        const DensityCurve curve = ComputeDensity(sorted.data(), static_cast<int>(sorted.size()), *h);
        FigureRequest figure = base(symbol, x + between + y);
        figure.curve = &curve;
        figure.median = MedianOf(sorted);
        figure.markZero = row != Row::Ratio;
        if (auto written = WriteFigure(to, file, figure, measure); !written)
            return written;
    }
    return {};
}

Written WriteAll(const PlotRequest& request, const Posterior& posterior, std::span<const ChainRun> others,
                 const PlotServices& services)
{
    const Destination to{request, services, PictureWords::Translated([&services](const char* english) {
                             return services.translated(kPictureWordsContext, english);
                         })};
    const TextMeasure measure = MeasurePictureText();
    const EveryChain chains = ChainsOf(posterior, others);
    std::vector<ParamPictures> params;
    for (Param p : kParams) {
        ParamPictures pictures{p, std::nullopt,
                               to.request.width > 0 ? QSize(to.request.width, to.request.height)
                                                    : WindowPictureSize(p)};
        if (const std::optional<double> h = DefaultBandwidth(posterior, p))
            pictures.curve = DrawDensity(nullptr, posterior, p, *h);
        params.push_back(std::move(pictures));
    }

    for (const ParamPictures& pp : params) {
        const std::string_view name = LongName(pp.param);
        if (pp.curve) {
            const DensityPicture picture = DensityLayout(*pp.curve, pp.param, pp.size);
            const std::optional<DensityOverlay> overlay =
                RhoOverlay(request, pp.param, *pp.curve, picture, measure, to.words);
            const Painting paint = [&picture, &overlay](QPainter& painter) {
                PaintDensityPicture(painter, picture);
                if (overlay)
                    PaintDensityOverlay(painter, *overlay);
            };
            if (auto written = WriteBmpPngSvg(to, name, pp.size, paint, picture.title.text); !written)
                return written;
        }
        if (auto written =
                WriteTrace(to, name, pp.size, TraceLayout(chains, pp.param, pp.size, measure, to.words));
            !written)
            return written;
    }
    PerParam<QSize> sizes;
    for (const ParamPictures& pp : params)
        sizes[pp.param] = pp.size;
    return InTurn([&] { return WriteDerivedTraces(to, sizes, chains, measure); },
                  [&] { return WriteOverview(to, params, chains, measure); },
                  [&] { return WriteDataAndPairs(to, params, chains, measure); },
                  [&] {
                      return request.data != nullptr ? WriteBayesFactors(to, sizes[Param::Rho], measure)
                                                     : Written{};
                  },
                  [&] { return WriteFigures(to, posterior, params, measure); });
}

}  // namespace

cmmn::Expected<void, std::string> WritePlots(const PlotRequest& request, const Posterior& posterior,
                                             std::span<const ChainRun> others, const PlotServices& services)
{
    return InApplication([&] { return WriteAll(request, posterior, others, services); });
}

cmmn::Expected<void, std::string> WriteForestPlots(const std::vector<GroupOutcome>& groups,
                                                   const PooledRho& pooled, const ForestRequest& request,
                                                   const PlotServices& services)
{
    return InApplication([&] { return WriteForests(groups, pooled, request, services); });
}

}  // namespace Kestrane
