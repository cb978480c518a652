#include "graphs/TraceGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

using namespace Kestrane;

namespace {

// Every character one pixel wide.
double OnePixelEach(const std::string& text)
{
    return static_cast<double>(text.size());
}

struct TraceCase {
    const char* name;
    int pw, ph;
    std::vector<double> chain;
    std::vector<PixelPoint> trace;
};

// A 10 x 100 picture: frame x from 1 to 9, y from 85 (lowest draw) to 10
// (highest); 17 draws put two in each of the columns 1 to 8, one in 9.
const TraceCase kTraces[] = {
    {"one_draw_per_column", 100, 100, {0, 1, 0.5}, {{10, 85}, {50, 10}, {90, 47}}},
    {"column_keeps_the_order_of_its_extremes",
     10,
     100,
     {0, 1, 1, 0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
     {{1, 85}, {1, 10}, {2, 10}, {2, 85}, {3, 47}, {4, 47}, {5, 47}, {6, 47}, {7, 47}, {8, 47}, {9, 47}}},
    {"no_spread_runs_along_the_middle", 100, 100, {2, 2}, {{10, 47}, {90, 47}}},
};

class TraceLayout : public testing::TestWithParam<TraceCase> {};

TEST_P(TraceLayout, Points)
{
    const TraceCase& c = GetParam();
    const TracePicture picture = LayoutTracePicture(c.pw, c.ph, c.chain, "mu1", OnePixelEach);
    EXPECT_EQ(picture.trace, c.trace);
    EXPECT_EQ(picture.frameRect, FrameRect(MakePlotFrame(c.pw, c.ph)));
}

// Test listings show the row's name, not its bytes.
void PrintTo(const TraceCase& row, std::ostream* os)
{
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TraceLayout, testing::ValuesIn(kTraces),
                         [](const testing::TestParamInfo<TraceCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(TraceLayout, TextsAroundTheFrame)
{
    const std::vector<double> chain{-1.5, 2.25, 0};
    const TracePicture picture = LayoutTracePicture(200, 100, chain, "rho", OnePixelEach);
    EXPECT_EQ(picture.title.text, "rho: 3 iterations of the main run");
    EXPECT_EQ(picture.title.left, 100 - 33 / 2.0);
    EXPECT_EQ(picture.labels[0].text, "2.250");
    EXPECT_EQ(picture.labels[1].text, "-1.500");
    // Right-aligned 1.6 pixels (1% of the frame's width) left of it.
    EXPECT_DOUBLE_EQ(picture.labels[0].left + 5, 20 - 1.6);
    EXPECT_EQ(picture.labels[2].text, "1");
    EXPECT_EQ(picture.labels[3].text, "3");
    EXPECT_EQ(picture.labels[3].left, 180 - 0.5);
}

}  // namespace
