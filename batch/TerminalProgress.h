// A progress view for a terminal: one line on stderr, rewritten in place.
#pragma once

#include <cstdio>

#include "sampler/DispMessage.h"

namespace Kestrane {

class TerminalProgress : public ProgressView {
public:
    explicit TerminalProgress(std::FILE* stream) : stream_(stream) {}
    void Show() override {}
    void Close() override;
    void Display(const std::string& line1, const std::string& line2) override;

private:
    std::FILE* stream_;
};

}  // namespace Kestrane
