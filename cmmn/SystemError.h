// The C library's texts for errno values, for the system's reason inside a
// message of ours ("No such file or directory"). They are the C locale's
// English until a front end names the user's messages locale; from then on
// they are the C library's own words in that locale (glibc's translations),
// as `ls` gives them. Always UTF-8, whatever that locale's character set.
#pragma once

#include <string>

namespace cmmn {

// The text of `err`, as UTF-8.
std::string SystemErrorText(int err);

// Words the texts in the messages locale `name` ("ja_JP.UTF-8",
// "ja_JP.eucJP") where the C library has that locale, and in English where
// it has not or `name` is empty. Call at start-up, before other threads
// ask for texts.
void SetSystemErrorLocale(const std::string& name);

}  // namespace cmmn
