#include "sampler/DispMessage.h"

#include <utility>

namespace Kestrane {

DispMessage::DispMessage(std::unique_ptr<ProgressView> view) : view_(std::move(view)) {}

DispMessage::~DispMessage() = default;

void DispMessage::SetMsg(const std::string& str)
{
    msg = str + ": ";
}

void DispMessage::ShowMessage(const std::string& s, const std::string& s2)
{
    text1_ = msg + s;
    text2_ = s2;
    if (view_)
        view_->Display(text1_, text2_);
}

void DispMessage::Show()
{
    if (view_)
        view_->Show();
}

void DispMessage::Close()
{
    if (view_)
        view_->Close();
}

}  // namespace Kestrane
