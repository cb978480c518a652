// DispMessage: the progress display of one sampler run. It keeps the message
// prefix and the two texts; where they appear is up to the view it is given
// and owns: the desktop program's progress window, the batch tool's terminal
// line, or nothing at all (tests, and any run given no view).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Kestrane {

// What a display of progress has to offer. Display must put both texts on
// the screen before it returns (repaint at once, then handle pending events).
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void Show() = 0;
    virtual void Close() = 0;
    virtual void Display(const std::string& line1, const std::string& line2) = 0;
};

// Makes the view of one sampler run; a front end hands one to the analysis
// run, which calls it once per sampler. An empty factory means no view.
using ProgressViewFactory = std::function<std::unique_ptr<ProgressView>()>;

class DispMessage {
public:
    // Takes over `view`, hidden until Show; null: the texts are kept only.
    explicit DispMessage(std::unique_ptr<ProgressView> view = nullptr);
    ~DispMessage();
    DispMessage(const DispMessage&) = delete;
    DispMessage& operator=(const DispMessage&) = delete;

    // msg = str + ": "; nothing is redrawn.
    void SetMsg(const std::string& str);
    // First line msg + s, second line s2, shown at once.
    void ShowMessage(const std::string& s, const std::string& s2);
    void Show();
    void Close();

    const std::string& Text1() const { return text1_; }
    const std::string& Text2() const { return text2_; }

    std::string msg;

private:
    std::unique_ptr<ProgressView> view_;
    std::string text1_ = "label1";
    std::string text2_ = "label2";
};

}  // namespace Kestrane
