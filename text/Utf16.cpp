#include "text/Utf16.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Kestrane {

bool Utf16ToUtf8(std::string_view units, bool bigEndian, std::string& utf8)
{
    if (units.size() % 2 != 0)
        return false;
    const auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(units[i]);
        const auto second = static_cast<unsigned char>(units[i + 1]);
        return bigEndian ? static_cast<std::uint32_t>(first << 8 | second)
                         : static_cast<std::uint32_t>(second << 8 | first);
    };
    // The code point at unit i and the units it takes; 0 units where none
    // starts there.
    const auto codePoint = [&](std::size_t i, std::size_t* taken) -> std::uint32_t {
        const std::uint32_t u = unit(i);
        *taken = 0;
        if (u >= 0xDC00 && u <= 0xDFFF)
            return 0;
        if (u < 0xD800 || u > 0xDBFF) {
            *taken = 2;
            return u;
        }
        if (i + 2 >= units.size())
            return 0;
        const std::uint32_t low = unit(i + 2);
        if (low < 0xDC00 || low > 0xDFFF)
            return 0;
        *taken = 4;
        return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
    };
    std::size_t size = 0;
    for (std::size_t i = 0, taken = 0; i < units.size(); i += taken) {
        const std::uint32_t c = codePoint(i, &taken);
        if (taken == 0)
            return false;
        size += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0, taken = 0; i < units.size(); i += taken) {
        const std::uint32_t c = codePoint(i, &taken);
        const auto put = [&](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | c >> 6);
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | c >> 12);
            put(0x80 | (c >> 6 & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | c >> 18);
            put(0x80 | (c >> 12 & 0x3F));
            put(0x80 | (c >> 6 & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    utf8 = std::move(out);
    return true;
}

ZeroBytes CountZeroBytes(std::string_view bytes)
{
    ZeroBytes zeros;
    const std::size_t n = bytes.size() & ~std::size_t{1};
    for (std::size_t i = 0; i < n; i += 2) {
        zeros.even += bytes[i] == '\0' ? 1 : 0;
        zeros.odd += bytes[i + 1] == '\0' ? 1 : 0;
    }
    return zeros;
}

bool LooksLikeUtf16(std::string_view start)
{
    const std::size_t units = start.size() / 2;
    if (units < kMinUtf16Units)
        return false;
    const ZeroBytes zeros = CountZeroBytes(start);
    const auto highZero = [units](std::size_t high, std::size_t low) {
        return 2 * high >= units && 8 * low < units;
    };
    return highZero(zeros.odd, zeros.even) || highZero(zeros.even, zeros.odd);
}

bool LooksLikeUnmarkedUtf16(std::string_view bytes)
{
    const std::string_view sample = bytes.substr(0, kUtf16Sample);
    const std::size_t n = sample.size() & ~std::size_t{1};
    const ZeroBytes zeros = CountZeroBytes(sample);
    const std::size_t more = std::max(zeros.even, zeros.odd), fewer = std::min(zeros.even, zeros.odd);
    return more > 0 && more * 4 >= n / 2 && fewer * 4 <= more;
}

}  // namespace Kestrane
