// Code page 932 (Microsoft's Shift-JIS) to and from UTF-8, through iconv's
// "CP932" table. Inside the program all text is UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Kestrane {

// Decodes CP932 bytes; nullopt when they are not valid CP932.
std::optional<std::string> Cp932ToUtf8(std::string_view bytes);

// Encodes UTF-8 text as CP932. A character CP932 cannot hold becomes "?";
// the minus sign U+2212 becomes the hyphen-minus.
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace Kestrane
