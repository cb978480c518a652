#include "graphs/PicturePainting.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPen>
#include <QPolygon>
#include <QPolygonF>
#include <QString>
#include <QSvgGenerator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "toolkit/Toolkit.h"

namespace Kestrane {

namespace {

constexpr int kFramePen = 3;  // frame and ticks

QString ToQString(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// A document's title as its texts are held (PictureText): a name from a
// table's header may hold what XML cannot.
QString PictureTitle(const QString& title)
{
    return ToQString(PictureText(title.toStdString()));
}

QPen CurvePen(int penWidth)
{
    QPen pen(Qt::black, penWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Okabe and Ito's vermillion, told apart from black by readers with
// colour-blindness too; dashes of 4 and gaps of 3 pen widths.
QPen ExactCurvePen()
{
    QPen pen = CurvePen(kExactCurvePen);
    pen.setColor(QColor(0xD5, 0x5E, 0x00));
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({4, 3});
    return pen;
}

void PaintPolyline(QPainter& painter, const std::vector<PixelPoint>& points, const QPen& pen)
{
    QPolygon line;
    line.reserve(static_cast<qsizetype>(points.size()));
    for (const PixelPoint& p : points)
        line << QPoint(p.x, p.y);
    painter.setPen(pen);
    painter.drawPolyline(line);
}

// The frame without antialiasing, so that its 3-pixel lines stay sharp;
// everything after it is antialiased.
void PaintFrameThenSmooth(QPainter& painter, const PixelRect& frame)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintFrame(painter, frame);
    painter.setRenderHint(QPainter::Antialiasing);
}

}  // namespace

QFont PictureFont(int pixels)
{
    QFont font(QString::fromUtf8(kGothic));
    // A picture too small for any text still gets a valid font.
    font.setPixelSize(std::max(1, pixels));
    return font;
}

void WarmPicturePainting()
{
    QImage scratch(32, 32, QImage::Format_RGB32);
    QPainter painter(&scratch);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = PictureFont(12);
    painter.setFont(font);
    painter.drawText(QPointF(0, 12), QStringLiteral("mu1 0.5-E"));
    painter.drawLine(QPointF(0, 0), QPointF(31, 17));
    QFontMetricsF(font).horizontalAdvance(QStringLiteral("0"));
}

TextWidth MeasureWith(const QFont& font)
{
    return [metrics = QFontMetricsF(font)](const std::string& text) {
        return metrics.horizontalAdvance(ToQString(text));
    };
}

TextMeasure MeasurePictureText()
{
    // One metrics object per size: a layout measures many texts at each.
    auto metrics = std::make_shared<std::map<int, QFontMetricsF>>();
    return [metrics](const std::string& text, int pixels) {
        auto found = metrics->find(pixels);
        if (found == metrics->end())
            found = metrics->emplace(pixels, QFontMetricsF(PictureFont(pixels))).first;
        const QFontMetricsF& m = found->second;
        return TextExtent{m.horizontalAdvance(ToQString(text)), m.ascent(), m.descent()};
    };
}

QImage BlankPicture(int pw, int ph)
{
    QImage image(pw, ph, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void DrawText(QPainter& painter, const QFont& font, const TextPlacement& text)
{
    painter.setFont(font);
    painter.drawText(QPointF(text.left, text.top + QFontMetricsF(font).ascent()), ToQString(text.text));
}

void PaintFrame(QPainter& painter, const PixelRect& frame)
{
    QPen pen(Qt::black, kFramePen);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(frame.left, frame.top, frame.width, frame.height));
}

void PaintDensityPicture(QPainter& painter, const DensityPicture& picture)
{
    const QFont font = PictureFont(picture.fontPixels);
    PaintFrameThenSmooth(painter, picture.frameRect);

    PaintPolyline(painter, picture.curve, CurvePen(kDensityCurvePen));

    painter.setPen(Qt::black);
    DrawText(painter, font, picture.title);

    QPen tickPen(Qt::black, kFramePen);
    tickPen.setCapStyle(Qt::FlatCap);
    for (const TickMark& tick : picture.ticks) {
        painter.setPen(tickPen);
        painter.drawLine(QPoint(tick.from.x, tick.from.y), QPoint(tick.to.x, tick.to.y));
        painter.setPen(Qt::black);
        DrawText(painter, font, tick.label);
    }
}

void PaintDensityOverlay(QPainter& painter, const DensityOverlay& overlay)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen exactPen = ExactCurvePen();
    for (const std::vector<PixelPoint>& piece : overlay.exact)
        PaintPolyline(painter, piece, exactPen);
    if (overlay.legendPixels == 0)
        return;
    const QFont font = PictureFont(overlay.legendPixels);
    const struct {
        const OverlayLegendRow& row;
        QPen pen;
    } rows[] = {{overlay.kernelRow, CurvePen(kDensityCurvePen)}, {overlay.exactRow, exactPen}};
    for (const auto& [row, pen] : rows) {
        PaintPolyline(painter, {row.from, row.to}, pen);
        painter.setPen(Qt::black);
        DrawText(painter, font, row.label);
    }
}

namespace {

QColor InkColour(Ink ink)
{
    switch (ink) {
    case Ink::Black:
        return Qt::black;
    case Ink::Envelope:
        return {208, 208, 208};
    case Ink::Band:
        return {144, 144, 144};
    case Ink::Data:
        return {40, 40, 40};
    case Ink::Ellipse:
        return {0, 90, 181};
    case Ink::Faint:
        return {204, 222, 240};
    case Ink::Draws:
        return {0, 0, 0, 72};
    case Ink::Ground:
        return Qt::white;
    case Ink::Shade:
        return {200, 200, 200};
    case Ink::Prior:
        return {110, 110, 110};
    case Ink::Orange:
        return {0xE6, 0x9F, 0x00};
    case Ink::SkyBlue:
        return {0x56, 0xB4, 0xE9};
    case Ink::BluishGreen:
        return {0x00, 0x9E, 0x73};
    case Ink::Yellow:
        return {0xF0, 0xE4, 0x42};
    case Ink::Blue:
        return {0x00, 0x72, 0xB2};
    case Ink::Vermillion:
        return {0xD5, 0x5E, 0x00};
    case Ink::ReddishPurple:
        return {0xCC, 0x79, 0xA7};
    }
    return Qt::black;
}

QPolygonF ToPolygon(const std::vector<PointF>& points)
{
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const PointF& p : points)
        polygon << QPointF(p.x, p.y);
    return polygon;
}

struct ChartPainter {
    QPainter& painter;

    void operator()(const ChartFrame& f) const
    {
        QPen pen(Qt::black, f.pen);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(f.box.left, f.box.top, f.box.width(), f.box.height()));
    }
    void operator()(const ChartArea& a) const
    {
        painter.setPen(Qt::NoPen);
        painter.setBrush(InkColour(a.ink));
        painter.drawPolygon(ToPolygon(a.outline));
    }
    void operator()(const ChartLine& l) const
    {
        QPen pen(InkColour(l.ink), l.pen);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        if (l.dashed) {
            pen.setCapStyle(Qt::FlatCap);
            pen.setDashPattern({4, 3});
        }
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(ToPolygon(l.points));
    }
    void operator()(const ChartDots& d) const
    {
        painter.setPen(Qt::NoPen);
        painter.setBrush(InkColour(d.ink));
        for (const PointF& c : d.centres)
            painter.drawEllipse(QPointF(c.x, c.y), d.radius, d.radius);
    }
    void operator()(const ChartText& t) const
    {
        painter.setPen(Qt::black);
        painter.setFont(PictureFont(t.pixels));
        if (!t.upward) {
            painter.drawText(QPointF(t.at.x, t.at.y + t.extent.ascent), ToQString(t.text));
            return;
        }
        // Turned a quarter to the left about the box's left bottom corner.
        painter.save();
        painter.translate(t.at.x, t.at.y);
        painter.rotate(-90);
        painter.drawText(QPointF(0, t.extent.ascent), ToQString(t.text));
        painter.restore();
    }
};

// The families a renderer tries for `family`: the family itself, the one
// that draws it here where that differs (the installed Japanese font), and
// a generic family: monospace for the fixed-pitch picture font.
QString FamilyList(const QString& family)
{
    const QString drawn = QFontInfo(QFont(family)).family();
    QString list = "'" + family + "'";
    if (!drawn.isEmpty() && drawn != family)
        list += ", '" + drawn + "'";
    return list + (family == QString::fromUtf8(kGothic) ? ", monospace" : ", sans-serif");
}

// The text's advance in the font its element names, in pixels (the SVG
// generator writes a font's size in pixels).
double SvgTextLength(const QXmlStreamAttributes& attributes, const QString& text)
{
    QFont font(attributes.value("font-family").toString());
    font.setPixelSize(std::max(1, qRound(attributes.value("font-size").toDouble())));
    const int weight = attributes.value("font-weight").toInt();
    if (weight > 0)
        font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(attributes.value("font-style") == QLatin1String("italic"));
    return QFontMetricsF(font).horizontalAdvance(text);
}

// One text element of the generated document: its attributes, its text and
// where its advance ends, in the element's own units.
struct SvgText {
    QXmlStreamAttributes attributes;
    QString text;
    double end = 0;
};

// The generator writes a text of several scripts (kanji, kana, Latin) as one
// element per script, each starting where the one before it ends, on the
// same baseline and in the same font. An element continues `before` when it
// differs from it only by its x, which lies within a tenth of an em (a pixel
// at least) of before's end.
bool Continues(const SvgText& before, const QXmlStreamAttributes& attributes)
{
    if (attributes.size() != before.attributes.size())
        return false;
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        const QXmlStreamAttribute& a = attributes[i];
        const QXmlStreamAttribute& b = before.attributes[i];
        if (a.qualifiedName() != b.qualifiedName())
            return false;
        if (a.qualifiedName() != QLatin1String("x") && a.value() != b.value())
            return false;
    }
    const double tolerance = std::max(1.0, attributes.value("font-size").toDouble() / 10);
    return std::abs(attributes.value("x").toDouble() - before.end) <= tolerance;
}

// Copies an SVG document with its font families as lists that end in a
// generic family, each label's pieces joined into one text element, and
// with each text's measured length (textLength, the glyphs and spacing
// adjusted to it). Nothing when the generated document is not well formed
// XML, so that no picture is cut short.
std::optional<QByteArray> WithFontFallbacks(const QByteArray& svg)
{
    QXmlStreamReader in(svg);
    in.setNamespaceProcessing(false);
    QByteArray copy;
    QXmlStreamWriter out(&copy);
    QHash<QString, QString> lists;
    const auto writeAttributes = [&](const QXmlStreamAttributes& attributes) {
        for (const QXmlStreamAttribute& a : attributes) {
            const QString name = a.qualifiedName().toString();
            QString value = a.value().toString();
            if (name == QLatin1String("font-family")) {
                auto found = lists.find(value);
                if (found == lists.end())
                    found = lists.insert(value, FamilyList(value));
                value = *found;
            }
            out.writeAttribute(name, value);
        }
    };
    // A text element is held until the next token shows whether the label
    // goes on, with the white space the generator writes between elements.
    std::optional<SvgText> held;
    QString heldSpace;
    const auto flush = [&] {
        if (!held)
            return;
        out.writeStartElement("text");
        writeAttributes(held->attributes);
        out.writeAttribute("textLength", QString::number(SvgTextLength(held->attributes, held->text)));
        out.writeAttribute("lengthAdjust", "spacingAndGlyphs");
        out.writeCharacters(held->text);
        out.writeEndElement();
        if (!heldSpace.isEmpty())
            out.writeCharacters(heldSpace);
        held.reset();
        heldSpace.clear();
    };
    while (!in.atEnd()) {
        const QXmlStreamReader::TokenType token = in.readNext();
        if (token == QXmlStreamReader::StartElement && in.qualifiedName() == QLatin1String("text")) {
            const QXmlStreamAttributes attributes = in.attributes();
            const QString text = in.readElementText();
            const double end = attributes.value("x").toDouble() + SvgTextLength(attributes, text);
            if (held && Continues(*held, attributes)) {
                held->text += text;
                held->end = end;
                heldSpace.clear();
            } else {
                flush();
                held = SvgText{attributes, text, end};
            }
            continue;
        }
        if (held && token == QXmlStreamReader::Characters && in.isWhitespace()) {
            heldSpace += in.text();
            continue;
        }
        flush();
        switch (token) {
        case QXmlStreamReader::StartDocument:
            out.writeStartDocument(in.documentVersion().toString(), in.isStandaloneDocument());
            break;
        case QXmlStreamReader::EndDocument:
            out.writeEndDocument();
            break;
        case QXmlStreamReader::StartElement:
            out.writeStartElement(in.qualifiedName().toString());
            writeAttributes(in.attributes());
            break;
        case QXmlStreamReader::EndElement:
            out.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            out.writeCharacters(in.text().toString());
            break;
        case QXmlStreamReader::Comment:
            out.writeComment(in.text().toString());
            break;
        default:
            break;
        }
    }
    if (in.hasError() || out.hasError())
        return std::nullopt;
    return copy;
}

}  // namespace

void PaintChart(QPainter& painter, const Chart& chart)
{
    const ChartPainter paint{painter};
    for (const ChartItem& item : chart.items) {
        painter.setRenderHint(QPainter::Antialiasing, !std::holds_alternative<ChartFrame>(item));
        std::visit(paint, item);
    }
    painter.setRenderHint(QPainter::Antialiasing);
}

namespace {

enum class SvgOutcome { Written, NotBegun, NotEnded };

// The picture into `svg`, whose output is set.
SvgOutcome PaintSvg(QSvgGenerator& svg, QSize size, const QString& title, const Painting& paint)
{
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(PictureTitle(title));
    QPainter painter;
    if (!painter.begin(&svg))
        return SvgOutcome::NotBegun;
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    paint(painter);
    return painter.end() ? SvgOutcome::Written : SvgOutcome::NotEnded;
}

}  // namespace

namespace {

// The picture as an SVG document whose fonts name their fallbacks and whose
// texts carry their lengths; nothing when the painting could not be made.
std::optional<QByteArray> SvgDocument(QSize size, const QString& title, const Painting& paint)
{
    QBuffer generated;
    generated.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&generated);
    if (PaintSvg(svg, size, title, paint) != SvgOutcome::Written)
        return std::nullopt;
    return WithFontFallbacks(generated.data());
}

}  // namespace

cmmn::Expected<void, QString> WriteSvgPicture(const QString& path, QSize size, const QString& title,
                                              const Painting& paint)
{
    const std::optional<QByteArray> document = SvgDocument(size, title, paint);
    QFile file(path);
    if (!document || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString("the file cannot be created");
    if (file.write(*document) != document->size() || !file.flush() || QFileInfo(path).size() == 0)
        return QString("the file could not be written completely");
    return {};
}

bool WriteSvgPicture(QIODevice* device, QSize size, const QString& title, const Painting& paint)
{
    const std::optional<QByteArray> document = SvgDocument(size, title, paint);
    return document && device->write(*document) == document->size();
}

std::optional<QByteArray> PdfPicture(QSize size, int dpi, const QString& title, const Painting& paint)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(PictureTitle(title));
        pdf.setCreator(QStringLiteral("Kestrane"));
        pdf.setResolution(dpi);
        const QSizeF points(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi);
        pdf.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&pdf))
            return std::nullopt;
        // The page holds whole points: the picture is scaled onto it, a
        // fraction of a point at most each way.
        painter.scale(pdf.width() / static_cast<double>(size.width()),
                      pdf.height() / static_cast<double>(size.height()));
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        paint(painter);
        if (!painter.end())
            return std::nullopt;
    }
    // The writer dates the document to the second; the entry becomes white
    // space of its length, so that every offset in the file still holds.
    const QByteArray dated = "/CreationDate (";
    if (const qsizetype from = bytes.indexOf(dated); from >= 0) {
        const qsizetype to = bytes.indexOf(')', from);
        if (to > from)
            bytes.replace(from, to + 1 - from, QByteArray(to + 1 - from, ' '));
    }
    return bytes;
}

}  // namespace Kestrane
