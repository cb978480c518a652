#include "app/DispMessageWindow.h"

#include <QLabel>
#include <QString>

#include "toolkit/Toolkit.h"

namespace Kestrane {

namespace {

constexpr double kLabel1Points = 12;

}  // namespace

DispMessageWindow::DispMessageWindow()
{
    InitializeComponent();
}

DispMessageWindow::~DispMessageWindow() = default;

void DispMessageWindow::InitializeComponent()
{
    components = new QObject(this);
    const LayoutScale scale = ScaleFor(*this, kDesignCell);

    label1 = new QLabel("label1", this);
    label1->setObjectName("label1");
    label1->setFont(DesignFont(kUiGothic, kLabel1Points));
    PlaceAutoSize(*label1, scale, 48, 38);

    label2 = new QLabel("label2", this);
    label2->setObjectName("label2");
    PlaceAutoSize(*label2, scale, 49, 81);

    setObjectName("DispMessage");
    setWindowTitle("DispMessage");
    resize(scale.X(438), scale.Y(135));
}

void DispMessageWindow::Show()
{
    show();
}

void DispMessageWindow::Close()
{
    if (unpainted_)
        RepaintAndDoEvents(*this);
    unpainted_ = false;
    close();
}

void DispMessageWindow::Display(const std::string& line1, const std::string& line2)
{
    SetAutoSizeText(*label1, QString::fromStdString(line1));
    SetAutoSizeText(*label2, QString::fromStdString(line2));
    if (sinceRepaint_.isValid() && sinceRepaint_.elapsed() < kFrameMs) {
        unpainted_ = true;
        return;
    }
    RepaintAndDoEvents(*this);
    unpainted_ = false;
    sinceRepaint_.start();
}

}  // namespace Kestrane
