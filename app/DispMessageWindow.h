// The progress window of a sampler run: a small modeless window without
// owner titled "DispMessage" with two lines of text. The core DispMessage
// keeps the message prefix and the texts; this window is its view on the
// desktop, made hidden for each sampler by the factory the main window hands
// to the analysis run, and released with the sampler.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <string>

#include "sampler/DispMessage.h"

class QLabel;

namespace Kestrane {

// One screen frame at 60 Hz, in milliseconds.
inline constexpr qint64 kFrameMs = 16;

class DispMessageWindow : public QWidget, public ProgressView {
    Q_OBJECT

public:
    DispMessageWindow();
    ~DispMessageWindow() override;

    void Show() override;
    void Close() override;
    // Both texts go to the labels at once. The window is repainted, and
    // every pending event of the application handled (which is where the
    // main window answers clicks during a run), at most once per screen
    // frame: a display within kFrameMs of the last repaint is painted by the
    // next one, and the last texts of a run by Close.
    void Display(const std::string& line1, const std::string& line2) override;

private:
    void InitializeComponent();

    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    QObject* components = nullptr;

    QElapsedTimer sinceRepaint_;  // invalid until the first repaint
    bool unpainted_ = false;      // the labels hold texts not yet repainted
};

}  // namespace Kestrane
