#include "text/Cp932.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <iconv.h>

namespace Kestrane {

namespace {

// UTF-8 of U+2212 MINUS SIGN. iconv encodes it as 0x817C, which decodes as
// U+FF0D FULLWIDTH HYPHEN-MINUS: a number written with it would not read
// back as a number, so it is written as the hyphen-minus instead.
constexpr std::string_view kMinusSignUtf8 = "\xE2\x88\x92";

// One converter per direction and thread, opened on first use: a data file
// of a million lines must not pay for iconv_open on every line. Each
// conversion starts by resetting the shift state, although CP932 has none.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of `in` as iconv accepts, appending to `out`. Returns
    // 0 when all of it was converted, else the errno of the stop (EILSEQ for
    // an unconvertible or invalid sequence, EINVAL for one cut short at the
    // end); `in` is left at the byte where it stopped.
    int Convert(std::string_view& in, std::string& out)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char chunk[256];
        while (!in.empty()) {
            // iconv's interface takes non-const input although it never
            // writes through it.
            char* inPtr = const_cast<char*>(in.data());
            std::size_t inLeft = in.size();
            char* outPtr = chunk;
            std::size_t outLeft = sizeof chunk;
            const std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            const int err = rc == static_cast<std::size_t>(-1) ? errno : 0;
            out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
            in.remove_prefix(in.size() - inLeft);
            if (err != 0 && err != E2BIG)
                return err;
        }
        return 0;
    }

private:
    iconv_t cd_;
};

// UTF-8 of the single bytes that Windows' code page 932 decodes but iconv's
// table refuses; nullptr for every other byte.
const char* WindowsOnlyByte(unsigned char byte)
{
    switch (byte) {
    case 0x80:
        return "\xC2\x80";  // U+0080
    case 0xA0:
        return "\xEF\xA3\xB0";  // U+F8F0
    case 0xFD:
        return "\xEF\xA3\xB1";  // U+F8F1
    case 0xFE:
        return "\xEF\xA3\xB2";  // U+F8F2
    case 0xFF:
        return "\xEF\xA3\xB3";  // U+F8F3
    default:
        return nullptr;
    }
}

// Bytes of the character at the start of `text`: its lead byte and the
// continuation bytes that follow, as many as the lead byte announces. A byte
// that cannot lead counts alone, so a broken sequence costs one "?" without
// swallowing the characters after it.
std::size_t Utf8CharLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t expected = 1;
    if (lead >= 0xC2u && lead <= 0xDFu)
        expected = 2;
    else if (lead >= 0xE0u && lead <= 0xEFu)
        expected = 3;
    else if (lead >= 0xF0u && lead <= 0xF4u)
        expected = 4;
    std::size_t n = 1;
    while (n < expected && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0u) == 0x80u) {
        ++n;
    }
    return n;
}

}  // namespace

bool IsAscii(std::string_view text)
{
    // Eight bytes at a time: any byte of 0x80 or more sets its top bit.
    constexpr std::uint64_t kTopBits = 0x8080808080808080u;
    while (text.size() >= sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, text.data(), sizeof word);
        if ((word & kTopBits) != 0)
            return false;
        text.remove_prefix(sizeof word);
    }
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80u)
            return false;
    }
    return true;
}

std::optional<std::string> Cp932ToUtf8(std::string_view bytes)
{
    // CP932 keeps 0x00 to 0x7F as ASCII (0x5C is the backslash, 0x7E the
    // tilde), so plain ASCII needs no table.
    if (IsAscii(bytes))
        return std::string(bytes);
    thread_local Converter decoder("UTF-8", "CP932");
    if (!decoder.Ok())
        return std::nullopt;
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    // Runs between the Windows-only bytes go through iconv whole. Such a byte
    // counts only where a character starts: 0x80 and 0xA0 are also trail
    // bytes of pairs, which iconv decodes with their lead.
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const char* windowsOnly = WindowsOnlyByte(byte);
        if (windowsOnly == nullptr) {
            i += IsCp932LeadByte(byte) ? 2 : 1;
            continue;
        }
        std::string_view run = bytes.substr(runStart, i - runStart);
        if (decoder.Convert(run, out) != 0)
            return std::nullopt;
        out += windowsOnly;
        runStart = ++i;
    }
    std::string_view run = bytes.substr(runStart);
    if (decoder.Convert(run, out) != 0)
        return std::nullopt;
    return out;
}

bool IsCp932LeadByte(unsigned char byte)
{
    return (byte >= 0x81u && byte <= 0x9Fu) || (byte >= 0xE0u && byte <= 0xFCu);
}

void Cp932Checker::Feed(std::string_view bytes)
{
    if (!ok_ || bytes.empty())
        return;
    if (!pendingLead_ && IsAscii(bytes))
        return;
    if (pendingLead_) {
        const char pair[2] = {lead_, bytes.front()};
        pendingLead_ = false;
        ok_ = Cp932ToUtf8(std::string_view(pair, 2)).has_value();
        bytes.remove_prefix(1);
        if (!ok_)
            return;
    }
    // Walk the character starts to see whether the last byte opens a pair
    // whose trail comes with the next piece.
    std::size_t i = 0;
    while (i < bytes.size())
        i += IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    if (i > bytes.size()) {
        pendingLead_ = true;
        lead_ = bytes.back();
        bytes.remove_suffix(1);
    }
    if (!IsAscii(bytes))
        ok_ = Cp932ToUtf8(bytes).has_value();
}

void Cp932Checker::Reset()
{
    ok_ = true;
    pendingLead_ = false;
    lead_ = 0;
}

std::string Utf8ToCp932(std::string_view utf8)
{
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t pos = 0;;) {
        const std::size_t hit = utf8.find(kMinusSignUtf8, pos);
        text.append(utf8, pos, hit == std::string_view::npos ? std::string_view::npos : hit - pos);
        if (hit == std::string_view::npos)
            break;
        text += '-';
        pos = hit + kMinusSignUtf8.size();
    }
    if (IsAscii(text))
        return text;

    thread_local Converter encoder("CP932", "UTF-8");
    std::string out;
    out.reserve(text.size());
    std::string_view rest = text;
    while (!rest.empty()) {
        if (!encoder.Ok()) {
            out.append(rest.size(), '?');
            break;
        }
        if (encoder.Convert(rest, out) == 0)
            break;
        // An unencodable character, or bytes that are not UTF-8: one "?" for
        // it, then go on after it.
        out += '?';
        rest.remove_prefix(Utf8CharLength(rest));
    }
    return out;
}

}  // namespace Kestrane
