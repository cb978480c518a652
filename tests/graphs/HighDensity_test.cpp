// The density window on a high-density screen: this binary runs with
// QT_SCALE_FACTOR=2 on an offscreen screen of 1280 x 800 pixels, so every
// window has a device pixel ratio of 2 on 640 x 400 logical pixels. The
// picture box shows the picture at that ratio; Save writes it at its own
// size, byte for byte what the batch tool writes; the file dialogs fit.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include "cmmn/Param.h"
#include "graphs/DensityWindows.h"
#include "graphs/PlotWriter.h"
#include "pictures/DensityGeometry.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Toolkit.h"

using namespace Kestrane;
using namespace Kestrane::testing;

namespace {

constexpr int kDraws = 4000;

PictureBox* Picture(QWidget& w)
{
    return dynamic_cast<PictureBox*>(w.findChild<QWidget*>("pictureBox1"));
}

QPushButton* Button(QWidget& w, const char* name)
{
    return w.findChild<QPushButton*>(name);
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a dialog, frame and all, and its Cancel button lie inside the
// available area of its screen; what lies outside, otherwise.
QString OutsideTheScreen(QWidget* dialog)
{
    const QRect room = dialog->screen()->availableGeometry();
    if (!room.contains(dialog->frameGeometry()))
        return QString("dialog %1,%2 %3x%4 on %5x%6")
            .arg(dialog->frameGeometry().x())
            .arg(dialog->frameGeometry().y())
            .arg(dialog->frameGeometry().width())
            .arg(dialog->frameGeometry().height())
            .arg(room.width())
            .arg(room.height());
    const auto* buttons = dialog->findChild<QDialogButtonBox*>();
    const QPushButton* cancel = buttons != nullptr ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
    if (cancel == nullptr)
        return "no Cancel button";
    const QRect shown(cancel->mapToGlobal(QPoint(0, 0)), cancel->size());
    if (!room.contains(shown) || !dialog->geometry().contains(shown))
        return "Cancel outside";
    return {};
}

}  // namespace

class HighDensityTest : public QObject {
    Q_OBJECT

private slots:
    void init() { posterior_ = TentPosterior(kDraws); }

    void screenIsScaled();
    void pictureBoxShowsTheDeviceRatio();
    void saveWritesTheBatchToolsPicture();
    void saveWithoutSpreadKeepsTheLogicalSize();
    void fileDialogsFitTheScreen();

private:
    Posterior posterior_;  // what each window is handed
};

void HighDensityTest::screenIsScaled()
{
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(640, 400));
}

void HighDensityTest::pictureBoxShowsTheDeviceRatio()
{
    GraphMu1 graph;
    graph.SetPosterior(posterior_);
    graph.show();
    const QImage shown = Picture(graph)->Image();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.size(), QSize(2 * graph.pw, 2 * graph.ph));
    QCOMPARE(shown.deviceIndependentSize().toSize(), QSize(graph.pw, graph.ph));

    // Sharp, not the picture of pw x ph enlarged: the enlargement repeats
    // every pixel in a 2 x 2 block, and the curve and the texts drawn at
    // the ratio do not.
    const QImage logical = shown.scaled(graph.pw, graph.ph, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage enlarged = logical.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    enlarged.setDevicePixelRatio(2);
    QVERIFY(enlarged != shown);
    const PixelRect frame = FrameRect(MakePlotFrame(graph.pw, graph.ph));
    QVERIFY(IsBlack(shown, 2 * frame.left, 2 * (frame.top + frame.height / 2)));
    QVERIFY(IsWhite(shown, 2 * (frame.left + 4), 2 * (frame.top + 4)));
}

void HighDensityTest::saveWritesTheBatchToolsPicture()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("window.bmp");
    GraphMu1 graph;
    graph.SetPosterior(posterior_);
    graph.show();
    ModalDriver driver;
    driver.AcceptFile(QString(), path);
    driver.MessageBox(path + " was saved.");
    QTest::mouseClick(Button(graph, "buttonSave"), Qt::LeftButton);
    VERIFY_MODAL_DRIVER(driver);
    QCOMPARE(QImage(path).size(), QSize(graph.pw, graph.ph));

    const auto written = WritePlots({folder.path().toStdString(), graph.pw, graph.ph}, posterior_);
    QVERIFY2(written, written ? "" : written.error().c_str());
    const QByteArray batch = FileBytes(folder.filePath("mu1.bmp"));
    QVERIFY(!batch.isEmpty());
    QVERIFY(FileBytes(path) == batch);
}

void HighDensityTest::saveWithoutSpreadKeepsTheLogicalSize()
{
    posterior_ = FlatPosterior(kDraws, Param::Rho, 0.5);
    QTemporaryDir folder;
    const QString path = folder.filePath("rho.png");
    GraphRho graph;
    graph.SetPosterior(posterior_);
    graph.show();
    QCOMPARE(Picture(graph)->Image().devicePixelRatio(), 2.0);
    ModalDriver driver;
    driver.AcceptFile(QString(), path);
    driver.MessageBox(path + " was saved.");
    QTest::mouseClick(Button(graph, "buttonSave"), Qt::LeftButton);
    VERIFY_MODAL_DRIVER(driver);
    const QImage saved(path);
    QCOMPARE(saved.size(), QSize(graph.pw, graph.ph));
    QVERIFY(DarkPixels(saved, graph.ph / 2 - graph.ph / 20, graph.ph / 2 + graph.ph / 20) > 0);
}

// A step that checks the file dialog against its screen and cancels it.
ModalDriver::Action ChecksItFits(ModalDriver& driver)
{
    return [&driver](QWidget* w) {
        const QString outside = OutsideTheScreen(w);
        driver.Check(outside.isEmpty(), outside);
        static_cast<QDialog*>(w)->reject();
    };
}

bool IsFileDialog(QWidget* w)
{
    return qobject_cast<QFileDialog*>(w) != nullptr;
}

void HighDensityTest::fileDialogsFitTheScreen()
{
    GraphMu1 graph;
    graph.SetPosterior(posterior_);
    graph.show();
    ModalDriver driver;
    driver.Modal("save dialog", IsFileDialog, ChecksItFits(driver));
    QTest::mouseClick(Button(graph, "buttonSave"), Qt::LeftButton);
    VERIFY_MODAL_DRIVER(driver);

    // An open dialog without an owner, as the main window's are not.
    FileDialog open(FileDialog::Mode::Open, nullptr);
    open.Title = "open";
    open.Filter = "Text File (*.txt)|*.txt";
    ModalDriver openDriver;
    openDriver.Modal("open dialog", IsFileDialog, ChecksItFits(openDriver));
    QVERIFY(!open.ShowDialog(nullptr));
    VERIFY_MODAL_DRIVER(openDriver);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InstallToolkit();
    HighDensityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HighDensity_test.moc"
