#include "batch/TerminalProgress.h"

namespace Kestrane {

void TerminalProgress::Close()
{
    // Carriage return and erase-to-end-of-line leave the terminal clean.
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
}

void TerminalProgress::Display(const std::string& line1, const std::string&)
{
    std::fprintf(stream_, "\r\033[K%s", line1.c_str());
    std::fflush(stream_);
}

}  // namespace Kestrane
