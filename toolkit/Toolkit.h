// The thin layer between the windows and Qt: the window toolkit's pieces the
// windows are written against (file dialogs with a title, a filter and a file
// name, a message box with one text, a picture box that shows a bitmap,
// layout scaled by font, the Japanese fonts the windows name) mapped onto Qt
// Widgets. Owns nothing beyond the objects it creates for its callers.
#pragma once

#include <QFont>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <string_view>

#include "toolkit/LayoutScale.h"

class QLabel;

namespace Kestrane {

// The family of the labels and text boxes, and that of the texts drawn in a
// density picture. Neither exists outside Japanese Windows; see
// InstallJapaneseFontSubstitutes.
inline constexpr char kUiGothic[] = "MS UI Gothic";
inline constexpr char kGothic[] = "ＭＳ ゴシック";

// Maps both families onto an installed Japanese font (proportional for the
// UI family, fixed-pitch for the other where one exists), so that Japanese
// texts never render as empty boxes. Needs a QGuiApplication.
void InstallJapaneseFontSubstitutes();

// Font substitutes, then the windows' default font: the UI family at 9 pt,
// whose cell is the 6 x 12 of the design layouts at 96 dpi.
void InstallToolkit();

// A font of the given family in points (fractional sizes kept).
QFont DesignFont(const char* family, double pointSize);

// Average character width (over the 52 Latin letters) and line height.
CharCell FontCell(const QFont& font);

// The layout scale of a window whose design font had the cell `design`.
LayoutScale ScaleFor(const QWidget& window, CharCell design);

QRect ToQRect(const PixelRect& r);
void Place(QWidget& control, const LayoutScale& scale, int left, int top, int width, int height);
// Places a label at a design position and sizes it to its text.
void PlaceAutoSize(QLabel& label, const LayoutScale& scale, int left, int top);
// Sets the text of a label that sizes itself to its text.
void SetAutoSizeText(QLabel& label, const QString& text);

// "Description|pattern|Description|pattern" as Qt's "Description (pattern)"
// entries joined by ";;". A description that already ends in its pattern in
// parentheses is kept as it is, since Qt reads the pattern from there.
QString QtFileFilter(std::string_view filter);

// An open or save dialog that keeps its title, filter and file name between
// showings and remembers the folder last used. The dialog itself is Qt's own
// widget dialog (never the desktop's native one), created for each showing.
class FileDialog : public QObject {
public:
    // Folder chooses an existing folder, whose path comes in FileName;
    // it takes no Filter.
    enum class Mode { Open, Save, Folder };

    FileDialog(Mode mode, QObject* parent);

    QString Title;
    QString Filter;    // in the "Description|pattern" form
    QString FileName;  // preset before showing; the chosen full path after
    // 1-based entry of Filter in force when the user confirmed, as the
    // dialog's caller needs it to know how the file is meant to be read.
    int FilterIndex = 1;

    // Modal; true when the user confirmed a file, which is then in FileName.
    bool ShowDialog(QWidget* owner);

private:
    Mode mode_;
    QString folder_;
};

// The title of the program's message boxes, the same in every locale.
inline constexpr char kProgramTitle[] = "Kestrane";

// A modal message box with one text, the program's name as its title and
// an OK button.
void ShowMessageBox(QWidget* owner, const QString& text);

// Shows a bitmap at its own size from the left top corner; no tab stop.
class PictureBox : public QWidget {
public:
    explicit PictureBox(QWidget* parent);

    const QImage& Image() const { return image_; }
    void SetImage(QImage image);
    // The bitmap back, for drawing on again; the box then shows nothing
    // until the next SetImage (it is not repainted in between).
    QImage TakeImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

// Client-area size of `window` when maximised on its screen: the available
// screen area less the frame a top-level window already shown has there.
QSize MaximisedClientSize(const QWidget& window);

// Sets a window not shown yet to maximised and gives it the maximised size
// and place too, so that it covers the screen even where no window manager
// acts on the state; returns the client-area size.
QSize SetMaximised(QWidget& window);

// Repaints at once, then handles every pending event of the application.
void RepaintAndDoEvents(QWidget& window);

}  // namespace Kestrane
