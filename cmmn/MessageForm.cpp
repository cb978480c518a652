#include "cmmn/MessageForm.h"

#include <cstddef>

namespace cmmn {

std::string FillForm(std::string_view form, const std::vector<std::string>& values)
{
    std::string text;
    text.reserve(form.size());
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '%' && i + 1 < form.size() && form[i + 1] >= '1' && form[i + 1] <= '9') {
            const auto k = static_cast<std::size_t>(form[i + 1] - '1');
            if (k < values.size()) {
                text += values[k];
                ++i;
                continue;
            }
        }
        text += form[i];
    }
    return text;
}

}  // namespace cmmn
