// The user's language for messages. Where the messages locale (LC_ALL, then
// LC_MESSAGES, then LANG, the first that is set) is Japanese, the program's
// own messages come from its Japanese catalogue (Qt Linguist, compiled into
// the program) and the desktop program's Qt dialogs from Debian's Qt
// translations; everywhere else every text stays in English, byte for byte.
// The fixed texts of the report and of the windows the report and pictures
// show are never translated. The interface needs no Qt header, so that the
// batch tool's code stays toolkit-free; the catalogue lives in Qt Core.
#pragma once

#include <string>
#include <vector>

namespace Kestrane {

// Whether these values of LC_ALL, LC_MESSAGES and LANG (null or empty when
// unset) ask for Japanese messages: the first that is set starts with "ja".
bool WantsJapaneseMessages(const char* lcAll, const char* lcMessages, const char* lang);
// The same for the environment of the process.
bool WantsJapaneseMessages();

// The name of the messages locale: the first that is set of LC_ALL,
// LC_MESSAGES and LANG; "C" when none is.
std::string MessagesLocaleName();

// Loads the program's catalogue where Japanese messages are wanted; true
// when it is in force. Needs no application object.
bool LoadProgramCatalogue();

// The desktop program, after QApplication: the program's catalogue and Qt's
// own translations (qtbase_ja.qm), both installed into the application,
// where Japanese messages are wanted.
void InstallTranslations();

// Messages are shown in `charset` from now on (a terminal's, see
// TerminalCharset); a translation with a character that set lacks gives way
// to the English. Empty: every translation is shown.
void UseTerminalCharset(const std::string& charset);

// `english` (UTF-8) through the catalogue in force, or itself.
std::string Translated(const char* context, const char* english);

// A form through the catalogue in force, filled with `values`.
std::string TranslatedForm(const char* context, const char* form,
                           const std::vector<std::string>& values = {});

}  // namespace Kestrane
