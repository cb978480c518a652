// The progress window of a sampler run: a small modeless window without
// owner titled "DispMessage" with two lines of text. The core DispMessage
// keeps the message prefix and the texts; this window is its view on the
// desktop, made hidden for each sampler by the factory the main window hands
// to the analysis run, and released with the sampler.
#pragma once

#include <QWidget>

#include <string>

#include "sampler/DispMessage.h"

class QLabel;

namespace Kestrane {

class DispMessageWindow : public QWidget, public ProgressView {
    Q_OBJECT

public:
    DispMessageWindow();
    ~DispMessageWindow() override;

    void Show() override;
    void Close() override;
    // Both texts are on the screen when this returns: the window is repainted
    // at once and every pending event of the application is handled, which
    // is where the main window answers clicks during a run.
    void Display(const std::string& line1, const std::string& line2) override;

private:
    void InitializeComponent();

    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    QObject* components = nullptr;
};

}  // namespace Kestrane
