#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <cstdlib>
#include <cstring>

#include "cmmn/MessageForm.h"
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
    return cmmn::FillEscaped(Translated(context, form), values);
}

}  // namespace Kestrane
