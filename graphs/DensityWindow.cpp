#include "graphs/DensityWindow.h"

#include <QAction>
#include <QFontMetricsF>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "cmmn/NumberFormat.h"
#include "graphs/PicturePainting.h"
#include "toolkit/Toolkit.h"

namespace Kestrane {

namespace {

const PerParam<GraphVariant> kVariants = {{{
    {Param::Mu1,
     "GraphMu1",
     "Mod(mu1) = ",
     kWideDesignCell,
     335,
     329,
     10.8,
     2,
     0,
     10.8,
     {6, 22, 86, 25},
     {6, 86, 86, 33},
     {6, 181, 86, 38},
     {6, 263, 86, 34}},
    {Param::Mu2,
     "GraphMu2",
     "Mod(mu2) = ",
     kDesignCell,
     396,
     388,
     11.25,
     0,
     0,
     11.25,
     {3, 27, 78, 22},
     {3, 96, 78, 26},
     {3, 184, 78, 27},
     {3, 268, 78, 26}},
    {Param::Sgm1,
     "GraphSgm1",
     "Mod(sgm1) = ",
     kDesignCell,
     284,
     297,
     12,
     2,
     0,
     11.25,
     {3, 19, 77, 22},
     {3, 82, 77, 27},
     {3, 162, 77, 26},
     {3, 244, 77, 27}},
    {Param::Sgm2,
     "GraphSgm2",
     "Mod(sgm2) = ",
     kDesignCell,
     284,
     261,
     12,
     0,
     0,
     11.25,
     {-1, 19, 75, 22},
     {-1, 72, 75, 29},
     {-1, 143, 75, 27},
     {-1, 223, 75, 26}},
    {Param::Rho,
     "GraphRho",
     "Mod(rho) = ",
     kDesignCell,
     284,
     261,
     12,
     1,
     -1,
     11.25,
     {4, 18, 75, 22},
     {4, 72, 75, 27},
     {4, 146, 75, 26},
     {4, 223, 75, 26}},
}}};

constexpr int kNoSpreadDecimals = 5;

// BMP first, the default. A name typed with one of the three extensions (in
// any case) is written in that format under that name; any other name takes
// the chosen entry's format and extension.
const char kSaveFilter[] = "Bitmap(*.bmp)|*.bmp|PNG(*.png)|*.png|SVG(*.svg)|*.svg";

struct SaveFormat {
    const char* extension;
    const char* writer;  // Qt's image format; none for SVG
};

const std::array<SaveFormat, 3> kSaveFormats = {{{"bmp", "bmp"}, {"png", "png"}, {"svg", nullptr}}};

void Place(QWidget& control, const LayoutScale& scale, const PixelRect& r)
{
    Kestrane::Place(control, scale, r.left, r.top, r.width, r.height);
}

QString ToQString(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

}  // namespace

const GraphVariant& VariantOf(Param p)
{
    return kVariants[p];
}

DensityWindow::DensityWindow(Param p, QWidget* parent) : QDialog(parent), variant_(VariantOf(p))
{
    InitializeComponent();
}

DensityWindow::~DensityWindow() = default;

void DensityWindow::InitializeComponent()
{
    const LayoutScale scale = ScaleFor(*this, variant_.designCell);

    label1 = new QLabel("kw =", this);
    label1->setObjectName("label1");
    label1->setFont(DesignFont(kUiGothic, variant_.labelPoints));
    PlaceAutoSize(*label1, scale, variant_.labelLeft, variant_.labelTop);

    textBox1 = new QLineEdit(this);
    textBox1->setObjectName("textBox1");
    textBox1->setFont(DesignFont(kUiGothic, variant_.boxPoints));
    Place(*textBox1, scale, variant_.textBox);

    buttonReDraw = new QPushButton("ReDraw", this);
    buttonReDraw->setObjectName("buttonReDraw");
    Place(*buttonReDraw, scale, variant_.reDraw);

    buttonSave = new QPushButton("Save", this);
    buttonSave->setObjectName("buttonSave");
    Place(*buttonSave, scale, variant_.save);

    buttonClose = new QPushButton("Close", this);
    buttonClose->setObjectName("buttonClose");
    Place(*buttonClose, scale, variant_.close);

    pictureBox1 = new PictureBox(this);
    pictureBox1->setObjectName("pictureBox1");

    saveFileDialog1 = new FileDialog(FileDialog::Mode::Save, this);
    saveFileDialog1->setObjectName("saveFileDialog1");

    setTabOrder(textBox1, buttonReDraw);
    setTabOrder(buttonReDraw, buttonSave);
    setTabOrder(buttonSave, buttonClose);

    // Enter in the width box must not press a default button and close.
    for (QPushButton* button : {buttonReDraw, buttonSave, buttonClose})
        button->setAutoDefault(false);

    setObjectName(variant_.name);
    setWindowTitle(variant_.name);
    resize(scale.X(variant_.clientWidth), scale.Y(variant_.clientHeight));

    connect(buttonReDraw, &QPushButton::clicked, this, &DensityWindow::buttonReDraw_Click);
    connect(buttonSave, &QPushButton::clicked, this, &DensityWindow::buttonSave_Click);
    connect(buttonClose, &QPushButton::clicked, this, &DensityWindow::buttonClose_Click);
}

void DensityWindow::Load()
{
    Graph_Load();
}

void DensityWindow::setVisible(bool visible)
{
    if (visible && !loaded_) {
        loaded_ = true;
        Load();
        if (openSummary) {
            auto* summary = new QAction(tr("Summary..."), this);
            summary->setObjectName("actionSummary");
            connect(summary, &QAction::triggered, this, [this] { openSummary(); });
            addAction(summary);
            setContextMenuPolicy(Qt::ActionsContextMenu);
        }
    }
    QDialog::setVisible(visible);
}

QRect DensityWindow::PictureRect(const QSize& client) const
{
    const int left = buttonReDraw->x() + buttonReDraw->width() + 1;
    return QRect(left, 0, client.width() - left, client.height());
}

QSize DensityWindow::MaximisedPictureSize() const
{
    return PictureRect(MaximisedClientSize(*this)).size();
}

void DensityWindow::Graph_Load()
{
    pictureBox1->setGeometry(PictureRect(SetMaximised(*this)));
    pw = pictureBox1->width();
    ph = pictureBox1->height();
    SetFrame(MakePlotFrame(pw, ph));

    const double range = DrawRange(*posterior_, variant_.param);
    textBox1->setText(ToQString(range > 0 ? DefaultBandwidthText(range) : cmmn::FormatFixed(range, 3)));
    DrawGraph();
}

void DensityWindow::SetFrame(const PlotFrame& frame)
{
    x0 = frame.x0;
    x1 = frame.x1;
    y0 = frame.y0;
    y1 = frame.y1;
}

int DensityWindow::xpos(double x) const
{
    return PlotFrame{x0, x1, y0, y1}.xpos(x);
}

int DensityWindow::ypos(double y) const
{
    return PlotFrame{x0, x1, y0, y1}.ypos(y);
}

std::optional<double> DensityWindow::ReadBandwidth(double range)
{
    const std::string text = textBox1->text().toStdString();
    const std::optional<double> h = cmmn::ParseNumber(text);
    const auto isBandwidth = [](std::optional<double> v) { return v && std::isfinite(*v) && *v > 0; };
    if (isBandwidth(h))
        return h;
    // An input method left on types the digits full-width.
    const std::string half = cmmn::HalfWidth(text);
    if (half != text && isBandwidth(cmmn::ParseNumber(half))) {
        ShowMessageBox(this, tr("kw = \"%1\" holds full-width characters. Type the bandwidth in half-width "
                                "characters, as %2, and press ReDraw.")
                                 .arg(ToQString(text), ToQString(half)));
        return std::nullopt;
    }
    ShowMessageBox(this, tr("kw = \"%1\" is not a bandwidth. Enter a number greater than zero, such as %2, "
                            "and press ReDraw.")
                             .arg(ToQString(text), ToQString(DefaultBandwidthText(range))));
    return std::nullopt;
}

QImage DensityWindow::ScreenBitmap() const
{
    const qreal ratio = devicePixelRatioF();
    if (!(ratio > 1))
        return BlankPicture(pw, ph);
    QImage image(static_cast<int>(std::ceil(pw * ratio)), static_cast<int>(std::ceil(ph * ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

void DensityWindow::PaintPicture(QPainter& painter) const
{
    if (picture_) {
        PaintDensityPicture(painter, *picture_);
    } else if (noSpread_) {
        painter.setPen(Qt::black);
        DrawText(painter, PictureFont(TextFontPixels(MakePlotFrame(pw, ph))), *noSpread_);
    }
}

QImage DensityWindow::SavedBitmap() const
{
    const QImage& shown = pictureBox1->Image();
    if (shown.devicePixelRatio() == 1)
        return shown;
    // Painted again at ratio 1 with the same calls, so the file holds the
    // bytes it holds on any screen.
    QImage image = BlankPicture(pw, ph);
    QPainter painter(&image);
    PaintPicture(painter);
    painter.end();
    return image;
}

void DensityWindow::DrawNoSpread(double value)
{
    picture_.reset();
    const QFont font = PictureFont(TextFontPixels(MakePlotFrame(pw, ph)));
    const QString text = QString("All %1 draws of %2 equal %3: there is no spread to draw a density over.")
                             .arg(posterior_->Draws())
                             .arg(ToQString(std::string(ShortName(variant_.param))))
                             .arg(ToQString(cmmn::FormatFixed(value, kNoSpreadDecimals)));
    const QFontMetricsF metrics(font);
    noSpread_ = CentredText(pw, ph, text.toStdString(), metrics.horizontalAdvance(text),
                            static_cast<int>(metrics.height()));
    QImage image = ScreenBitmap();
    QPainter painter(&image);
    PaintPicture(painter);
    painter.end();
    pictureBox1->SetImage(image);
}

void DensityWindow::DrawGraph()
{
    const double range = DrawRange(*posterior_, variant_.param);
    if (!(range > 0)) {
        DrawNoSpread(posterior_->Sorted(variant_.param)[0]);
        return;
    }
    const std::optional<double> h = ReadBandwidth(range);
    if (!h)
        return;

    // The frame first, shown before the long kernel computation.
    const PlotFrame frame = MakePlotFrame(pw, ph);
    SetFrame(frame);
    QImage image = ScreenBitmap();
    {
        QPainter painter(&image);
        PaintFrame(painter, FrameRect(frame));
    }
    pictureBox1->SetImage(std::move(image));
    repaint();

    const DensityCurve curve = DrawDensity(fout, *posterior_, variant_.param, *h);
    const DensityPicture picture = LayoutDensityPicture(pw, ph, curve, variant_.titlePrefix,
                                                        MeasureWith(PictureFont(TextFontPixels(frame))));
    // The frame's bitmap, white again, is the finished picture's ground: a
    // second bitmap of the window's size would cost its pages once more.
    picture_ = picture;
    noSpread_.reset();
    QImage finished = pictureBox1->TakeImage();
    finished.fill(Qt::white);
    {
        QPainter painter(&finished);
        PaintPicture(painter);
    }
    pictureBox1->SetImage(std::move(finished));
}

void DensityWindow::buttonReDraw_Click()
{
    DrawGraph();
}

void DensityWindow::buttonSave_Click()
{
    saveFileDialog1->FileName.clear();
    saveFileDialog1->Filter = kSaveFilter;
    if (!saveFileDialog1->ShowDialog(this))
        return;
    const int entry =
        std::clamp(saveFileDialog1->FilterIndex - 1, 0, static_cast<int>(kSaveFormats.size()) - 1);
    QString file = saveFileDialog1->FileName;
    const auto typed = std::find_if(kSaveFormats.begin(), kSaveFormats.end(), [&file](const SaveFormat& f) {
        return file.endsWith(QString(".") + f.extension, Qt::CaseInsensitive);
    });
    const SaveFormat& format =
        typed != kSaveFormats.end() ? *typed : kSaveFormats[static_cast<std::size_t>(entry)];
    if (typed == kSaveFormats.end())
        file += QString(".") + format.extension;
    if (const auto saved = SavePicture(file, format.writer))
        ShowMessageBox(this, file + " was saved.");
    else
        ShowMessageBox(this, tr("%1 could not be saved: %2.").arg(file, saved.error()));
}

cmmn::Expected<void, QString> DensityWindow::SavePicture(const QString& file, const char* writerFormat) const
{
    const QImage image = SavedBitmap();
    if (writerFormat != nullptr) {
        QImageWriter writer(file, writerFormat);
        if (writer.write(image))
            return {};
        return writer.errorString();
    }
    // The drawing itself where there is one, so that texts and the curve
    // stay scalable; otherwise the bitmap as it shows.
    if (picture_)
        return WriteSvgPicture(file, image.size(), QString::fromStdString(picture_->title.text),
                               [this](QPainter& painter) { PaintDensityPicture(painter, *picture_); });
    return WriteSvgPicture(file, image.size(), windowTitle(),
                           [&image](QPainter& painter) { painter.drawImage(0, 0, image); });
}

void DensityWindow::buttonClose_Click()
{
    close();
}

}  // namespace Kestrane
