// Grabbing a window from the screen for the documentation's pictures, as the
// user would see it: the display server is given time to draw first.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <cstdio>

namespace Kestrane::testing {

// Lets the display server draw what was painted.
inline void Settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Saves the window as PNG at path and says so on stdout.
inline bool Grab(QWidget* window, const QString& path)
{
    Settle(300);
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    const bool saved = shot.save(path, "PNG");
    std::printf("%s %s (%d x %d)\n", saved ? "wrote" : "could not write", qPrintable(path), shot.width(),
                shot.height());
    return saved;
}

}  // namespace Kestrane::testing
