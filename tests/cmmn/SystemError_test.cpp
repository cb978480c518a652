#include "cmmn/SystemError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace cmmn {
namespace {

// Runs with LOCPATH naming the Japanese locales the tests compile, in
// UTF-8 and in EUC-JP.
TEST(SystemErrorText, InTheMessagesLocaleChosenAlwaysAsUtf8)
{
    const struct {
        const char* locale;
        const char* enoent;
    } cases[] = {
        {"", "No such file or directory"},
        {"C", "No such file or directory"},
        {"ja_JP.UTF-8", "そのようなファイルやディレクトリはありません"},
        {"ja_JP.EUC-JP", "そのようなファイルやディレクトリはありません"},
        {"xx_YY.UTF-8", "No such file or directory"},  // no such locale: English
        {"C", "No such file or directory"},            // and back
    };
    EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        SetSystemErrorLocale(c.locale);
        EXPECT_EQ(SystemErrorText(ENOENT), c.enoent);
    }
    SetSystemErrorLocale("ja_JP.EUC-JP");
    EXPECT_EQ(SystemErrorText(EACCES), "許可がありません");
    SetSystemErrorLocale("");
}

}  // namespace
}  // namespace cmmn
