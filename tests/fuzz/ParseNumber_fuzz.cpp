// libFuzzer target for cmmn::ParseNumber against a grammar check of its own.
// The first input byte chooses the locale's decimal separator and minus sign
// (among them several-byte ones); the rest is the text. The check: the text
// is a number exactly when the grammar below matches it and its value is
// within the double range, and then the value is strtod's for the same
// number written in the C locale, bit for bit (the sign of zero included).
// Where the text is refused, WhyNotANumber says "too large" exactly where the
// grammar matches and strtod overflows, and "full-width" only where the
// half-width text is a number.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "cmmn/NumberFormat.h"

namespace {

const cmmn::NumberLocale kLocales[] = {
    {"C", ".", "-"},
    {"de_DE", ",", "-"},
    {"sv_SE", ",", "\u2212"},  // U+2212 MINUS SIGN
    {"ar_EG", "\u066B", "\u061C-"},
};

[[noreturn]] void Fail(const char* what, std::string_view text)
{
    std::fprintf(stderr, "number parser fuzz check failed: %s for \"%.*s\"\n", what,
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

// sign? digits? (point digits?)? with a digit somewhere, then (e|E sign?
// digits)?, and nothing else; a sign is '+', '-' or the locale's minus. On a
// match, the same number as strtod reads it in the C locale.
std::optional<std::string> Grammar(std::string_view text, const cmmn::NumberLocale& loc)
{
    std::string c;
    std::size_t i = 0;
    const auto sign = [&] {
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-')
                c += '-';
            ++i;
        } else if (!loc.minusSign.empty() && text.compare(i, loc.minusSign.size(), loc.minusSign) == 0) {
            c += '-';
            i += loc.minusSign.size();
        }
    };
    const auto digits = [&] {
        std::size_t n = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++n)
            c += text[i];
        return n;
    };
    sign();
    std::size_t mantissa = digits();
    if (text.compare(i, loc.decimalPoint.size(), loc.decimalPoint) == 0) {
        i += loc.decimalPoint.size();
        c += '.';
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        c += 'e';
        sign();
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const cmmn::NumberLocale& loc = kLocales[data[0] % std::size(kLocales)];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::optional<double> parsed = cmmn::ParseNumber(text, loc);
    const std::optional<std::string> canonical = Grammar(text, loc);
    const auto why = parsed ? cmmn::NumberFault::Malformed : cmmn::WhyNotANumber(text, loc);
    if (why == cmmn::NumberFault::FullWidth && !cmmn::ParseNumber(cmmn::HalfWidth(text), loc))
        Fail("full-width, but no number half-width", text);
    if (!canonical) {
        if (parsed)
            Fail("accepted outside the grammar", text);
        if (why == cmmn::NumberFault::TooLarge)
            Fail("too large outside the grammar", text);
        return 0;
    }
    errno = 0;
    const double expected = std::strtod(canonical->c_str(), nullptr);
    if (std::isinf(expected)) {
        if (parsed)
            Fail("accepted a value beyond the double range", text);
        if (why != cmmn::NumberFault::TooLarge)
            Fail("beyond the double range, but not said too large", text);
        return 0;
    }
    if (!parsed)
        Fail("refused a number of the grammar", text);
    if (std::memcmp(&*parsed, &expected, sizeof expected) != 0)
        Fail("value differs from strtod's", text);
    return 0;
}
