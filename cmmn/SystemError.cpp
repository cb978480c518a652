#include "cmmn/SystemError.h"

#include <cstring>
#include <optional>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

namespace cmmn {

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

// Made by SetSystemErrorLocale; null while the texts are English.
locale_t chosen = nullptr;

bool IsUtf8(const char* charset)
{
    return strcasecmp(charset, "UTF-8") == 0 || strcasecmp(charset, "UTF8") == 0;
}

// `text` from `charset` to UTF-8; nothing where it does not convert.
std::optional<std::string> ToUtf8(const char* text, const char* charset)
{
    const iconv_t cd = iconv_open("UTF-8", charset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in(text);
    // A character of any charset takes at most four bytes of UTF-8.
    std::string out(4 * in.size(), '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size(), room = out.size();
    const bool done = iconv(cd, &from, &left, &to, &room) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!done)
        return std::nullopt;
    out.resize(out.size() - room);
    return out;
}

}  // namespace

std::string SystemErrorText(int err)
{
    if (chosen != nullptr) {
        const char* text = strerror_l(err, chosen);
        const char* charset = nl_langinfo_l(CODESET, chosen);
        if (IsUtf8(charset))
            return text;
        if (const auto converted = ToUtf8(text, charset))
            return *converted;
    }
    return strerror_l(err, CLocale());
}

void SetSystemErrorLocale(const std::string& name)
{
    if (chosen != nullptr)
        freelocale(chosen);
    chosen = nullptr;
    if (name.empty() || name == "C" || name == "POSIX")
        return;
    // The C library converts its texts to the character set of LC_CTYPE:
    // UTF-8 where C.UTF-8 exists, else the named locale's own.
    locale_t ctype = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (ctype == nullptr)
        ctype = newlocale(LC_CTYPE_MASK, name.c_str(), nullptr);
    if (ctype == nullptr)
        return;
    chosen = newlocale(LC_MESSAGES_MASK, name.c_str(), ctype);
    if (chosen == nullptr)
        freelocale(ctype);
}

}  // namespace cmmn
