// Terminal text in the locale's character set. The program's messages are
// UTF-8; where the locale that governs characters (LC_ALL, then LC_CTYPE,
// then LANG) has another set, such as ja_JP.eucJP's EUC-JP, a terminal shows
// UTF-8 as garbage, so the front ends convert what they write to a terminal
// or its streams with iconv. Files the program writes (the report, the CSV
// outputs) are never converted.
#pragma once

#include <iosfwd>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace Kestrane {

// The character set to write terminal text in: that of the locale that
// governs characters, read from the C library where it has the locale and
// from the locale's name ("ja_JP.eucJP") where it has not; empty where text
// stays as it is (UTF-8, or the C locale, whose programs write UTF-8 too).
std::string TerminalCharset();

// `utf8` in `charset`, empty for UTF-8 itself. A run of non-ASCII bytes
// that is not UTF-8 (a file name given in the locale's own set) passes as
// far as it is text of `charset`. What cannot be shown is written as the
// escapes of its bytes, "\xf0\x9f\x98\x80": a character that `charset`
// lacks, and a byte that is no character of it (a file name in code page
// 932 under a UTF-8 or EUC-JP locale).
std::string FromUtf8(std::string_view utf8, const std::string& charset);

// Whether every character of `utf8` has a form in `charset`.
bool Representable(std::string_view utf8, const std::string& charset);

// A stream buffer that converts each line written through it from UTF-8 to
// `charset` (empty for UTF-8) as FromUtf8 does and passes it on to
// `target`, at each line end and flush.
class CharsetStreamBuf : public std::streambuf {
public:
    CharsetStreamBuf(std::ostream& target, std::string charset);
    ~CharsetStreamBuf() override;

    // The stream the converted lines go to.
    std::ostream& Target() const { return target_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void Pass();

    std::ostream& target_;
    std::string charset_;
    std::string line_;
};

}  // namespace Kestrane
