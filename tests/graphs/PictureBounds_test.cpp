// The batch tool's own pictures at the sizes --size allows, on posteriors of
// very different shape, laid out with the picture font's real metrics as
// --plots lays them out: every text and line inside the picture, no text
// over another, the trace's axes round and readable. Checked on the
// layouts' geometry, not on pixels.
#include <QApplication>
#include <QFontMetricsF>
#include <QRectF>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "analysis/Density.h"
#include "cmmn/MessageForm.h"
#include "cmmn/Param.h"
#include "graphs/DensityWindows.h"
#include "graphs/PicturePainting.h"
#include "pictures/BayesFactorGeometry.h"
#include "pictures/DataGeometry.h"
#include "pictures/FigureGeometry.h"
#include "pictures/ForestGeometry.h"
#include "pictures/OverviewGeometry.h"
#include "pictures/PairsGeometry.h"
#include "pictures/TraceGeometry.h"
#include "platform/Translations.h"
#include "toolkit/Toolkit.h"

using namespace Kestrane;

namespace {

constexpr std::size_t kDraws = 100000;
constexpr int kPairs = 40;

// A fixed stream of uniforms in (0, 1), the same on every machine.
class Uniforms {
public:
    double Next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
    }
    // About normal: the sum of twelve uniforms less six.
    double Normal()
    {
        double sum = -6;
        for (int i = 0; i < 12; ++i)
            sum += Next();
        return sum;
    }
    double Cauchy() { return std::tan(std::numbers::pi * (Next() - 0.5)); }

private:
    std::uint64_t state_ = 20240601;
};

struct Posterior {
    ParamChains chains;
    std::vector<double> pairs;  // x0, y0, x1, y1, ...
};

// Spread of a millionth around typical values: labels of many digits.
Posterior Narrow()
{
    Uniforms u;
    Posterior post;
    const double centre[] = {165.2881, 60.85, 7.74, 12.672, 0.78};
    const double spread[] = {2e-6, 2e-6, 1e-6, 1e-6, 1e-7};
    for (std::size_t p = 0; p < 5; ++p)
        for (std::size_t i = 0; i < kDraws; ++i)
            post.chains[kParams[p]].push_back(centre[p] + spread[p] * u.Normal());
    for (int i = 0; i < kPairs; ++i) {
        const double z = u.Normal();
        post.pairs.push_back(165.2881 + 7.74 * z);
        post.pairs.push_back(60.85 + 12.672 * (0.78 * z + 0.63 * u.Normal()));
    }
    return post;
}

// Values in the tens of thousands to millions, rho over nearly all of (-1, 1).
Posterior Wide()
{
    Uniforms u;
    Posterior post;
    for (std::size_t i = 0; i < kDraws; ++i) {
        post.chains[Param::Mu1].push_back(5e4 * u.Normal());
        post.chains[Param::Mu2].push_back(-3e6 + 1e6 * u.Normal());
        post.chains[Param::Sgm1].push_back(2e4 + 5e3 * std::abs(u.Normal()));
        post.chains[Param::Sgm2].push_back(1e5 + 3e4 * std::abs(u.Normal()));
        post.chains[Param::Rho].push_back(-0.98 + 1.96 * u.Next());
    }
    for (int i = 0; i < kPairs; ++i) {
        post.pairs.push_back(2e4 * u.Normal());
        post.pairs.push_back(-3e6 + 1e5 * u.Normal());
    }
    return post;
}

// Cauchy tails: a few draws thousands of spreads away.
Posterior HeavyTailed()
{
    Uniforms u;
    Posterior post;
    for (std::size_t i = 0; i < kDraws; ++i) {
        post.chains[Param::Mu1].push_back(165 + 2 * u.Cauchy());
        post.chains[Param::Mu2].push_back(60 + 3 * u.Cauchy());
        post.chains[Param::Sgm1].push_back(8 * (1 + 0.1 * std::abs(u.Cauchy())));
        post.chains[Param::Sgm2].push_back(12 * (1 + 0.1 * std::abs(u.Cauchy())));
        post.chains[Param::Rho].push_back(std::tanh(0.5 + 0.3 * u.Cauchy()));
    }
    for (int i = 0; i < kPairs; ++i) {
        const double x = 165 + 8 * u.Cauchy();
        post.pairs.push_back(x);
        post.pairs.push_back(0.5 * x - 22 + 5 * u.Cauchy());
    }
    return post;
}

struct Shape {
    const char* name;
    Posterior post;
    std::array<std::optional<DensityCurve>, 5> curves;
    // The report's chain and three more: the same draws in another order,
    // and one stretched to twice the spread about the first draw, so that
    // the axes span more than the report's chain.
    std::vector<ParamChains> chains;
};

std::vector<ParamChains> SeveralChains(const ParamChains& first)
{
    std::vector<ParamChains> chains{first, first, first, first};
    for (std::size_t p = 0; p < 5; ++p) {
        std::reverse(chains[1][kParams[p]].begin(), chains[1][kParams[p]].end());
        std::rotate(chains[2][kParams[p]].begin(), chains[2][kParams[p]].begin() + kDraws / 3,
                    chains[2][kParams[p]].end());
        for (double& v : chains[3][kParams[p]])
            v = first[kParams[p]].front() + 2 * (v - first[kParams[p]].front());
    }
    return chains;
}

// The window's curve over the sorted draws at its default bandwidth.
std::array<std::optional<DensityCurve>, 5> Curves(const ParamChains& chains)
{
    std::array<std::optional<DensityCurve>, 5> curves;
    for (std::size_t p = 0; p < 5; ++p) {
        std::vector<double> sorted = chains[kParams[p]];
        std::sort(sorted.begin(), sorted.end());
        const double range = sorted.back() - sorted.front();
        if (range > 0)
            curves[p] = ComputeDensity(sorted.data(), static_cast<int>(sorted.size()), range / 50);
    }
    return curves;
}

// Every posterior, or only the one KESTRANE_BOUNDS_SHAPE names: CTest runs
// one process a shape, side by side.
std::vector<Shape>& Shapes()
{
    static std::vector<Shape> shapes = [] {
        const QByteArray only = qgetenv("KESTRANE_BOUNDS_SHAPE");
        const auto wanted = [&only](const char* name) { return only.isEmpty() || only == name; };
        std::vector<Shape> s;
        if (wanted("narrow"))
            s.push_back({"narrow", Narrow(), {}, {}});
        if (wanted("wide"))
            s.push_back({"wide", Wide(), {}, {}});
        if (wanted("heavy_tailed"))
            s.push_back({"heavy_tailed", HeavyTailed(), {}, {}});
        for (Shape& shape : s) {
            shape.curves = Curves(shape.post.chains);
            shape.chains = SeveralChains(shape.post.chains);
        }
        return s;
    }();
    return shapes;
}

QString Describe(const BoxF& b)
{
    return QString("[%1, %2] x [%3, %4]").arg(b.left).arg(b.right).arg(b.top).arg(b.bottom);
}

// Where the glyphs of a text really ink, by the font's tight bounds.
BoxF GlyphBox(const std::string& text, int pixels, double left, double top, bool upward)
{
    const QFontMetricsF metrics(PictureFont(pixels));
    const QRectF ink = metrics.tightBoundingRect(QString::fromStdString(text));
    const double baseline = metrics.ascent();
    if (!upward)
        return {left + ink.left(), top + baseline + ink.top(), left + ink.right(),
                top + baseline + ink.bottom()};
    // Turned a quarter to the left about (left, top), the box's left bottom.
    return {left + baseline + ink.top(), top - ink.right(), left + baseline + ink.bottom(), top - ink.left()};
}

struct Fault {
    QString what;
    bool found = false;
    void Note(const QString& why)
    {
        if (!found)
            what = why;
        found = true;
    }
};

// Every item inside the picture, every text's layout box and glyphs too, and
// no text over another.
void CheckChart(const Chart& chart, int pw, int ph, Fault& fault)
{
    const BoxF picture{0, 0, static_cast<double>(pw), static_cast<double>(ph)};
    std::vector<ChartText> texts;
    for (const ChartItem& item : chart.items) {
        const BoxF box = InkBox(item);
        if (!picture.Contains(box))
            fault.Note("an item at " + Describe(box));
        if (const auto* t = std::get_if<ChartText>(&item)) {
            const BoxF glyphs = GlyphBox(t->text, t->pixels, t->at.x, t->at.y, t->upward);
            if (!picture.Contains(glyphs))
                fault.Note(QString::fromStdString("the glyphs of \"" + t->text + "\" at ") +
                           Describe(glyphs));
            texts.push_back(*t);
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].Box().Overlaps(texts[j].Box()))
                fault.Note(
                    QString::fromStdString("\"" + texts[i].text + "\" over \"" + texts[j].text + "\""));
}

// Values side by side on one line (the pairs' columns under the bottom row,
// each panel's and its neighbours') a quarter of an em apart at least, so
// that no two read as one number ("5010" for 50 and 10); turned values the
// same along the left edge.
void CheckValuesApart(const Chart& chart, Fault& fault)
{
    const std::vector<ChartText> texts = [&] {
        std::vector<ChartText> all;
        for (const ChartItem& item : chart.items)
            if (const auto* t = std::get_if<ChartText>(&item))
                all.push_back(*t);
        return all;
    }();
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const BoxF a = texts[i].Box(), b = texts[j].Box();
            const double room = texts[i].pixels / 4.0;
            const bool sameRow = a.top < b.bottom && b.top < a.bottom;
            const bool sameColumn = a.left < b.right && b.left < a.right;
            if ((sameRow && std::max(a.left - b.right, b.left - a.right) < room) ||
                (sameColumn && texts[i].upward && texts[j].upward &&
                 std::max(a.top - b.bottom, b.top - a.bottom) < room))
                fault.Note(
                    QString::fromStdString("\"" + texts[i].text + "\" meets \"" + texts[j].text + "\""));
        }
}

// The density picture's own pens: 3 for the frame and ticks, 5 for the curve.
void CheckDensityPanel(const DensityPicture& panel, int pw, int ph, const TextMeasure& measure, Fault& fault)
{
    const BoxF picture{0, 0, static_cast<double>(pw), static_cast<double>(ph)};
    const PixelRect& f = panel.frameRect;
    if (!picture.Contains({f.left - 1.5, f.top - 1.5, f.left + f.width + 1.5, f.top + f.height + 1.5}))
        fault.Note("the density frame");
    for (const PixelPoint& p : panel.curve)
        if (!picture.Contains({p.x - 2.5, p.y - 2.5, p.x + 2.5, p.y + 2.5}))
            fault.Note("the density curve");
    std::vector<TextPlacement> texts{panel.title};
    for (const TickMark& tick : panel.ticks) {
        if (!picture.Contains({tick.from.x - 1.5, static_cast<double>(tick.from.y), tick.to.x + 1.5,
                               static_cast<double>(tick.to.y)}))
            fault.Note("a density tick");
        if (!tick.label.text.empty())
            texts.push_back(tick.label);
    }
    std::vector<BoxF> boxes;
    for (const TextPlacement& t : texts) {
        const TextExtent e = measure(t.text, panel.fontPixels);
        const BoxF box{t.left, static_cast<double>(t.top), t.left + e.width, t.top + e.height()};
        if (!picture.Contains(box) ||
            !picture.Contains(GlyphBox(t.text, panel.fontPixels, t.left, t.top, false)))
            fault.Note(QString::fromStdString("the density text \"" + t.text + "\" at ") + Describe(box));
        for (const BoxF& other : boxes)
            if (other.Overlaps(box))
                fault.Note(QString::fromStdString("the density text \"" + t.text + "\" over another"));
        boxes.push_back(box);
    }
}

// Round ticks a reader can use: two at least on each axis, multiples of the
// step, whole iterations; the axes' titles; the envelope where the draws are
// dense; legible text from the smallest size.
void CheckTrace(const TracePicture& trace, std::string_view name, const PictureWords& words, Fault& fault)
{
    for (const AxisTicks* ticks : {&trace.x, &trace.y}) {
        if (ticks->values.size() < 2)
            fault.Note("fewer than two ticks");
        for (double v : ticks->values)
            if (std::abs(v / ticks->step - std::round(v / ticks->step)) > 1e-6)
                fault.Note(QString("a tick at %1 off the step %2").arg(v).arg(ticks->step));
    }
    for (double v : trace.x.values)
        if (v != std::round(v))
            fault.Note(QString("an iteration tick at %1").arg(v));
    bool iteration = false, parameter = false;
    std::size_t lineColumns = 0;
    for (const ChartItem& item : trace.chart.items) {
        if (const auto* t = std::get_if<ChartText>(&item)) {
            iteration |= t->text == words.iteration && !t->upward;
            parameter |= t->text == name && t->upward;
        }
        if (const auto* l = std::get_if<ChartLine>(&item); l && lineColumns == 0)
            lineColumns = l->points.size();
    }
    if (!iteration || !parameter)
        fault.Note("an axis without its title");
    const double columns = std::ceil(trace.frame.right) - std::floor(trace.frame.left);
    if (kDraws > 2 * trace.frame.width() && (!trace.envelope || static_cast<double>(lineColumns) > columns))
        fault.Note("no envelope for a dense run");
}

}  // namespace

class PictureBoundsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Shapes(); }
    void everyPartInside_data();
    void everyPartInside();
};

// The pictures' words in English and, from the program's catalogue, in
// Japanese, whose texts run wider.
const PictureWords& WordsIn(bool japanese)
{
    static const PictureWords english = PictureWords::English();
    static const PictureWords translated = [] {
        const QByteArray saved = qgetenv("LC_ALL");
        qputenv("LC_ALL", "ja_JP.UTF-8");
        LoadProgramCatalogue();
        if (saved.isNull())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", saved);
        return PictureWords::Translated(
            [](const char* form) { return Translated(kPictureWordsContext, form); });
    }();
    return japanese ? translated : english;
}

// Each parameter's figure and those of mu1-mu2 and sigma1/sigma2 (here over
// mu1's and sigma1's curves, under their longer titles), the rho figure with
// an exact curve and the prior, at a journal's 300 pixels to the inch.
void CheckFigures(const Shape& s, int pw, int ph, const PictureWords& w, const TextMeasure& measure,
                  Fault& fault)
{
    const std::string x = w.figureAxis == "%1 (%2)" ? "anxiety score" : "\u4e0d\u5b89\u5f97\u70b9";
    const std::string y = w.figureAxis == "%1 (%2)" ? "depression score" : "\u6291\u3046\u3064\u5f97\u70b9";
    const struct {
        std::size_t p;
        std::string symbol, measures;
        bool rho, zero;
    } figures[] = {{0, "\u03bc1", x, false, false},
                   {1, "\u03bc2", y, false, false},
                   {2, "\u03c31", x, false, false},
                   {3, "\u03c32", y, false, false},
                   {4, "\u03c1", cmmn::FillForm(w.figureBothMeasures, {x, y}), true, false},
                   {0, "\u03bc1 \u2212 \u03bc2", x + " \u2212 " + y, false, true},
                   {2, "\u03c31 / \u03c32", x + " / " + y, false, false}};
    for (const auto& f : figures) {
        if (!s.curves[f.p])
            continue;
        const DensityCurve& curve = *s.curves[f.p];
        std::vector<double> at;
        for (std::size_t i = 0; i < curve.grid.size(); ++i)
            at.push_back(curve.lo + static_cast<double>(i) * curve.range / kGridIntervals);
        FigureRequest r;
        r.curve = &curve;
        r.median = curve.mode;
        r.xTitle = cmmn::FillForm(w.figureAxis, {f.symbol, f.measures});
        r.yTitle = w.figureDensity;
        r.medianForm = w.figureMedian;
        r.markZero = f.zero;
        if (f.rho) {
            r.exactAt = &at;
            r.exact = &curve.grid;
            r.prior = 0.5;
            r.priorLo = -1;
            r.priorHi = 1;
            r.kernelName = w.kernelCurve;
            r.exactName = w.exactCurve;
            r.priorName = w.priorCurve;
        }
        const FigurePicture figure = LayoutFigure(pw, ph, r, measure);
        Fault one;
        CheckChart(figure.chart, pw, ph, one);
        if (one.found)
            fault.Note(QString::fromStdString(r.xTitle + ": ") + one.what);
    }
}

void PictureBoundsTest::everyPartInside_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("pw");
    QTest::addColumn<int>("ph");
    QTest::addColumn<int>("chains");
    QTest::addColumn<bool>("japanese");
    const QSize window = MakeDensityWindow(Param::Mu1)->MaximisedPictureSize();
    const struct {
        const char* name;
        QSize size;
    } sizes[] = {
        {"smallest", {100, 100}},
        {"narrow_tall", {100, 2000}},
        {"wide_low", {2000, 100}},
        {"default", window},
        {"large", {4000, 3000}},
        {"largest", {32767, 32767}},
        // 8.5 x 6 cm at 300 pixels to the inch, the figures' default.
        {"journal_column", {1004, 709}},
    };
    for (int s = 0; s < static_cast<int>(Shapes().size()); ++s)
        for (const auto& size : sizes)
            for (int chains : {1, 4})
                for (bool japanese : {false, true})
                    QTest::addRow("%s %s %d chain(s) %s", Shapes()[s].name, size.name, chains,
                                  japanese ? "ja" : "en")
                        << s << size.size.width() << size.size.height() << chains << japanese;
}

void PictureBoundsTest::everyPartInside()
{
    QFETCH(int, shape);
    QFETCH(int, pw);
    QFETCH(int, ph);
    QFETCH(int, chains);
    QFETCH(bool, japanese);
    const PictureWords& words = WordsIn(japanese);
    const Shape& s = Shapes()[static_cast<std::size_t>(shape)];
    const std::span<const ParamChains> drawn(s.chains.data(), static_cast<std::size_t>(chains));
    std::vector<const ParamChains*> drawnChains;
    for (const ParamChains& chain : drawn)
        drawnChains.push_back(&chain);
    const auto traceChains = [&](std::size_t p) {
        TraceChains of;
        for (const ParamChains& chain : drawn)
            of.push_back(&chain[kParams[p]]);
        return of;
    };
    const TextMeasure measure = MeasurePictureText();
    const bool smallest = pw == 100 && ph == 100;

    // The five parameters' traces, and those of the derived quantities with
    // their longer names over mu1's and sigma1's draws.
    std::vector<std::pair<std::string, std::size_t>> traces;
    for (Param p : kParams)
        traces.emplace_back(LongName(p), static_cast<std::size_t>(p));
    traces.emplace_back("mu1-mu2", 0);
    traces.emplace_back("sigma1/sigma2", 2);
    for (const auto& [name, p] : traces) {
        const TracePicture trace =
            LayoutTracePicture(pw, ph, traceChains(p), name, measure, cmmn::UserNumberLocale(), words);
        Fault fault;
        CheckChart(trace.chart, pw, ph, fault);
        CheckTrace(trace, name, words, fault);
        if (smallest && trace.pixels < kLegiblePixels - 2)
            fault.Note(QString("text of %1 pixels").arg(trace.pixels));
        // A picture 100 pixels wide has no room for a legend beside the traces.
        if (chains > 1 && pw > 100 && trace.legendEntries != static_cast<std::size_t>(chains))
            fault.Note(QString("%1 of %2 chains in the legend").arg(trace.legendEntries).arg(chains));
        if (chains > 1 && trace.legendEntries > 0 && !trace.frame.Contains(trace.legend))
            fault.Note("the legend at " + Describe(trace.legend));
        QVERIFY2(!fault.found, qPrintable(QString::fromStdString(name + "-trace: ") + fault.what));
    }

    const DataSet data(s.post.pairs);
    const DataPicture dataPicture =
        LayoutDataPicture(pw, ph, data, s.post.chains, japanese ? "\u8eab\u9577" : "height",
                          japanese ? "\u4f53\u91cd" : "weight", measure, cmmn::UserNumberLocale(), words);
    Fault dataFault;
    CheckChart(dataPicture.chart, pw, ph, dataFault);
    if (dataPicture.x.values.size() < 2 || dataPicture.y.values.size() < 2)
        dataFault.Note("fewer than two ticks");
    QVERIFY2(!dataFault.found, qPrintable("data: " + dataFault.what));

    // The Bayes factor pictures over series of the shape's kind: factors
    // a billionth apart (labels of many digits), up to e^(10^7), and with
    // points that have no figure.
    std::vector<double> widths, robustLogs, counts, sequenceLogs;
    for (int i = 0; i < 120; ++i) {
        widths.push_back(0.01 * std::pow(200.0, i / 119.0));
        counts.push_back(i < 100 ? 3 + i : 103 + (i - 99) * 99000);
        const double t = i / 119.0;
        const double value = shape == 0 ? 2 + 1e-9 * t : shape == 1 ? 1e7 * t * t : 30 * std::sin(9 * t);
        robustLogs.push_back(shape == 2 && i % 17 == 5 ? std::nan("") : value);
        sequenceLogs.push_back(shape == 2 && i % 13 == 7 ? std::nan("") : value);
    }
    const BayesFactorPicture robust =
        LayoutRobustnessPicture(pw, ph, widths, robustLogs, widths[40], widths[80], measure);
    const BayesFactorPicture grown = LayoutSequentialPicture(pw, ph, counts, sequenceLogs, measure);
    for (const auto& [name, picture] :
         {std::pair{"rho-bf-robustness", &robust}, std::pair{"rho-bf-sequential", &grown}}) {
        Fault fault;
        CheckChart(picture->chart, pw, ph, fault);
        if (picture->x.values.size() < 2 || picture->y.values.size() < 2)
            fault.Note("fewer than two ticks");
        QVERIFY2(!fault.found, qPrintable(QString(name) + ": " + fault.what));
    }

    std::array<const DensityCurve*, 5> curves{};
    std::array<std::string, 5> names;
    // Named with the measures as --plots names them.
    const std::string x = japanese ? "\u8eab\u9577" : "height", y = japanese ? "\u4f53\u91cd" : "weight";
    for (std::size_t p = 0; p < 5; ++p) {
        curves[p] = s.curves[p] ? &*s.curves[p] : nullptr;
        const std::string name(LongName(kParams[p]));
        names[p] = p == 4 ? name : cmmn::FillForm(words.figureAxis, {name, p % 2 == 0 ? x : y});
    }
    const auto [pairsWidth, pairsHeight] = PairsPictureSize(pw, ph);
    const PairsPicture pairs = LayoutPairsPicture(pairsWidth, pairsHeight, drawnChains, curves, names,
                                                  measure, cmmn::UserNumberLocale(), words);
    Fault pairsFault;
    CheckChart(pairs.chart, pairsWidth, pairsHeight, pairsFault);
    CheckValuesApart(pairs.chart, pairsFault);
    if (pairs.thinned != kPairsDraws)
        pairsFault.Note("not thinned to the draws shown");
    QVERIFY2(!pairsFault.found, qPrintable("pairs: " + pairsFault.what));

    Fault figureFault;
    CheckFigures(s, pw, ph, words, measure, figureFault);
    QVERIFY2(!figureFault.found, qPrintable("figure " + figureFault.what));

    // The overview's cells: each trace and density picture inside its own.
    const auto [cellWidth, cellHeight] = OverviewCellSize(pw, ph);
    for (Param p : kParams) {
        const std::size_t i = static_cast<std::size_t>(p);
        Fault fault;
        CheckChart(LayoutTracePicture(cellWidth, cellHeight, traceChains(i), names[i], measure).chart,
                   cellWidth, cellHeight, fault);
        if (s.curves[i])
            CheckDensityPanel(
                LayoutDensityPanel(cellWidth, cellHeight, *s.curves[i], VariantOf(p).titlePrefix, measure),
                cellWidth, cellHeight, measure, fault);
        QVERIFY2(!fault.found,
                 qPrintable(QString::fromStdString("overview cell of " + names[i] + ": ") + fault.what));
    }

    // The forest plots: each chain's draws of mu1 one group's line, names in
    // Japanese and long, and a rho forest with its pooled lines, at the
    // size asked for or as much larger as their names and lines need.
    if (chains == 1) {
        const char* siteNames[] = {"東京大学", "Leiden",
                                   "a site whose name is longer than the smallest picture is wide", "a"};
        std::vector<ForestLine> difference, rho;
        for (std::size_t c = 0; c < s.chains.size(); ++c) {
            std::vector<double> draws = s.chains[c][Param::Mu1];
            std::sort(draws.begin(), draws.end());
            const auto at = [&draws](double p) {
                return draws[static_cast<std::size_t>(p * static_cast<double>(draws.size() - 1))];
            };
            const char* name = siteNames[c % std::size(siteNames)];
            difference.push_back(
                {name, 30 + static_cast<long long>(c), at(0.5), at(0.025), at(0.975), false});
            rho.push_back({name, 1000000, 0.1 * static_cast<double>(c) - 0.2, -0.999, 0.9999, false});
        }
        rho.push_back({"common rho", 0, 0.05, -0.1, 0.2, true});
        rho.push_back({"random effects rho", 0, 0.04, -0.3, 0.5, true});
        for (const auto& [lines, limits] :
             {std::pair{difference, std::optional<std::array<double, 2>>()},
              std::pair{rho, std::optional<std::array<double, 2>>(std::array<double, 2>{-1, 1})}}) {
            const ForestPicture forest =
                LayoutForestPicture(pw, ph, "forest", "x", lines, ForestDecimals(lines, 2), limits, measure);
            Fault fault;
            CheckChart(forest.chart, forest.width, forest.height, fault);
            if (forest.width < pw || forest.width > kForestMostSide || forest.height > kForestMostSide)
                fault.Note(QString("a forest plot of %1 x %2").arg(forest.width).arg(forest.height));
            QVERIFY2(!fault.found, qPrintable("forest: " + fault.what));
        }
    }
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InstallToolkit();
    PictureBoundsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PictureBounds_test.moc"
