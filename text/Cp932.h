// Code page 932 (Microsoft's Shift-JIS) to and from UTF-8, through iconv's
// "CP932" table. Inside the program all text is UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Kestrane {

// Decodes CP932 bytes; nullopt when they are not valid CP932. The single
// bytes 0x80, 0xA0 and 0xFD to 0xFF, which iconv's table lacks, decode as
// Windows decodes them: U+0080, U+F8F0, U+F8F1, U+F8F2, U+F8F3.
std::optional<std::string> Cp932ToUtf8(std::string_view bytes);

// True when every byte is below 0x80: such text is the same bytes in code
// page 932 and in UTF-8.
bool IsAscii(std::string_view text);

// True for a byte that starts a two-byte character (0x81 to 0x9F, 0xE0 to
// 0xFC); every other byte is a character of its own.
bool IsCp932LeadByte(unsigned char byte);

// Checks CP932 text that arrives in pieces, cut anywhere, without keeping it:
// the line reader scans the part of a long line that nobody reads this way.
class Cp932Checker {
public:
    void Feed(std::string_view bytes);
    // True when everything fed since the last Reset is complete CP932 text.
    bool Valid() const { return ok_ && !pendingLead_; }
    void Reset();

private:
    bool ok_ = true;
    bool pendingLead_ = false;  // the last byte fed leads a pair still open
    char lead_ = 0;
};

// Encodes UTF-8 text as CP932. A character CP932 cannot hold becomes "?";
// the minus sign U+2212 becomes the hyphen-minus.
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace Kestrane
