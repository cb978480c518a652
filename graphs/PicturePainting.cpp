#include "graphs/PicturePainting.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPen>
#include <QPolygon>
#include <QString>
#include <QSvgGenerator>

#include <algorithm>

#include "toolkit/Toolkit.h"

namespace Kestrane {

namespace {

constexpr int kFramePen = 3;  // frame and ticks
constexpr int kCurvePen = 5;
constexpr int kTracePen = 1;

QString ToQString(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

void PaintPolyline(QPainter& painter, const std::vector<PixelPoint>& points, int penWidth)
{
    QPolygon line;
    line.reserve(static_cast<qsizetype>(points.size()));
    for (const PixelPoint& p : points)
        line << QPoint(p.x, p.y);
    QPen pen(Qt::black, penWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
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

    PaintPolyline(painter, picture.curve, kCurvePen);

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

void PaintTracePicture(QPainter& painter, const TracePicture& picture)
{
    const QFont font = PictureFont(picture.fontPixels);
    PaintFrameThenSmooth(painter, picture.frameRect);
    PaintPolyline(painter, picture.trace, kTracePen);
    painter.setPen(Qt::black);
    DrawText(painter, font, picture.title);
    for (const TextPlacement& label : picture.labels)
        DrawText(painter, font, label);
}

namespace {

enum class SvgOutcome { Written, NotBegun, NotEnded };

// The picture into `svg`, whose output is set.
SvgOutcome PaintSvg(QSvgGenerator& svg, QSize size, const QString& title, const Painting& paint)
{
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title);
    QPainter painter;
    if (!painter.begin(&svg))
        return SvgOutcome::NotBegun;
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    paint(painter);
    return painter.end() ? SvgOutcome::Written : SvgOutcome::NotEnded;
}

}  // namespace

bool WriteSvgPicture(const QString& path, QSize size, const QString& title, const Painting& paint,
                     QString* why)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    const SvgOutcome outcome = PaintSvg(svg, size, title, paint);
    if (outcome == SvgOutcome::NotBegun) {
        *why = "the file cannot be created";
        return false;
    }
    if (outcome == SvgOutcome::NotEnded || QFileInfo(path).size() == 0) {
        *why = "the file could not be written completely";
        return false;
    }
    return true;
}

bool WriteSvgPicture(QIODevice* device, QSize size, const QString& title, const Painting& paint)
{
    QSvgGenerator svg;
    svg.setOutputDevice(device);
    return PaintSvg(svg, size, title, paint) == SvgOutcome::Written;
}

}  // namespace Kestrane
