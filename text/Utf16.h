// UTF-16 as spreadsheets and editors save it: its byte-order marks, its
// decoding to UTF-8, and the zero bytes by which UTF-16 text without a mark
// gives itself away. Toolkit-free.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Kestrane {

inline constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// UTF-16 code units (the byte-order mark removed) as UTF-8, in a string of
// exactly the size it needs; false, with `utf8` untouched, where they are not
// UTF-16: an odd byte at the end, or a surrogate without its partner. Safe
// when `units` views into `utf8`.
bool Utf16ToUtf8(std::string_view units, bool bigEndian, std::string& utf8);

// The zero bytes at even and at odd offsets of `bytes`, an odd last byte not
// counted.
struct ZeroBytes {
    std::size_t even = 0, odd = 0;
};
ZeroBytes CountZeroBytes(std::string_view bytes);

// True when a file's first bytes are UTF-16 text, with or without a
// byte-order mark. Code page 932 text holds no NUL byte, while UTF-16 holds
// one in every other byte wherever it writes ASCII (digits, separators, line
// ends): at least half the code units have a zero high byte, and hardly any a
// zero low byte, so a file of NUL bytes alone is no UTF-16. Fewer than
// kMinUtf16Units units are never judged so.
inline constexpr std::size_t kMinUtf16Units = 8;
bool LooksLikeUtf16(std::string_view start);

// True for text without a byte-order mark whose every other byte is mostly
// zero: the ASCII of UTF-16, which passes for UTF-8 with a NUL after (or
// before) each character; no table in UTF-8 or code page 932 holds zero
// bytes. Only the first kUtf16Sample bytes are looked at.
inline constexpr std::size_t kUtf16Sample = 64u * 1024u;
bool LooksLikeUnmarkedUtf16(std::string_view bytes);

}  // namespace Kestrane
