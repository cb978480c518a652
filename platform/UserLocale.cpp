#include "platform/UserLocale.h"

#include <QLocale>
#include <QString>

namespace Kestrane {

cmmn::NumberLocale SystemNumberLocale()
{
    const QLocale system = QLocale::system();
    cmmn::NumberLocale loc;
    loc.name = system.name().toStdString();
    if (system.language() == QLocale::C) {
        loc.name = "C";
        return loc;
    }
    loc.decimalPoint = system.decimalPoint().toStdString();
    loc.minusSign = system.negativeSign().toStdString();
    if (loc.decimalPoint.empty())
        loc.decimalPoint = ".";
    if (loc.minusSign.empty())
        loc.minusSign = "-";
    return loc;
}

void InstallSystemNumberLocale()
{
    cmmn::SetUserNumberLocale(SystemNumberLocale());
}

}  // namespace Kestrane
