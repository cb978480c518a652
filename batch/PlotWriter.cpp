#include "batch/PlotWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/DataReader.h"
#include "analysis/Density.h"
#include "batch/ReplacingFile.h"
#include "batch/RunSummary.h"
#include "cmmn/Param.h"
#include "cmmn/SystemError.h"
#include "diagnostics/RhoPosterior.h"
#include "graphs/DataGeometry.h"
#include "graphs/DensityOverlay.h"
#include "graphs/DensityWindows.h"
#include "graphs/OverviewGeometry.h"
#include "graphs/PairsGeometry.h"
#include "graphs/PicturePainting.h"
#include "graphs/TraceGeometry.h"
#include "platform/Translations.h"
#include "toolkit/Toolkit.h"

namespace Kestrane {

namespace {

QString PathIn(const PlotRequest& request, std::string_view name, const char* extension)
{
    return QDir(QString::fromStdString(request.folder))
        .filePath(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + "." + extension);
}

bool Failed(const QString& path, const QString& why, std::string* problem)
{
    *problem =
        TranslatedForm("kestrane-batch",
                       KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The picture \"%1\" cannot be written: %2."),
                       {QFileInfo(path).absoluteFilePath().toStdString(), why.toStdString()});
    return false;
}

// The encoded picture in place of `path`, as the draws file is put in
// place: written beside it, renamed over it only when whole; a failure
// gives the system's reason.
bool PutInPlace(const QString& path, const QByteArray& bytes, std::string* problem)
{
    ReplacingFile file;
    std::string why;
    if (!file.Open(QFile::encodeName(path).toStdString(), &why))
        return Failed(path, QString::fromStdString(why), problem);
    file.Stream().write(bytes.constData(), bytes.size());
    return file.Commit(&why) || Failed(path, QString::fromStdString(why), problem);
}

bool WriteImage(const QImage& image, const QString& path, const char* format, std::string* problem)
{
    // A picture too large for the memory left has no pixels.
    if (image.isNull())
        return Failed(path, QString::fromStdString(cmmn::SystemErrorText(ENOMEM)), problem);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return Failed(path, writer.errorString(), problem);
    return PutInPlace(path, bytes, problem);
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

bool WriteSvg(QSize size, const QString& title, const QString& path, const Painting& paint,
              std::string* problem)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!WriteSvgPicture(&buffer, size, title, paint))
        return Failed(path, QString::fromStdString(cmmn::SystemErrorText(ENOMEM)), problem);
    return PutInPlace(path, bytes, problem);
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

// The words of our own pictures in the user's language.
const PictureWords& Words()
{
    static const PictureWords words = PictureWords::Translated(
        [](const char* english) { return Translated(kPictureWordsContext, english); });
    return words;
}

// The exact posterior of rho from the data's number of pairs and sample
// correlation, over the rho picture's kernel curve; none without data.
std::optional<DensityOverlay> RhoOverlay(const PlotRequest& request, Param p, const DensityCurve& curve,
                                         const DensityPicture& picture, const TextMeasure& measure)
{
    if (p != Param::Rho || request.data == nullptr || request.data->n() < kMinimumPairs)
        return std::nullopt;
    const double r = Summarise(*request.data).r;
    if (!(std::fabs(r) < 1))
        return std::nullopt;
    const RhoPosterior exact = ExactRhoPosterior(request.data->n(), r);
    return LayoutDensityOverlay(picture, curve, exact.rho, exact.density, Words(), measure);
}

TracePicture TraceLayout(std::span<const MainChains> chains, Param p, QSize size, const TextMeasure& measure)
{
    TraceChains draws;
    for (const MainChains& chain : chains)
        draws.push_back(&chain[static_cast<std::size_t>(p)]);
    return LayoutTracePicture(size.width(), size.height(), draws, LongName(p), measure,
                              cmmn::UserNumberLocale(), Words());
}

// A trace as PNG and SVG, the file names `name`-trace.
bool WriteTrace(const PlotRequest& request, std::string_view name, QSize size, const TracePicture& trace,
                std::string* problem)
{
    const Painting paint = [&trace](QPainter& painter) { PaintChart(painter, trace.chart); };
    const std::string traceName = std::string(name) + "-trace";
    return WriteImage(PaintImage(size, paint), PathIn(request, traceName, "png"), "png", problem) &&
           WriteSvg(size, QString::fromStdString(trace.title), PathIn(request, traceName, "svg"), paint,
                    problem);
}

// The traces of mu1-mu2 and sigma1/sigma2, each draw's as the summary's rows
// take them, at the size of the first parameter's picture; one at a time, so
// that only one quantity's draws of every chain are held.
bool WriteDerivedTraces(const PlotRequest& request, const std::array<QSize, 5>& sizes,
                        std::span<const MainChains> chains, const TextMeasure& measure, std::string* problem)
{
    const struct {
        const char* file;
        std::size_t a, b;
        bool ratio;
    } derived[kDerivedRows] = {{"mu1-mu2", 0, 1, false}, {"sigma1-sigma2", 2, 3, true}};
    for (std::size_t q = 0; q < kDerivedRows; ++q) {
        const auto& [file, a, b, ratio] = derived[q];
        std::vector<std::vector<double>> draws(chains.size());
        TraceChains of;
        for (std::size_t c = 0; c < chains.size(); ++c) {
            const std::vector<double>&x = chains[c][a], &y = chains[c][b];
            draws[c].resize(x.size());
            for (std::size_t i = 0; i < x.size(); ++i)
                draws[c][i] = ratio ? x[i] / y[i] : x[i] - y[i];
            of.push_back(&draws[c]);
        }
        const QSize size = sizes[a];
        const TracePicture trace = LayoutTracePicture(size.width(), size.height(), of, kDerivedNames[q],
                                                      measure, cmmn::UserNumberLocale(), Words());
        if (!WriteTrace(request, file, size, trace, problem))
            return false;
    }
    return true;
}

struct ParamPictures {
    Param param;
    std::optional<DensityCurve> curve;  // none for draws without spread
    QSize size;
};

// A picture of our own as BMP, PNG and SVG, like the density pictures.
bool WriteBmpPngSvg(const PlotRequest& request, std::string_view name, QSize size, const Chart& chart,
                    const std::string& title, std::string* problem)
{
    const Painting paint = [&chart](QPainter& painter) { PaintChart(painter, chart); };
    const QImage image = PaintImage(size, paint);
    return WriteImage(image, PathIn(request, name, "bmp"), "bmp", problem) &&
           WriteImage(image, PathIn(request, name, "png"), "png", problem) &&
           WriteSvg(size, QString::fromStdString(title), PathIn(request, name, "svg"), paint, problem);
}

// Densities in the top row, traces under them, in chain order.
bool WriteOverview(const PlotRequest& request, const std::vector<ParamPictures>& params,
                   std::span<const MainChains> chains, const TextMeasure& measure, std::string* problem)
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
        traces.push_back(TraceLayout(chains, pp.param, cell, measure));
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
    return WriteImage(PaintImage(overview, paint), PathIn(request, "overview", "png"), "png", problem) &&
           WriteSvg(overview, QString::fromStdString(Words().overviewTitle),
                    PathIn(request, "overview", "svg"), paint, problem);
}

// The data with the posterior's ellipses, and the pairs of parameters.
bool WriteDataAndPairs(const PlotRequest& request, const std::vector<ParamPictures>& params,
                       std::span<const MainChains> chains, const TextMeasure& measure, std::string* problem)
{
    const QSize size = params.front().size;
    if (request.data != nullptr) {
        const DataPicture data =
            LayoutDataPicture(size.width(), size.height(), *request.data, chains.front(), request.xName,
                              request.yName, measure, cmmn::UserNumberLocale(), Words());
        if (!WriteBmpPngSvg(request, "data", size, data.chart, data.title, problem))
            return false;
    }
    std::array<const DensityCurve*, 5> curves{};
    std::array<std::string, 5> names;
    for (std::size_t i = 0; i < params.size(); ++i) {
        curves[i] = params[i].curve ? &*params[i].curve : nullptr;
        names[i] = std::string(LongName(params[i].param));
    }
    const auto [width, height] = PairsPictureSize(size.width(), size.height());
    const PairsPicture pairs =
        LayoutPairsPicture(width, height, chains, curves, names, measure, cmmn::UserNumberLocale(), Words());
    return WriteBmpPngSvg(request, "pairs", QSize(width, height), pairs.chart,
                          pairs.title.empty() ? Words().pairsTitle : pairs.title, problem);
}

bool WriteAll(const PlotRequest& request, std::span<const MainChains> chains, std::string* problem)
{
    const TextMeasure measure = MeasurePictureText();
    std::vector<ParamPictures> params;
    for (Param p : kParams) {
        ParamPictures pictures{
            p, std::nullopt, request.width > 0 ? QSize(request.width, request.height) : WindowPictureSize(p)};
        if (const std::optional<double> h = DefaultBandwidth(p))
            pictures.curve = DrawDensity(nullptr, p, *h);
        params.push_back(std::move(pictures));
    }

    for (const ParamPictures& pp : params) {
        const std::string_view name = LongName(pp.param);
        if (pp.curve) {
            const DensityPicture picture = DensityLayout(*pp.curve, pp.param, pp.size);
            const std::optional<DensityOverlay> overlay =
                RhoOverlay(request, pp.param, *pp.curve, picture, measure);
            const Painting paint = [&picture, &overlay](QPainter& painter) {
                PaintDensityPicture(painter, picture);
                if (overlay)
                    PaintDensityOverlay(painter, *overlay);
            };
            const QImage image = PaintImage(pp.size, paint);
            if (!WriteImage(image, PathIn(request, name, "bmp"), "bmp", problem) ||
                !WriteImage(image, PathIn(request, name, "png"), "png", problem) ||
                !WriteSvg(pp.size, QString::fromStdString(picture.title.text), PathIn(request, name, "svg"),
                          paint, problem))
                return false;
        }
        if (!WriteTrace(request, name, pp.size, TraceLayout(chains, pp.param, pp.size, measure), problem))
            return false;
    }
    std::array<QSize, 5> sizes;
    for (std::size_t i = 0; i < params.size(); ++i)
        sizes[i] = params[i].size;
    return WriteDerivedTraces(request, sizes, chains, measure, problem) &&
           WriteOverview(request, params, chains, measure, problem) &&
           WriteDataAndPairs(request, params, chains, measure, problem);
}

}  // namespace

bool WritePlots(const PlotRequest& request, std::span<const MainChains> chains, std::string* problem)
{
    if (QCoreApplication::instance() != nullptr)
        return WriteAll(request, chains, problem);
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
    return WriteAll(request, chains, problem);
}

}  // namespace Kestrane
