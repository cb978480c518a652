#include "platform/UserLocale.h"

#include <QLocale>
#include <QString>

#include <cstdlib>

namespace Kestrane {

std::string NumericLocaleName(const EnvironmentLookup& getenv)
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "C";
}

cmmn::NumberLocale NumberLocaleNamed(const std::string& name)
{
    cmmn::NumberLocale loc;
    if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0)
        return loc;
    const QLocale numeric(QString::fromStdString(name));
    if (numeric.language() == QLocale::C)
        return loc;
    loc.name = numeric.name().toStdString();
    loc.decimalPoint = numeric.decimalPoint().toStdString();
    loc.minusSign = numeric.negativeSign().toStdString();
    if (loc.decimalPoint.empty())
        loc.decimalPoint = ".";
    if (loc.minusSign.empty())
        loc.minusSign = "-";
    return loc;
}

cmmn::NumberLocale SystemNumberLocale()
{
    return NumberLocaleNamed(NumericLocaleName([](const char* variable) { return std::getenv(variable); }));
}

void InstallSystemNumberLocale()
{
    cmmn::SetUserNumberLocale(SystemNumberLocale());
}

}  // namespace Kestrane
