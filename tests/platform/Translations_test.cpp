#include "platform/Translations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "input/InputMessages.h"

namespace Kestrane {
namespace {

TEST(WantsJapaneseMessages, FirstSetOfLcAllLcMessagesLang)
{
    const struct {
        const char* name;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool japanese;
    } cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, false},
        {"LANG alone", nullptr, nullptr, "ja_JP.UTF-8", true},
        {"LANG without region", nullptr, nullptr, "ja", true},
        {"LC_MESSAGES over LANG", nullptr, "C", "ja_JP.UTF-8", false},
        {"LC_MESSAGES alone", nullptr, "ja_JP.eucJP", "en_GB.UTF-8", true},
        {"LC_ALL over both", "de_DE.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", false},
        {"LC_ALL Japanese", "ja_JP.UTF-8", "C", "C", true},
        {"empty means unset", "", "", "ja_JP.UTF-8", true},
        {"other languages", nullptr, nullptr, "jv_ID", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WantsJapaneseMessages(c.lcAll, c.lcMessages, c.lang), c.japanese);
    }
}

TEST(FillForm, OnePassOverNumberedPlaces)
{
    EXPECT_EQ(FillForm("\"%1\", line %2: %3", {"a%2b", "7", "x"}), "\"a%2b\", line 7: x");
    EXPECT_EQ(FillForm("%2 before %1", {"one", "two"}), "two before one");
    EXPECT_EQ(FillForm("100% sure, %3 left", {"a"}), "100% sure, %3 left");
}

// Every code has an English form whose places its values fill, and the
// catalogue holds a Japanese form for each with the same places.
class Catalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* before = std::getenv("LC_ALL");
        lcAll_ = before ? before : "";
        ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
        loaded_ = LoadProgramCatalogue();
    }
    // The catalogue stays loaded; the other tests of this binary do not
    // translate.
    static void TearDownTestSuite() { ::setenv("LC_ALL", lcAll_.c_str(), 1); }
    static bool loaded_;
    static std::string lcAll_;
};
bool Catalogue::loaded_ = false;
std::string Catalogue::lcAll_;

std::string Places(const std::string& form)
{
    std::string places;
    for (std::size_t i = 0; i + 1 < form.size(); ++i)
        if (form[i] == '%' && form[i + 1] >= '1' && form[i + 1] <= '9')
            places += form[i + 1];
    std::sort(places.begin(), places.end());
    return places;
}

// A terminal whose character set lacks a translation's characters gets the
// English message instead; one that has them, the translation.
TEST_F(Catalogue, GivesWayToEnglishWhereTheTerminalLacksTheCharacters)
{
    ASSERT_TRUE(loaded_);
    const char* form = DataErrorForm(DataErrorCode::CannotRead);
    const std::string japanese = Translated(kDataErrorContext, form);
    ASSERT_NE(japanese, form);
    UseTerminalCharset("ISO-8859-1");
    EXPECT_EQ(Translated(kDataErrorContext, form), form);
    UseTerminalCharset("EUC-JP");
    EXPECT_EQ(Translated(kDataErrorContext, form), japanese);
    UseTerminalCharset("");
    EXPECT_EQ(Translated(kDataErrorContext, form), japanese);
}

TEST_F(Catalogue, HoldsEveryFormWithItsPlaces)
{
    ASSERT_TRUE(loaded_);
    for (int c = 1; c < static_cast<int>(DataErrorCode::End); ++c) {
        const char* english = DataErrorForm(static_cast<DataErrorCode>(c));
        SCOPED_TRACE(english);
        ASSERT_NE(std::string(english), "");
        const std::string japanese = Translated(kDataErrorContext, english);
        EXPECT_NE(japanese, english);
        EXPECT_EQ(Places(japanese), Places(english));
    }
}

TEST_F(Catalogue, ShowsTheCodeInJapaneseAndKeepsTheEnglishMessage)
{
    ASSERT_TRUE(loaded_);
    const DataError error = MakeDataError(DataErrorCode::TableSameColumn, 0, {"d.csv", "x"});
    EXPECT_EQ(error.message, "The data file \"d.csv\": x and y name the same column, \"x\".");
    EXPECT_EQ(DataErrorText(error), "データファイル \"d.csv\": x と y に同じ列 \"x\" が指定されています。");
    const DataError plain{"no code", 0};
    EXPECT_EQ(DataErrorText(plain), "no code");
}

}  // namespace
}  // namespace Kestrane
