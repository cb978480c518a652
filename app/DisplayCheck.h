// Start-up without a working display. Qt aborts when no platform plugin can
// start; with the offscreen plugin listed after the usual ones it always
// starts, and the program can then say plainly that the display cannot be
// opened and end, instead of an abort.
#pragma once

#include <QString>

namespace Kestrane {

// Exit status of the desktop program when the display cannot be opened.
inline constexpr int kNoDisplayExit = 2;

// Puts the offscreen plugin behind the platform that QT_QPA_PLATFORM (or
// Qt's own default) asks for, unless the user chose a platform on the
// command line or the offscreen one already. Call before QApplication.
void AllowStartWithoutDisplay(int argc, char** argv);

// After QApplication: the message for the user when the application fell
// back to offscreen without being asked to, an empty string otherwise; in
// English where the terminal's character set (UseTerminalCharset) lacks
// the translation's characters.
QString NoDisplayMessage();

}  // namespace Kestrane
