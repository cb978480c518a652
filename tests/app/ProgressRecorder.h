// Records what the progress windows of an analysis show, and the main
// window's state at each display, so that a test checks the whole sequence
// after the click instead of trying to catch a window while it is up (a
// tuning stage may last a few milliseconds). An action queued for a display
// text runs right after that text is on the screen, inside the run, however
// fast the run is: that is how a test acts "during" a stage.
#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "app/DispMessageWindow.h"

namespace Kestrane::testing {

class ProgressRecorder {
public:
    // What the main window looks like at a display, in one readable string.
    using StateOf = std::function<QString()>;

    explicit ProgressRecorder(StateOf state) : log_(std::make_shared<Log>(Log{std::move(state), {}, {}})) {}

    // `act` runs once, right after the first display whose first line is
    // `line1`, and is given the progress window.
    void At(const QString& line1, std::function<void(QWidget*)> act)
    {
        log_->actions[line1] = std::move(act);
    }

    // Makes one recording progress window per sampler run.
    std::function<std::unique_ptr<ProgressView>()> Factory() const
    {
        return [log = log_] { return std::make_unique<Window>(log); };
    }

    // "show TITLE", "LINE1 | LINE2 | STATE" per display ("hidden " in front
    // when the window was not visible then), "close".
    const QStringList& Entries() const { return log_->entries; }

    // The entries of one sampler run that shows every text in `state`.
    static QStringList SamplerRun(const QString& prefix, int iterations, const QString& state)
    {
        QStringList run{"show DispMessage"};
        for (int i = 0; i < iterations; i += 1000)
            run << prefix + ":  " + QString::number(i) + "/" + QString::number(iterations) + " |   | " +
                       state;
        return run << "close";
    }

private:
    struct Log {
        StateOf state;
        QStringList entries;
        std::map<QString, std::function<void(QWidget*)>> actions;
    };

    class Window : public DispMessageWindow {
    public:
        explicit Window(std::shared_ptr<Log> log) : log_(std::move(log)) {}

        void Show() override
        {
            DispMessageWindow::Show();
            log_->entries << "show " + windowTitle();
        }
        void Close() override
        {
            DispMessageWindow::Close();
            log_->entries << "close";
        }
        void Display(const std::string& line1, const std::string& line2) override
        {
            DispMessageWindow::Display(line1, line2);
            const QString shown1 = findChild<QLabel*>("label1")->text();
            const QString shown2 = findChild<QLabel*>("label2")->text();
            log_->entries << (isVisible() ? "" : "hidden ") + shown1 + " | " + shown2 + " | " + log_->state();
            const auto action = log_->actions.find(shown1);
            if (action != log_->actions.end()) {
                const std::function<void(QWidget*)> act = std::move(action->second);
                log_->actions.erase(action);
                act(this);
            }
        }

    private:
        std::shared_ptr<Log> log_;
    };

    std::shared_ptr<Log> log_;
};

}  // namespace Kestrane::testing
