#include "app/DisplayCheck.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QtGlobal>

#include <cstring>

#include "platform/Translations.h"

namespace Kestrane {

namespace {

bool fellBackAllowed = false;

// Qt's messages while the platform starts, held back: after a fall-back to
// offscreen they only tell, in Qt's words, what our message says plainly.
struct HeldMessage {
    QtMsgType type;
    const char* category;  // Qt's category names are literals that outlive us
    QString text;
};
QList<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        previousHandler(type, context, text);
        return;
    }
    held.append({type, context.category, text});
}

bool PlatformOnCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

}  // namespace

void AllowStartWithoutDisplay(int argc, char** argv)
{
    if (PlatformOnCommandLine(argc, argv))
        return;
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    if (platforms.contains("offscreen") || platforms.contains("minimal"))
        return;
    if (platforms.isEmpty())
        platforms = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb" : "wayland;xcb";
    qputenv("QT_QPA_PLATFORM", platforms + ";offscreen");
    fellBackAllowed = true;
    previousHandler = qInstallMessageHandler(HoldMessage);
}

QString NoDisplayMessage()
{
    if (!fellBackAllowed)
        return {};
    qInstallMessageHandler(previousHandler);
    const bool fellBack = QGuiApplication::platformName() == "offscreen";
    for (const HeldMessage& message : held)
        if (!fellBack)
            previousHandler(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category),
                            message.text);
    held.clear();
    if (!fellBack)
        return {};
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty() && wayland.isEmpty()) {
        return QString::fromStdString(Translated(
            "Kestrane::DisplayCheck", "kestrane: no display is set (DISPLAY and WAYLAND_DISPLAY are "
                                      "empty), so no window can open. Without a display, use "
                                      "kestrane-batch DATA REPORT."));
    }
    return QString::fromStdString(
               Translated("Kestrane::DisplayCheck",
                          "kestrane: the display \"%1\" cannot be opened: no display server "
                          "answers there, or it refuses this program. Start the program on "
                          "a desktop, or use kestrane-batch DATA REPORT without a display."))
        .arg(display.isEmpty() ? wayland : display);
}

}  // namespace Kestrane
