#include "platform/TerminalCharset.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ostream>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

namespace Kestrane {

namespace {

bool IsSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

// Charsets whose text needs no conversion: UTF-8, and the C locale's.
bool PassesAsItIs(const std::string& charset)
{
    for (const char* same : {"UTF-8", "UTF8", "ANSI_X3.4-1968", "ASCII", "US-ASCII"})
        if (strcasecmp(charset.c_str(), same) == 0)
            return true;
    return false;
}

// The length of the UTF-8 sequence at the start of `bytes`; 0 where none
// begins there.
std::size_t SequenceLength(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(bytes[k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Whether `bytes` is UTF-8 from end to end.
bool IsUtf8Text(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = SequenceLength(bytes.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// `bytes` as escapes of their values, "\xf0\x9f", as a message writes what
// it cannot show.
void AppendEscaped(std::string_view bytes, std::string* out)
{
    constexpr char kHex[] = "0123456789abcdef";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out += "\\x";
        *out += kHex[b >> 4];
        *out += kHex[b & 0xF];
    }
}

// Converts one run of UTF-8 into *out, each character that the converter's
// set lacks as the escapes of its bytes; the count of those.
long ConvertRun(iconv_t cd, std::string_view run, std::string* out)
{
    long missing = 0;
    std::string input(run);
    std::string buffer(4 * run.size() + 16, '\0');
    char* from = input.data();
    std::size_t left = input.size();
    while (left > 0) {
        char* to = buffer.data();
        std::size_t room = buffer.size();
        const bool done = iconv(cd, &from, &left, &to, &room) != static_cast<std::size_t>(-1);
        const int err = errno;
        out->append(buffer.data(), buffer.size() - room);
        if (done || err == E2BIG)
            continue;
        const std::size_t length = std::max<std::size_t>(1, SequenceLength(std::string_view(from, left)));
        ++missing;
        AppendEscaped(std::string_view(from, length), out);
        from += length;
        left -= length;
    }
    // Back to the initial shift state, for stateful sets.
    char* to = buffer.data();
    std::size_t room = buffer.size();
    iconv(cd, nullptr, nullptr, &to, &room);
    out->append(buffer.data(), buffer.size() - room);
    return missing;
}

// Passes a run of bytes that are not UTF-8 (a file name in the locale's own
// set, or in another) character by character as far as it is text of the
// set `back` converts from, and each byte that is not, or that is a C1
// control of it, as its escape; the count of those.
long PassRun(iconv_t back, std::string_view run, std::string* out, bool* lastEscaped)
{
    constexpr std::size_t kLongest = 4;  // bytes of a character in any set a locale has
    long missing = 0;
    *lastEscaped = false;
    for (std::size_t i = 0; i < run.size();) {
        std::size_t taken = 0;
        char decoded[4 * kLongest];
        std::size_t made = 0;
        for (std::size_t length = 1; length <= kLongest && i + length <= run.size(); ++length) {
            std::string input(run.substr(i, length));
            char* from = input.data();
            std::size_t left = length;
            char* to = decoded;
            std::size_t room = sizeof decoded;
            iconv(back, nullptr, nullptr, nullptr, nullptr);
            const bool done = iconv(back, &from, &left, &to, &room) != static_cast<std::size_t>(-1);
            const int err = errno;
            if (done && left == 0) {
                taken = length;
                made = sizeof decoded - room;
                break;
            }
            if (err != EINVAL)
                break;
        }
        // U+0080 to U+009F, C2 80 to C2 9F in UTF-8.
        const bool control = made == 2 && static_cast<unsigned char>(decoded[0]) == 0xC2 &&
                             static_cast<unsigned char>(decoded[1]) < 0xA0;
        if (taken == 0 || control) {
            ++missing;
            AppendEscaped(run.substr(i, 1), out);
            ++i;
            *lastEscaped = i == run.size();
            continue;
        }
        out->append(run.substr(i, taken));
        i += taken;
        *lastEscaped = false;
    }
    return missing;
}

// Passes bytes meant as UTF-8: each sequence that is UTF-8 as it is, each
// byte of one that is not as its escape; the count of those.
long PassUtf8(std::string_view run, std::string* out, bool* lastEscaped)
{
    long missing = 0;
    *lastEscaped = false;
    for (std::size_t i = 0; i < run.size();) {
        const std::size_t length = SequenceLength(run.substr(i));
        if (length == 0) {
            ++missing;
            AppendEscaped(run.substr(i, 1), out);
            ++i;
            *lastEscaped = i == run.size();
            continue;
        }
        out->append(run.substr(i, length));
        i += length;
    }
    return missing;
}

// Converts `text` into *out run by run of non-ASCII bytes: a run that is
// UTF-8 is converted, any other (a file name in the locale's own set, whose
// bytes may happen to hold a UTF-8 sequence or two) passes as far as it is
// text of that set, as ASCII does. What cannot be shown, a character the
// set lacks or a byte of no character, is written as escapes of its bytes.
// An empty `charset` is UTF-8's: only bytes of no character are escaped.
// The count of what was escaped; -1 where there is no converter to
// `charset`.
long Convert(std::string_view text, const std::string& charset, std::string* out)
{
    iconv_t cd = reinterpret_cast<iconv_t>(-1), back = reinterpret_cast<iconv_t>(-1);
    if (!charset.empty()) {
        cd = iconv_open(charset.c_str(), "UTF-8");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return -1;
        back = iconv_open("UTF-8", charset.c_str());
        if (back == reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd);
            return -1;
        }
    }
    long missing = 0;
    bool leadEscaped = false;  // the byte before i was escaped and leads a code page 932 pair
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i;
        const bool ascii = static_cast<unsigned char>(text[i]) < 0x80;
        // A code page 932 pair whose lead could not be shown keeps its
        // trail, an ASCII letter or sign, with it.
        const auto trail = static_cast<unsigned char>(text[i]);
        if (ascii && leadEscaped && trail >= 0x40 && trail <= 0x7E) {
            AppendEscaped(text.substr(i, 1), out);
            ++i;
            leadEscaped = false;
            continue;
        }
        while (end < text.size() && (static_cast<unsigned char>(text[end]) < 0x80) == ascii)
            ++end;
        const std::string_view run = text.substr(i, end - i);
        bool lastEscaped = false;
        if (ascii)
            out->append(run);
        else if (charset.empty())
            missing += PassUtf8(run, out, &lastEscaped);
        else if (IsUtf8Text(run))
            missing += ConvertRun(cd, run, out);
        else
            missing += PassRun(back, run, out, &lastEscaped);
        const auto last = static_cast<unsigned char>(run.back());
        leadEscaped = lastEscaped && ((last >= 0x81 && last <= 0x9F) || (last >= 0xE0 && last <= 0xFC));
        i = end;
    }
    if (!charset.empty()) {
        iconv_close(cd);
        iconv_close(back);
    }
    return missing;
}

}  // namespace

std::string TerminalCharset()
{
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (IsSet(name = std::getenv(variable)))
            break;
    if (!IsSet(name))
        return {};
    std::string charset;
    if (const locale_t loc = newlocale(LC_CTYPE_MASK, name, nullptr); loc != nullptr) {
        charset = nl_langinfo_l(CODESET, loc);
        freelocale(loc);
    } else {
        const std::string_view named(name);
        const std::size_t dot = named.find('.');
        if (dot == std::string_view::npos)
            return {};
        charset = std::string(named.substr(dot + 1, named.find('@', dot) - dot - 1));
    }
    return PassesAsItIs(charset) ? std::string() : charset;
}

std::string FromUtf8(std::string_view utf8, const std::string& charset)
{
    std::string out;
    return Convert(utf8, charset, &out) < 0 ? std::string(utf8) : out;
}

bool Representable(std::string_view utf8, const std::string& charset)
{
    std::string out;
    return Convert(utf8, charset, &out) == 0;
}

CharsetStreamBuf::CharsetStreamBuf(std::ostream& target, std::string charset)
    : target_(target), charset_(std::move(charset))
{
}

CharsetStreamBuf::~CharsetStreamBuf()
{
    Pass();
}

CharsetStreamBuf::int_type CharsetStreamBuf::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    line_ += traits_type::to_char_type(c);
    if (c == '\n')
        Pass();
    return c;
}

std::streamsize CharsetStreamBuf::xsputn(const char* s, std::streamsize n)
{
    line_.append(s, static_cast<std::size_t>(n));
    if (line_.find('\n') != std::string::npos)
        Pass();
    return n;
}

int CharsetStreamBuf::sync()
{
    Pass();
    target_.flush();
    return target_ ? 0 : -1;
}

void CharsetStreamBuf::Pass()
{
    if (line_.empty())
        return;
    target_ << FromUtf8(line_, charset_);
    line_.clear();
}

}  // namespace Kestrane
