#include "platform/UserLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace Kestrane {
namespace {

struct EnvironmentCase {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* locale;        // the name that governs numbers
    const char* decimalPoint;  // and its decimal separator
};

// The number locale follows LC_ALL, then LC_NUMERIC, then LANG, an empty
// value counting as unset; LC_MESSAGES and the other categories play no part.
const EnvironmentCase kEnvironments[] = {
    {"nothing set", {}, "C", "."},
    {"LANG alone", {{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8", ","},
    {"LC_NUMERIC alone", {{"LC_NUMERIC", "de_DE.UTF-8"}}, "de_DE.UTF-8", ","},
    {"LC_NUMERIC over LANG C", {{"LC_NUMERIC", "de_DE.UTF-8"}, {"LANG", "C"}}, "de_DE.UTF-8", ","},
    {"LC_NUMERIC whatever LC_MESSAGES says",
     {{"LC_NUMERIC", "de_DE.UTF-8"}, {"LC_MESSAGES", "C"}, {"LANG", "en_US.UTF-8"}},
     "de_DE.UTF-8",
     ","},
    {"LC_MESSAGES alone counts for nothing", {{"LC_MESSAGES", "de_DE.UTF-8"}}, "C", "."},
    {"LC_NUMERIC C over a comma LANG", {{"LC_NUMERIC", "C"}, {"LANG", "de_DE.UTF-8"}}, "C", "."},
    {"LC_ALL over LC_NUMERIC", {{"LC_ALL", "C.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}}, "C.UTF-8", "."},
    {"LC_ALL comma over LANG", {{"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "C"}}, "fr_FR.UTF-8", ","},
    {"empty LC_ALL is unset", {{"LC_ALL", ""}, {"LC_NUMERIC", "de_DE.UTF-8"}}, "de_DE.UTF-8", ","},
    {"empty LC_NUMERIC is unset", {{"LC_NUMERIC", ""}, {"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8", ","},
    {"POSIX", {{"LANG", "POSIX"}}, "POSIX", "."},
    {"modifier", {{"LC_NUMERIC", "de_DE@euro"}}, "de_DE@euro", ","},
    {"full stop locale", {{"LC_NUMERIC", "ja_JP.UTF-8"}}, "ja_JP.UTF-8", "."},
};

TEST(UserLocale, NumbersFollowLcAllThenLcNumericThenLang)
{
    for (const EnvironmentCase& c : kEnvironments) {
        SCOPED_TRACE(c.name);
        const auto lookup = [&](const char* variable) -> const char* {
            const auto it = c.environment.find(variable);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        const std::string name = NumericLocaleName(lookup);
        EXPECT_EQ(name, c.locale);
        EXPECT_EQ(NumberLocaleNamed(name).decimalPoint, c.decimalPoint);
    }
}

TEST(UserLocale, UnknownOrCLocalesGiveTheFullStopAndHyphenMinus)
{
    for (const char* name : {"C", "C.UTF-8", "POSIX", "xx_YY.UTF-8"}) {
        SCOPED_TRACE(name);
        const cmmn::NumberLocale loc = NumberLocaleNamed(name);
        EXPECT_EQ(loc.name, "C");
        EXPECT_EQ(loc.decimalPoint, ".");
        EXPECT_EQ(loc.minusSign, "-");
    }
    EXPECT_EQ(NumberLocaleNamed("de_DE.UTF-8").name, "de_DE");
}

// Sets or unsets one variable of the process for the length of a scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            saved_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// The front ends' start-up reads the real environment: LC_NUMERIC alone,
// with LANG unset and the messages in C, still gives the comma.
TEST(UserLocale, SystemNumberLocaleReadsTheEnvironment)
{
    const ScopedVariable all("LC_ALL", nullptr);
    const ScopedVariable lang("LANG", nullptr);
    const ScopedVariable messages("LC_MESSAGES", "C");
    const ScopedVariable numeric("LC_NUMERIC", "de_DE.UTF-8");
    EXPECT_EQ(SystemNumberLocale().decimalPoint, ",");
}

}  // namespace
}  // namespace Kestrane
