#include "sampler/DispMessage.h"

#include <utility>

namespace Kestrane {

namespace {

// Held in a function so that a factory installed during static
// initialisation of another unit is never overwritten by this one's.
ProgressViewFactory& ViewFactory()
{
    static ProgressViewFactory factory;
    return factory;
}

}  // namespace

DispMessage::DispMessage()
{
    if (const ProgressViewFactory& factory = ViewFactory())
        view_ = factory();
}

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

void DispMessage::SetViewFactory(ProgressViewFactory factory)
{
    ViewFactory() = std::move(factory);
}

}  // namespace Kestrane
