#include "tests/support/ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

namespace Kestrane::testing {

namespace {

constexpr int kPollMs = 10;
// How long one step may wait for its window before the flow counts as
// broken; far above what any step needs, only there to end a hung flow.
constexpr qint64 kStepPatienceMs = 90000;

bool IsFileDialog(QWidget* w, const QString& title)
{
    return qobject_cast<QFileDialog*>(w) != nullptr && (title.isNull() || w->windowTitle() == title);
}

}  // namespace

ModalDriver* ModalDriver::newest_ = nullptr;

ModalDriver::ModalDriver()
{
    if (newest_ != nullptr)
        newest_->stopped_ = true;
    newest_ = this;
    sinceStep_.start();
    Arm();
}

ModalDriver::~ModalDriver()
{
    if (newest_ == this)
        newest_ = nullptr;
}

void ModalDriver::Modal(const QString& what, Match match, Action act)
{
    steps_.push_back({what, std::move(match), std::move(act)});
}

void ModalDriver::AcceptFile(const QString& title, const QString& path, Action check)
{
    Modal(
        "file dialog \"" + title + "\" to accept", [title](QWidget* w) { return IsFileDialog(w, title); },
        [path, check](QWidget* w) {
            if (check)
                check(w);
            AcceptFileDialog(w, path);
        });
}

void ModalDriver::CancelFile(const QString& title)
{
    Modal(
        "file dialog \"" + title + "\" to cancel", [title](QWidget* w) { return IsFileDialog(w, title); },
        [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
}

void ModalDriver::MessageBox(const QString& text)
{
    Modal(
        "message \"" + text + "\"", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
        [this, text](QWidget* w) {
            Check(MessageText(w) == text, "message \"" + MessageText(w) + "\", expected \"" + text + "\"");
            static_cast<QDialog*>(w)->accept();
        });
}

void ModalDriver::Check(bool ok, const QString& what)
{
    if (!ok)
        failures_ << what;
}

QString ModalDriver::Pending() const
{
    QStringList pending;
    for (const Step& step : steps_)
        pending << step.what;
    return pending.join(", ");
}

void ModalDriver::Arm()
{
    QTimer::singleShot(kPollMs, this, &ModalDriver::Poll);
}

void ModalDriver::Poll()
{
    if (stopped_)
        return;
    // Armed first: the step below may open a nested loop of its own.
    Arm();
    if (held_)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!failures_.isEmpty() || steps_.empty()) {
        if (modal != nullptr)
            CloseStray(modal);
        return;
    }
    Step& step = steps_.front();
    QWidget* target = nullptr;
    if (modal != nullptr && modal->isVisible()) {
        if (!step.match(modal)) {
            failures_ << "while waiting for " + step.what + ": " + modal->metaObject()->className() + " \"" +
                             modal->windowTitle() + "\" came up";
            CloseStray(modal);
            return;
        }
        target = modal;
    }
    if (target == nullptr) {
        if (sinceStep_.elapsed() > kStepPatienceMs)
            failures_ << "gave up waiting for " + step.what;
        return;
    }
    const Step current = std::move(step);
    steps_.pop_front();
    sinceStep_.restart();
    current.act(target);
}

void ModalDriver::CloseStray(QWidget* modal)
{
    if (failures_.isEmpty())
        failures_ << QString("unexpected ") + modal->metaObject()->className() + " \"" +
                         modal->windowTitle() + "\": " + MessageText(modal);
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
    else
        modal->close();
}

void FillFileDialog(QWidget* dialog, const QString& path)
{
    auto* files = qobject_cast<QFileDialog*>(dialog);
    const QFileInfo info(path);
    files->setDirectory(info.absolutePath());
    // As a user types it: selectFile leaves the name box alone while the box
    // has the focus, and may select a row that then wins over the typed name.
    if (auto* box = dialog->findChild<QLineEdit*>("fileNameEdit"))
        box->setText(info.fileName());
    else
        files->selectFile(info.fileName());
}

void AcceptFileDialog(QWidget* dialog, const QString& path)
{
    FillFileDialog(dialog, path);
    static_cast<QDialog*>(dialog)->accept();
}

QString FileNameBoxText(QWidget* dialog)
{
    auto* box = dialog->findChild<QLineEdit*>("fileNameEdit");
    return box != nullptr ? box->text() : QString("(no file name box)");
}

QString MessageText(QWidget* box)
{
    auto* message = qobject_cast<QMessageBox*>(box);
    return message != nullptr ? message->text() : QString();
}

}  // namespace Kestrane::testing
