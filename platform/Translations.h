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

#include "analysis/AnalysisRun.h"
#include "analysis/ColumnChoice.h"
#include "analysis/DataError.h"
#include "analysis/TableDataFile.h"
#include "report/ReportWriter.h"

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

// A data file's refusal or notice in the user's language: its code's form
// through the catalogue, filled with its values; the English message where
// the code has no form.
std::string DataErrorText(const DataError& error);

// Where the rows left out of a table begin, in the user's language:
// "Lines left out: 12, 15, 30.", or "First lines left out: ..." where
// `dropped` exceeds the lines kept.
std::string LeftOutLinesText(int dropped, const std::vector<int>& lines);

// The notice on rows left out of a table, with the lines where they begin.
std::string DroppedRowsText(const TablePairs& pairs);

// Why a column of numbers was left out of the default choice of x and y, in
// the user's language, naming the column by its header name (by its number
// where the table has none).
std::string LeftOutColumnText(const Table& table, const Identifier& id);

// The message of a run that ended at the stage limit, in the user's
// language.
std::string StageLimitMessage(int stages);

// Why the report file failed, in the user's language; `english` (the text
// the writer gave) where the failure has no code.
std::string ReportFailureText(const ReportFailure& failure, const std::string& english);

}  // namespace Kestrane
