// The painting of the density pictures and of the batch tool's own pictures
// with QPainter, shared by the density windows and kestrane-batch --plots,
// so that a window's bitmap and a written picture come from literally the
// same calls. Each function walks a layout of plain pixel numbers
// (pictures/DensityGeometry, pictures/ChartGeometry) onto any paint device: a
// bitmap or an SVG file.
#pragma once

#include <QFont>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cmmn/Expected.h"
#include "pictures/ChartGeometry.h"
#include "pictures/DensityGeometry.h"
#include "pictures/DensityOverlay.h"

namespace Kestrane {

// The picture's text font at an em size in pixels.
QFont PictureFont(int pixels);

// Opens the picture font and paints a little antialiased text and line into
// a scratch bitmap, so that the first picture a window draws does not wait
// for the font's files and caches. Changes no picture.
void WarmPicturePainting();

// Width of a text in `font`, for the layouts.
TextWidth MeasureWith(const QFont& font);

// Extent of a text in the picture font at any size, for the chart layouts.
TextMeasure MeasurePictureText();

// A pw x ph bitmap filled white, the ground of every picture.
QImage BlankPicture(int pw, int ph);

// The plot frame alone, as a window shows it during the kernel computation.
void PaintFrame(QPainter& painter, const PixelRect& frame);

// Onto a white ground: the frame, then with antialiasing the curve as one
// polyline, the title and the three ticks with their labels.
void PaintDensityPicture(QPainter& painter, const DensityPicture& picture);

// Over a painted density picture, antialiased: the exact curve, dashed in
// vermillion over the black kernel curve so that it shows where the two
// coincide, and the legend where it has one.
void PaintDensityOverlay(QPainter& painter, const DensityOverlay& overlay);

// Each item in order, antialiased but the frames.
void PaintChart(QPainter& painter, const Chart& chart);

// Left top corner of the text at the placement's point.
void DrawText(QPainter& painter, const QFont& font, const TextPlacement& text);

using Painting = std::function<void(QPainter&)>;

// An SVG file of `size` pixels on a white ground, painted by `paint`: text
// stays text and each polyline one element, so the picture scales. Each
// font is named with the family that draws it here and a generic family
// after it, and each text carries its length as measured here, so that a
// renderer with another font fits it into the same room. The reason, in
// words for a message, when the file cannot be written.
cmmn::Expected<void, QString> WriteSvgPicture(const QString& path, QSize size, const QString& title,
                                              const Painting& paint);
// The same SVG into an open device; false when the device refused it.
bool WriteSvgPicture(QIODevice* device, QSize size, const QString& title, const Painting& paint);

// Pixels to the inch of a picture drawn for the screen: a PDF page of its
// pixels at this resolution is the size a browser shows its SVG at.
inline constexpr int kScreenDpi = 96;

// A one-page PDF of `size` pixels at `dpi` pixels to the inch, painted by
// `paint` as it paints a bitmap: lines and curves as vector paths, each
// text as text in its font, embedded, so that a reader can search and copy
// it and the page scales in a paper. The page is size / dpi inches. No
// dates of the moment: the same picture gives the same bytes. Nothing when
// the painting could not be made.
std::optional<QByteArray> PdfPicture(QSize size, int dpi, const QString& title, const Painting& paint);

}  // namespace Kestrane
