// What the pictures take from the program that draws them: the message
// catalogue (with the terminal's character set it answers for), the user's
// number locale, the system's words for an error and the putting of a file
// in place, whose temporary files the program's signal handlers remove.
// kestrane-batch hands its own to the picture module through the module's
// entry, so that each of these exists once, in the program, and the module
// links none of it.
#pragma once

#include <string>
#include <string_view>

#include "cmmn/Expected.h"
#include "cmmn/NumberFormat.h"

namespace Kestrane {

struct PlotServices {
    // `english` through the program's catalogue (Translated).
    std::string (*translated)(const char* context, const char* english) = nullptr;
    // The program's number locale, for as long as the pictures are drawn.
    const cmmn::NumberLocale* numberLocale = nullptr;
    // The system's reason for errno value `error`, in the messages' language.
    std::string (*systemErrorText)(int error) = nullptr;
    // `bytes` written beside `path` and renamed over it once whole
    // (ReplacingFile); the system's reason when that fails.
    cmmn::Expected<void, std::string> (*putInPlace)(const std::string& path,
                                                    std::string_view bytes) = nullptr;
};

}  // namespace Kestrane
