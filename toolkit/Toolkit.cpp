#include "toolkit/Toolkit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Kestrane {

namespace {

constexpr double kDefaultPointSize = 9.0;

// Japanese families that Debian, Fedora and other desktops ship, best first.
const QStringList kProportionalJapanese = {
    "IPAPGothic", "IPA Pゴシック", "Noto Sans CJK JP",    "Source Han Sans JP",
    "VL PGothic", "TakaoPGothic",  "Droid Sans Japanese",
};
const QStringList kFixedJapanese = {
    "IPAGothic",   "IPAゴシック",      "Noto Sans Mono CJK JP", "VL Gothic",
    "TakaoGothic", "Noto Sans CJK JP", "Source Han Sans JP",
};

// The first installed family of `preferred`, then any family that supports
// Japanese, so that a machine with some Japanese font always gets one.
QStringList InstalledJapanese(const QStringList& preferred)
{
    const QStringList installed = QFontDatabase::families();
    QStringList result;
    for (const QString& family : preferred)
        if (installed.contains(family, Qt::CaseInsensitive))
            result << family;
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (!japanese.isEmpty() && !result.contains(japanese.first()))
        result << japanese.first();
    return result;
}

// The frame a top-level window of `owner`'s gets from the window manager;
// none for a window without a shown owner.
QSize FrameOf(const QWidget* owner)
{
    if (owner == nullptr || !owner->window()->isVisible())
        return {};
    const QWidget* top = owner->window();
    return top->frameGeometry().size() - top->geometry().size();
}

// Gives a dialog not shown yet the size it would take, shrunk where that
// with its frame would not fit the available area of its screen: at a large
// scale factor on a small screen its bottom row of buttons stays in sight.
void FitToScreen(QWidget& dialog, const QWidget* owner)
{
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QSize room = screen->availableGeometry().size() - FrameOf(owner);
    dialog.adjustSize();
    if (dialog.width() <= room.width() && dialog.height() <= room.height())
        return;
    dialog.resize(dialog.size().boundedTo(room).expandedTo(dialog.minimumSizeHint()));
}

}  // namespace

void InstallJapaneseFontSubstitutes()
{
    QFont::insertSubstitutions(QString::fromUtf8(kUiGothic), InstalledJapanese(kProportionalJapanese));
    QFont::insertSubstitutions(QString::fromUtf8(kGothic), InstalledJapanese(kFixedJapanese));
}

void InstallToolkit()
{
    InstallJapaneseFontSubstitutes();
    QApplication::setFont(DesignFont(kUiGothic, kDefaultPointSize));
}

QFont DesignFont(const char* family, double pointSize)
{
    QFont font(QString::fromUtf8(family));
    font.setPointSizeF(pointSize);
    return font;
}

CharCell FontCell(const QFont& font)
{
    static const QString kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(kLetters) / static_cast<double>(kLetters.size()), metrics.height()};
}

LayoutScale ScaleFor(const QWidget& window, CharCell design)
{
    return LayoutScale(design, FontCell(window.font()));
}

QRect ToQRect(const PixelRect& r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

void Place(QWidget& control, const LayoutScale& scale, int left, int top, int width, int height)
{
    control.setGeometry(ToQRect(scale.Rect(left, top, width, height)));
}

void PlaceAutoSize(QLabel& label, const LayoutScale& scale, int left, int top)
{
    label.move(scale.X(left), scale.Y(top));
    label.adjustSize();
}

void SetAutoSizeText(QLabel& label, const QString& text)
{
    label.setText(text);
    label.adjustSize();
}

QString QtFileFilter(std::string_view filter)
{
    const QStringList pieces =
        QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).split('|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        const QString& description = pieces[i];
        QString patterns = pieces[i + 1];
        patterns.replace(';', ' ');
        if (description.endsWith('(' + patterns + ')'))
            entries << description;
        else
            entries << description + " (" + patterns + ')';
    }
    return entries.join(";;");
}

FileDialog::FileDialog(Mode mode, QObject* parent) : QObject(parent), mode_(mode) {}

bool FileDialog::ShowDialog(QWidget* owner)
{
    // Deleted later, not here: the dialog's destructor writes Qt's file
    // dialog history to the user's settings, a locked file write of several
    // milliseconds that should not stand between the user's choice and the
    // work it starts. It runs once the program waits for input again, or
    // with the owner; a dialog without an owner goes at once.
    auto* const dialog = new QFileDialog(owner, Title);
    const auto release = qScopeGuard([dialog, owner] {
        if (owner == nullptr) {
            delete dialog;
            return;
        }
        dialog->hide();
        dialog->deleteLater();
    });
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (mode_ == Mode::Folder) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        if (!folder_.isEmpty())
            dialog->setDirectory(folder_);
        FitToScreen(*dialog, owner);
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return false;
        FileName = dialog->selectedFiles().first();
        folder_ = FileName;
        return true;
    }
    if (mode_ == Mode::Open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    }
    const QString qtFilter = QtFileFilter(Filter.toStdString());
    const QStringList entries = qtFilter.split(";;");
    dialog->setNameFilter(qtFilter);
    // The first entry whenever the dialog opens, whichever was chosen last.
    dialog->selectNameFilter(entries.first());
    // A name typed without an extension gets the first pattern's one of the
    // entry in force when the user confirms (set below, after the dialog has
    // closed: changing the suffix while it is open repeats its question
    // whether to replace an existing file).
    const auto suffixOf = [this](qsizetype entry) {
        const QString pattern =
            Filter.section('|', static_cast<int>(2 * entry + 1), static_cast<int>(2 * entry + 1))
                .section(';', 0, 0);
        return pattern.startsWith("*.") && pattern.count(QChar('*')) == 1 ? pattern.mid(2) : QString();
    };
    dialog->setDefaultSuffix(suffixOf(0));
    if (!folder_.isEmpty())
        dialog->setDirectory(folder_);
    if (!FileName.isEmpty())
        dialog->selectFile(FileName);
    FitToScreen(*dialog, owner);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    FilterIndex = static_cast<int>(entries.indexOf(dialog->selectedNameFilter())) + 1;
    const QString suffix = suffixOf(std::max(0, FilterIndex - 1));
    // The dialog adds its default suffix to a typed name when asked for the
    // files, and not every way of choosing an entry tells it the new one.
    dialog->setDefaultSuffix(suffix);
    if (dialog->selectedFiles().isEmpty())
        return false;
    FileName = dialog->selectedFiles().first();
    // Qt adds the suffix to a typed name but not to a selected row.
    if (mode_ == Mode::Save && !suffix.isEmpty() && !QFileInfo(FileName).fileName().contains('.'))
        FileName += '.' + suffix;
    folder_ = QFileInfo(FileName).absolutePath();
    return true;
}

void ShowMessageBox(QWidget* owner, const QString& text)
{
    // Titled explicitly: a box without a title is shown with the
    // executable's name, and an application display name would be added to
    // the title of every other window too.
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kProgramTitle), text, QMessageBox::Ok, owner);
    box.exec();
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void PictureBox::SetImage(QImage image)
{
    image_ = std::move(image);
    update();
}

QImage PictureBox::TakeImage()
{
    return std::exchange(image_, QImage());
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

QSize MaximisedClientSize(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    // A window not shown yet has no frame of its own; take that of the
    // shown top-level window it belongs to, which the same manager framed.
    return screen->availableGeometry().size() - FrameOf(window.isVisible() ? &window : window.parentWidget());
}

QSize SetMaximised(QWidget& window)
{
    const QSize client = MaximisedClientSize(window);
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    window.move(screen->availableGeometry().topLeft());
    window.resize(client);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return client;
}

void RepaintAndDoEvents(QWidget& window)
{
    window.repaint();
    QCoreApplication::processEvents();
}

}  // namespace Kestrane
