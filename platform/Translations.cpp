#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <cstdlib>
#include <cstring>

#include "cmmn/SystemError.h"
#include "platform/TerminalCharset.h"

namespace Kestrane {

namespace {

// The program's catalogue, compiled from kestrane_ja.ts into the resources.
constexpr char kCatalogue[] = ":/i18n/kestrane_ja.qm";

QTranslator& ProgramCatalogue()
{
    static QTranslator catalogue;
    return catalogue;
}

bool IsSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

std::string& ShownCharset()
{
    static std::string charset;
    return charset;
}

}  // namespace

std::string MessagesLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); IsSet(value))
            return value;
    return "C";
}

bool WantsJapaneseMessages(const char* lcAll, const char* lcMessages, const char* lang)
{
    for (const char* value : {lcAll, lcMessages, lang})
        if (IsSet(value))
            return std::strncmp(value, "ja", 2) == 0;
    return false;
}

bool WantsJapaneseMessages()
{
    return WantsJapaneseMessages(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

bool LoadProgramCatalogue()
{
    if (!ProgramCatalogue().isEmpty())
        return true;
    if (!WantsJapaneseMessages() || !ProgramCatalogue().load(QString::fromLatin1(kCatalogue)))
        return false;
    // The system's reasons inside our messages in the same language.
    cmmn::SetSystemErrorLocale(MessagesLocaleName());
    return true;
}

void InstallTranslations()
{
    if (!LoadProgramCatalogue())
        return;
    QCoreApplication::installTranslator(&ProgramCatalogue());
    // Qt's own dialogs and message boxes: Debian's qt6-translations-l10n.
    static QTranslator qtOwn;
    if (qtOwn.load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtOwn);
}

void UseTerminalCharset(const std::string& charset)
{
    ShownCharset() = charset;
}

std::string Translated(const char* context, const char* english)
{
    const QString text =
        ProgramCatalogue().isEmpty() ? QString() : ProgramCatalogue().translate(context, english);
    if (text.isEmpty())
        return english;
    std::string translated = text.toStdString();
    if (!ShownCharset().empty() && !Representable(translated, ShownCharset()))
        return english;
    return translated;
}

std::string TranslatedForm(const char* context, const char* form, const std::vector<std::string>& values)
{
    return FillEscaped(Translated(context, form), values);
}

std::string DataErrorText(const DataError& error)
{
    if (error.code == DataErrorCode::None)
        return error.message;  // its values were escaped when it was made
    return FillEscaped(Translated(kDataErrorContext, DataErrorForm(error.code)), error.values);
}

std::string LeftOutLinesText(int dropped, const std::vector<int>& lines)
{
    std::string list;
    for (std::size_t i = 0; i < lines.size(); ++i)
        list +=
            (i == 0 ? ""
                    : Translated(kDataErrorContext, KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", ", "))) +
            std::to_string(lines[i]);
    if (static_cast<std::size_t>(dropped) > lines.size())
        return TranslatedForm(kDataErrorContext,
                              KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", "First lines left out: %1."),
                              {list});
    if (lines.size() == 1)
        return TranslatedForm(kDataErrorContext,
                              KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", "Line left out: %1."), {list});
    return TranslatedForm(kDataErrorContext,
                          KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", "Lines left out: %1."), {list});
}

std::string DroppedRowsText(const TablePairs& pairs)
{
    // Two sentences; Japanese puts no space between them.
    return TranslatedForm(
        kDataErrorContext, KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", "%1 %2"),
        {DataErrorText(DroppedRowsNotice(pairs)), LeftOutLinesText(pairs.dropped, pairs.droppedLines)});
}

std::string LeftOutColumnText(const Table& table, const Identifier& id)
{
    const auto at = static_cast<std::size_t>(id.column);
    const std::string column = at < table.header.size() ? "\"" + ColumnLabel(table, id.column) + "\""
                                                        : std::to_string(id.column + 1);
    switch (id.kind) {
    case IdentifierKind::RowNumbers:
        return TranslatedForm(
            "kestrane-batch",
            KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                    "Column %1 holds row numbers (it has no name, or 1, 2, 3, "
                                    "... in order) and was left out."),
            {std::to_string(id.column + 1)});
    case IdentifierKind::Named:
        return TranslatedForm(
            "kestrane-batch",
            KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                    "Column %1 was left out: its name says that it identifies "
                                    "the rows (an ID or a number), not a measure."),
            {column});
    case IdentifierKind::Running:
        break;
    }
    return id.down
               ? TranslatedForm("kestrane-batch",
                                KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                                        "Column %1 was left out: its values are distinct "
                                                        "whole numbers that run down with the rows, as the "
                                                        "numbers that identify rows do."),
                                {column})
               : TranslatedForm("kestrane-batch",
                                KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                                        "Column %1 was left out: its values are distinct "
                                                        "whole numbers that run up with the rows, as the "
                                                        "numbers that identify rows do."),
                                {column});
}

std::string StageLimitMessage(int stages)
{
    return FillForm(Translated(kAnalysisRunContext, StageLimitForm()), {std::to_string(stages)});
}

std::string ReportFailureText(const ReportFailure& failure, const std::string& english)
{
    if (failure.code == ReportFailureCode::None)
        return english;
    return FillEscaped(Translated(kReportFailureContext, ReportFailureForm(failure.code)), failure.values);
}

}  // namespace Kestrane
