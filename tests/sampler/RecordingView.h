// A progress view for tests: it writes every call it receives, in order,
// into a shared log, and a maker of such views that all write to one log.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sampler/DispMessage.h"

namespace Kestrane::testing {

using CallLog = std::vector<std::string>;

class RecordingView : public ProgressView {
public:
    explicit RecordingView(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void Show() override { log_->push_back("show"); }
    void Close() override { log_->push_back("close"); }
    void Display(const std::string& line1, const std::string& line2) override
    {
        log_->push_back("display [" + line1 + "] [" + line2 + "]");
    }

private:
    std::shared_ptr<CallLog> log_;
};

// One log for every view it makes: hand View() to one DispMessage, or
// Factory() to a sampler or a run.
class RecordingViews {
public:
    std::unique_ptr<ProgressView> View() const { return std::make_unique<RecordingView>(log_); }
    ProgressViewFactory Factory() const
    {
        return [log = log_] { return std::make_unique<RecordingView>(log); };
    }

    const CallLog& Calls() const { return *log_; }

private:
    std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
};

}  // namespace Kestrane::testing
