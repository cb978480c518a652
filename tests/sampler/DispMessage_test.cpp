#include "sampler/DispMessage.h"

#include <gtest/gtest.h>

#include "tests/sampler/RecordingView.h"

namespace {

using Kestrane::DispMessage;
using Kestrane::testing::CallLog;
using Kestrane::testing::RecordingViews;

TEST(DispMessage, NewWindowHasEmptyPrefixAndDesignTexts)
{
    const DispMessage dm;
    EXPECT_EQ(dm.msg, "");
    EXPECT_EQ(dm.Text1(), "label1");
    EXPECT_EQ(dm.Text2(), "label2");
}

TEST(DispMessage, FirstLineIsPrefixThenTextAndSecondLineTheFreeText)
{
    struct Row {
        const char* name;
        const char* prefix;  // null: SetMsg is not called
        const char* s;
        const char* s2;
        const char* shown;
    };
    const Row rows[] = {
        {"no prefix", nullptr, " 0/10", " ", "display [ 0/10] [ ]"},
        {"main run", "Main MCMC", " 3000/100000", "second", "display [Main MCMC:  3000/100000] [second]"},
        {"empty prefix", "", "x", "", "display [: x] []"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingViews recorder;
        DispMessage dm(recorder.View());
        if (row.prefix)
            dm.SetMsg(row.prefix);
        dm.ShowMessage(row.s, row.s2);
        EXPECT_EQ(dm.msg, row.prefix ? std::string(row.prefix) + ": " : "");
        EXPECT_EQ("display [" + dm.Text1() + "] [" + dm.Text2() + "]", row.shown);
        EXPECT_EQ(recorder.Calls(), (CallLog{row.shown}));
    }
}

TEST(DispMessage, SecondPrefixReplacesTheFirstAndShowsOnlyAtTheNextMessage)
{
    RecordingViews recorder;
    DispMessage dm(recorder.View());
    dm.SetMsg("Adaptive stage-1");
    dm.ShowMessage("a", "b");
    dm.SetMsg("Adaptive stage-2");
    EXPECT_EQ(dm.Text1(), "Adaptive stage-1: a");
    EXPECT_EQ(recorder.Calls().size(), 1u);
    dm.ShowMessage("c", "d");
    EXPECT_EQ(dm.Text1(), "Adaptive stage-2: c");
    EXPECT_EQ(recorder.Calls().back(), "display [Adaptive stage-2: c] [d]");
}

TEST(DispMessage, ShowAndCloseReachTheViewInOrder)
{
    RecordingViews recorder;
    DispMessage dm(recorder.View());
    dm.Show();
    dm.ShowMessage("x", "y");
    dm.Close();
    EXPECT_EQ(recorder.Calls(), (CallLog{"show", "display [x] [y]", "close"}));
}

TEST(DispMessage, EachWindowShowsInItsOwnView)
{
    RecordingViews recorder;
    DispMessage first(recorder.View());
    DispMessage second(recorder.View());
    first.SetMsg("one");
    second.ShowMessage("two", "");
    first.ShowMessage("x", "");
    EXPECT_EQ(recorder.Calls(), (CallLog{"display [two] []", "display [one: x] []"}));
}

TEST(DispMessage, WithoutViewTextsAreKeptAndNothingFails)
{
    DispMessage dm;
    dm.Show();
    dm.SetMsg("Main MCMC");
    dm.ShowMessage(" 0/1", " ");
    dm.Close();
    EXPECT_EQ(dm.Text1(), "Main MCMC:  0/1");
}

}  // namespace
