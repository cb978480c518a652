// UTF-8, the program's own text: the byte-order mark an editor writes before
// it, the check that bytes are well-formed UTF-8, and the width of UTF-8 text
// on a terminal. Toolkit-free.
#pragma once

#include <cstddef>
#include <string_view>

namespace Kestrane {

// The byte-order mark that some editors write at the start of UTF-8 text.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above
// U+10FFFF. Such text never holds the bytes 0xFE and 0xFF.
bool IsUtf8(std::string_view s);

// Terminal columns of UTF-8 text: two for the wide characters of East
// Asian scripts, one for every other character. Each character's length is
// told by its lead byte alone.
std::size_t TerminalColumns(std::string_view utf8);

}  // namespace Kestrane
