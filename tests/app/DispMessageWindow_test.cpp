#include "app/DispMessageWindow.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

#include "sampler/DispMessage.h"
#include "toolkit/Toolkit.h"

using namespace Kestrane;

namespace {

// A DispMessage on a progress window; `window` is kept for looking at it,
// since the DispMessage owns it.
struct Shown {
    DispMessageWindow* window = new DispMessageWindow;
    DispMessage dmf{std::unique_ptr<ProgressView>(window)};
};

QString LabelText(QWidget* window, const char* name)
{
    return window->findChild<QLabel*>(name)->text();
}

}  // namespace

class DispMessageWindowTest : public QObject {
    Q_OBJECT

private slots:
    void createdHiddenWithItsTitleAndTexts();
    void showMessage_data();
    void showMessage();
    void displayHandlesPendingEvents();
    void everyTextReachesTheLabelsAndTheLastIsPainted();
};

void DispMessageWindowTest::createdHiddenWithItsTitleAndTexts()
{
    Shown shown;
    DispMessage& dmf = shown.dmf;
    QWidget* window = shown.window;
    QCOMPARE(window->windowTitle(), QString("DispMessage"));
    QVERIFY(window->parentWidget() == nullptr);
    QVERIFY(!window->isVisible());
    QCOMPARE(LabelText(window, "label1"), QString("label1"));
    QCOMPARE(LabelText(window, "label2"), QString("label2"));
    dmf.Show();
    QVERIFY(window->isVisible());
    dmf.Close();
    QVERIFY(!window->isVisible());
}

void DispMessageWindowTest::showMessage_data()
{
    QTest::addColumn<QStringList>("prefixes");
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("later");  // a prefix set after the message
    QTest::addColumn<QString>("line1");
    QTest::newRow("no prefix") << QStringList{} << " 0/10000"
                               << ""
                               << " 0/10000";
    QTest::newRow("tuning stage") << QStringList{"Adaptive stage-1"} << " 3000/10000"
                                  << ""
                                  << "Adaptive stage-1:  3000/10000";
    QTest::newRow("second prefix wins") << QStringList{"Adaptive stage-1", "Main MCMC"} << " 0/100000"
                                        << ""
                                        << "Main MCMC:  0/100000";
    QTest::newRow("prefix shows at the next message only") << QStringList{"Adaptive stage-2"} << " 1000/10000"
                                                           << "Main MCMC"
                                                           << "Adaptive stage-2:  1000/10000";
}

void DispMessageWindowTest::showMessage()
{
    QFETCH(QStringList, prefixes);
    QFETCH(QString, s);
    QFETCH(QString, later);
    QFETCH(QString, line1);
    Shown shown;
    DispMessage& dmf = shown.dmf;
    QWidget* window = shown.window;
    dmf.Show();
    for (const QString& prefix : prefixes)
        dmf.SetMsg(prefix.toStdString());
    dmf.ShowMessage(s.toStdString(), " ");
    if (!later.isEmpty())
        dmf.SetMsg(later.toStdString());

    QCOMPARE(LabelText(window, "label1"), line1);
    QCOMPARE(LabelText(window, "label2"), QString(" "));
    const QLabel* label1 = window->findChild<QLabel*>("label1");
    QVERIFY(label1->width() >= label1->fontMetrics().horizontalAdvance(line1));
}

// A click on the main window during a run is handled inside the report.
void DispMessageWindowTest::displayHandlesPendingEvents()
{
    Shown shown;
    DispMessage& dmf = shown.dmf;
    dmf.Show();
    bool handled = false;
    QTimer::singleShot(0, this, [&handled] { handled = true; });
    dmf.ShowMessage(" 0/10000", " ");
    QVERIFY(handled);
}

// The texts each paint of a label shows, in order.
class PaintLog : public QObject {
public:
    explicit PaintLog(QLabel* label) : label_(label) { label->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted << label_->text();
        return false;
    }
    QStringList painted;

private:
    QLabel* label_;
};

// However many displays fall within one screen frame, each text is in the
// labels when ShowMessage returns, and the last text of the run is painted
// before the window closes.
void DispMessageWindowTest::everyTextReachesTheLabelsAndTheLastIsPainted()
{
    Shown shown;
    DispMessage& dmf = shown.dmf;
    dmf.SetMsg("Main MCMC");
    dmf.Show();
    PaintLog log(shown.window->findChild<QLabel*>("label1"));
    QString text;
    for (int i = 0; i < 100000; i += 1000) {
        dmf.ShowMessage(" " + std::to_string(i) + "/100000", " ");
        text = "Main MCMC:  " + QString::number(i) + "/100000";
        QCOMPARE(LabelText(shown.window, "label1"), text);
    }
    dmf.Close();
    QVERIFY(!log.painted.isEmpty());
    QCOMPARE(log.painted.last(), text);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InstallToolkit();
    DispMessageWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DispMessageWindow_test.moc"
