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

std::string EscapedValue(std::string_view value)
{
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
        const auto next = i + 1 < value.size() ? static_cast<unsigned char>(value[i + 1]) : 0u;
        if (byte == 0xC2u && next >= 0x80u && next <= 0x9Fu) {
            out += "\\u00";
            out += kHex[next >> 4];
            out += kHex[next & 0xFu];
            ++i;
        } else if (byte == 0) {
            out += "\\0";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20u || byte == 0x7Fu) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xFu];
        } else {
            out += value[i];
        }
    }
    return out;
}

std::string FillEscaped(std::string_view form, std::vector<std::string> values)
{
    for (std::string& value : values)
        value = EscapedValue(value);
    return FillForm(form, values);
}

}  // namespace cmmn
