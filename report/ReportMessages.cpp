/*
 * Builds a report failure's message from its code and values.
 */
#include "report/ReportMessages.h"

#include "cmmn/MessageForm.h"
#include "platform/Translations.h"

namespace Kestrane {

std::string ReportFailureText(const ReportFailure& failure, const std::string& english)
{
    if (failure.code == ReportFailureCode::None)
        return english;
    // The lookup takes the unfilled form, so the path and reason go in only after translation.
    return cmmn::FillEscaped(Translated(kReportFailureContext, ReportFailureForm(failure.code)),
                             failure.values);
}

}  // namespace Kestrane
