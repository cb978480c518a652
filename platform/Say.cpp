#include "platform/Say.h"

#include "platform/Translations.h"

namespace Kestrane {

std::string Say(const char* english, const std::vector<std::string>& values, const char* context)
{
    return TranslatedForm(context, english, values);
}

}  // namespace Kestrane
