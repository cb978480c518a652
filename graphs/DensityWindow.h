// The posterior density window of one parameter. Its five types GraphMu1
// ... GraphRho (graphs/DensityWindows.h) add only the name of their load
// handler; they differ in their row of the variants table (which sorted
// draws they read, the texts that name the parameter, their design-time
// layout). The window borrows the posterior whose draws it draws and the
// report writer `fout` from its opener, reads the one and only appends
// density blocks to the other.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "analysis/Density.h"
#include "analysis/Posterior.h"
#include "cmmn/Expected.h"
#include "cmmn/Param.h"
#include "pictures/DensityGeometry.h"
#include "report/LineSink.h"
#include "toolkit/LayoutScale.h"

class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;

namespace Kestrane {

class FileDialog;
class PictureBox;

// One density window type: places and sizes are design pixels for a font
// whose cell is designCell.
struct GraphVariant {
    Param param;
    const char* name;         // window title, also the window's object name
    const char* titlePrefix;  // "Mod(mu1) = ", the start of the picture's title
    CharCell designCell;
    int clientWidth, clientHeight;  // when not maximised
    double labelPoints;
    int labelLeft, labelTop;
    double boxPoints;
    PixelRect textBox, reDraw, save, close;
};

const GraphVariant& VariantOf(Param p);

class DensityWindow : public QDialog {
    Q_OBJECT

public:
    // The window of p, not shown yet; its load runs Graph_Load.
    explicit DensityWindow(Param p, QWidget* parent = nullptr);
    ~DensityWindow() override;

    // Draws with the bandwidth in textBox1 and appends the density block;
    // an entry that is not a finite positive number is refused with a
    // message box, and draws without spread are described in words; neither
    // appends a block.
    void DrawGraph();

    // Normalised plot coordinates to pixels of the picture, by the frame
    // x0 .. y1 (MakePlotFrame(pw, ph), set at load and by every drawing):
    // the mapping by which every drawing places its frame, curve, title and
    // ticks and sizes its text.
    int xpos(double x) const;
    int ypos(double y) const;

    // The picture size the load gives the window when it opens maximised.
    QSize MaximisedPictureSize() const;

protected:
    // Called once, before the window is first shown: Graph_Load, or the load
    // handler of the window type (GraphMu1_Load, ...), which runs it.
    virtual void Load();
    void Graph_Load();

    void setVisible(bool visible) override;

private:
    void InitializeComponent();
    void buttonReDraw_Click();
    void buttonSave_Click();
    void buttonClose_Click();

    std::optional<double> ReadBandwidth(double range);
    // The picture box's place in a client area: right of the buttons, full height.
    QRect PictureRect(const QSize& client) const;
    // The picture as a file in Qt's image format writerFormat, or as SVG
    // for none; the reason, in words for a message, when it cannot be
    // written.
    cmmn::Expected<void, QString> SavePicture(const QString& file, const char* writerFormat) const;
    void DrawNoSpread(double value);
    // A white bitmap of pw x ph at the screen's device pixel ratio, so that
    // the picture box shows curve and texts sharp on a high-density screen.
    QImage ScreenBitmap() const;
    // The finished picture, curve or no-spread text, in pw x ph pixels.
    void PaintPicture(QPainter& painter) const;
    // The picture at its own size, pw x ph pixels, as Save writes it
    // whatever the screen: the picture box's bitmap where that has ratio 1.
    QImage SavedBitmap() const;

    const GraphVariant& variant_;
    bool loaded_ = false;
    std::optional<DensityPicture> picture_;  // the layout the picture box shows, if a curve
    std::optional<TextPlacement> noSpread_;  // the text it shows instead, if no spread

    QLabel* label1 = nullptr;
    QLineEdit* textBox1 = nullptr;
    QPushButton* buttonReDraw = nullptr;
    QPushButton* buttonSave = nullptr;
    QPushButton* buttonClose = nullptr;
    PictureBox* pictureBox1 = nullptr;
    FileDialog* saveFileDialog1 = nullptr;

public:
    LineSink* fout = nullptr;  // borrowed; never flushed or closed here
    // Where set before the window is shown, its context menu offers
    // "Summary...", which calls it: the opener's summary window, modal over
    // this one. The window's buttons and texts stay as they are.
    std::function<void()> openSummary;
    int pw = 0, ph = 0;  // picture size, fixed at load

    // The posterior whose draws the window shows, borrowed: set by the
    // opener, with draws, before the window is shown.
    void SetPosterior(const Posterior& posterior) { posterior_ = &posterior; }

private:
    void SetFrame(const PlotFrame& frame);

    const Posterior* posterior_ = nullptr;

    double x0 = 0, x1 = 0;  // pixel x of the frame's left and right edges
    double y0 = 0, y1 = 0;  // pixel y of its bottom and top edges
};

}  // namespace Kestrane
