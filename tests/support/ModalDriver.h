// Drives the modal windows a click opens. A click on GO or Save does not
// return until every dialog it opens has closed, so the test queues, before
// the click, what each window that comes up should be and what to do in it;
// a poll re-armed on every nested event loop finds them. Checks inside the
// steps are collected, not raised, and the test asserts on them afterwards.
// Once the queue is empty or a step has failed, any modal window still
// coming up is closed and counted as a failure, so a broken flow ends the
// click instead of hanging the test. Only the newest driver acts: creating
// one retires the one before it. Windows that are not modal, such as a
// progress window that may be up for a few milliseconds, are not polled
// for: a test records what they show instead.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>

namespace Kestrane::testing {

class ModalDriver : public QObject {
public:
    using Match = std::function<bool(QWidget*)>;
    using Action = std::function<void(QWidget*)>;

    ModalDriver();
    ~ModalDriver() override;

    // The next modal window must satisfy `match`; `act` then runs in it.
    void Modal(const QString& what, Match match, Action act);

    // Shorthands for the usual modal windows; a null title matches any.
    void AcceptFile(const QString& title, const QString& path, Action check = {});
    void CancelFile(const QString& title);
    void MessageBox(const QString& text);

    // While held, polls do nothing: for a step that lets events run without
    // wanting the next step to start inside it.
    void Hold(bool held) { held_ = held; }

    void Check(bool ok, const QString& what);
    const QStringList& Failures() const { return failures_; }
    bool Done() const { return steps_.empty(); }
    QString Pending() const;

private:
    struct Step {
        QString what;
        Match match;
        Action act;
    };

    void Arm();
    void Poll();
    void CloseStray(QWidget* modal);

    std::deque<Step> steps_;
    QStringList failures_;
    QElapsedTimer sinceStep_;
    bool stopped_ = false;
    bool held_ = false;
    static ModalDriver* newest_;
};

// Fails the test function when a driver's step failed or one is still
// pending.
#define VERIFY_MODAL_DRIVER(driver)                                                                          \
    do {                                                                                                     \
        QVERIFY2((driver).Failures().isEmpty(), qPrintable((driver).Failures().join("; ")));                 \
        QVERIFY2((driver).Done(), qPrintable("still pending: " + (driver).Pending()));                       \
    } while (false)

// Puts a folder and a file name into a non-native file dialog.
void FillFileDialog(QWidget* dialog, const QString& path);
// Fills the dialog and accepts it.
void AcceptFileDialog(QWidget* dialog, const QString& path);

// The text in a file dialog's file name box.
QString FileNameBoxText(QWidget* dialog);

// The texts of a message box.
QString MessageText(QWidget* box);

}  // namespace Kestrane::testing
