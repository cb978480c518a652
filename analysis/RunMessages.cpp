#include "analysis/RunMessages.h"

#include "platform/Translations.h"

namespace Kestrane {

std::string StageLimitMessage(int stages)
{
    return FillForm(Translated(kAnalysisRunContext, StageLimitForm()), {std::to_string(stages)});
}

}  // namespace Kestrane
