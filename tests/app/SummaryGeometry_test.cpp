#include "app/SummaryGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace Kestrane {
namespace {

bool Overlap(const SummaryRect& a, const SummaryRect& b)
{
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

bool Inside(const SummaryRect& r, int width, int height)
{
    return r.x >= kSummaryMargin && r.y >= kSummaryMargin && r.Right() <= width - kSummaryMargin &&
           r.Bottom() <= height - kSummaryMargin;
}

// Every placed rectangle, in the order the window shows them.
std::vector<SummaryRect> Placed(const SummaryLayout& layout)
{
    std::vector<SummaryRect> rects{layout.settings};
    for (const SummaryBlockPlaces& block : layout.blocks) {
        if (block.title.height > 0)
            rects.push_back(block.title);
        for (const auto& row : block.cells)
            for (const SummaryCellPlace& cell : row)
                rects.push_back(cell.rect);
    }
    rects.insert(rects.end(), {layout.answers, layout.verdict});
    if (layout.results.height > 0)
        rects.push_back(layout.results);
    rects.push_back(layout.save);
    for (const SummaryRect& r : {layout.copy, layout.figures, layout.chains})
        if (r.width > 0)
            rects.push_back(r);
    return rects;
}

struct LayoutCase {
    const char* name;
    SummarySizes sizes;
};

// A row shows its name where GoogleTest prints the parameter (ctest's names,
// --gtest_list_tests, failures) instead of a dump of its bytes.
void PrintTo(const LayoutCase& row, std::ostream* os)
{
    *os << row.name;
}

SummarySizes Sizes(int line, std::vector<SummaryBlockSizes> blocks, SummaryParagraph settings = {300, 1},
                   SummaryParagraph answers = {500, 5}, SummaryParagraph verdict = {200, 1},
                   SummaryParagraph results = {}, int copyWidth = 0, int figuresWidth = 0,
                   int chainsWidth = 0)
{
    return {line, settings, answers,   verdict,      std::move(blocks), 90,
            30,   results,  copyWidth, figuresWidth, chainsWidth};
}

const SummaryBlockSizes kWhere{false, 0, {{0, 40, 20, 30}, {50, 60, 35, 70}, {30, 65, 40, 72}}};
const SummaryBlockSizes kTitled{true, 420, {{40, 48}, {8, 30}}};

const LayoutCase kCases[] = {
    {"one block", Sizes(16, {kWhere})},
    {"two blocks and titled ones", Sizes(20, {kWhere, kWhere, kTitled, kTitled})},
    {"a title wider than its block", Sizes(14, {kTitled})},
    {"answers wider than every block", Sizes(18, {kWhere}, {100, 2}, {1200, 6}, {40, 3})},
    {"no blocks", Sizes(16, {})},
    {"a results paragraph and Copy", Sizes(16, {kWhere, kWhere}, {300, 1}, {500, 5}, {200, 1}, {500, 4}, 70)},
    {"Copy wider than the texts", Sizes(16, {}, {40, 1}, {50, 1}, {60, 1}, {60, 9}, 400)},
    {"Save figures and four chains",
     Sizes(16, {kWhere}, {300, 1}, {500, 5}, {200, 1}, {500, 4}, 70, 110, 90)},
    {"the row wider than the texts", Sizes(16, {}, {40, 1}, {50, 1}, {60, 1}, {60, 9}, 400, 300, 250)},
    {"four chains without Copy", Sizes(16, {kWhere}, {300, 1}, {500, 5}, {200, 1}, {}, 0, 110, 90)},
};

class SummaryGeometryTest : public ::testing::TestWithParam<LayoutCase> {};

// Nothing overlaps, everything lies within the margins, and the texts
// follow one another down the window in their order.
TEST_P(SummaryGeometryTest, PlacesEverythingApartInsideTheWindow)
{
    const SummaryLayout layout = LayOutSummary(GetParam().sizes);
    const std::vector<SummaryRect> rects = Placed(layout);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE("rect " + std::to_string(i));
        EXPECT_TRUE(Inside(rects[i], layout.width, layout.height));
        for (std::size_t k = i + 1; k < rects.size(); ++k)
            EXPECT_FALSE(Overlap(rects[i], rects[k])) << "with rect " << k;
        if (i > 0) {
            EXPECT_GE(rects[i].y, rects[i - 1].y);
        }
    }
    // The window is no larger than its widest text needs.
    int right = 0;
    for (const SummaryRect& r : rects)
        right = std::max(right, r.Right());
    EXPECT_EQ(layout.width, right + kSummaryMargin);
    EXPECT_EQ(layout.height, layout.save.Bottom() + kSummaryMargin);
}

// A column is as wide as its widest cell, whatever row holds it; columns
// stand a gap apart, rows a line apart; names to the left, figures right.
TEST_P(SummaryGeometryTest, ColumnsFitTheirWidestCell)
{
    const SummarySizes& sizes = GetParam().sizes;
    const SummaryLayout layout = LayOutSummary(sizes);
    ASSERT_EQ(layout.blocks.size(), sizes.blocks.size());
    for (std::size_t b = 0; b < sizes.blocks.size(); ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        const auto& widths = sizes.blocks[b].cellWidths;
        const auto& cells = layout.blocks[b].cells;
        ASSERT_EQ(cells.size(), widths.size());
        for (std::size_t c = 0; c < widths.front().size(); ++c) {
            int widest = 0;
            for (const auto& row : widths)
                widest = std::max(widest, row[c]);
            for (std::size_t r = 0; r < cells.size(); ++r) {
                const SummaryCellPlace& cell = cells[r][c];
                EXPECT_EQ(cell.rect.width, widest);
                EXPECT_EQ(cell.rect.x,
                          c == 0 ? kSummaryMargin : cells[r][c - 1].rect.Right() + kSummaryColumnGap);
                EXPECT_EQ(cell.rect.y, cells[0][0].rect.y + static_cast<int>(r) * sizes.lineHeight);
                EXPECT_EQ(cell.rect.height, sizes.lineHeight);
                EXPECT_EQ(cell.right, c > 0);
            }
        }
        if (sizes.blocks[b].titled)
            EXPECT_EQ(cells[0][0].rect.y, layout.blocks[b].title.Bottom());
        else
            EXPECT_EQ(layout.blocks[b].title, SummaryRect{});
    }
}

std::string CaseName(const ::testing::TestParamInfo<LayoutCase>& shape)
{
    std::string name = shape.param.name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; },
        '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, SummaryGeometryTest, ::testing::ValuesIn(kCases), CaseName);

// A blank line between the settings, each block, the answers and the
// verdict, as the terminal's table has them; Save under the verdict.
TEST(SummaryGeometry, BlankLinesBetweenParts)
{
    const SummarySizes sizes = Sizes(16, {kWhere, kTitled}, {300, 2}, {500, 5}, {200, 3});
    const SummaryLayout layout = LayOutSummary(sizes);
    EXPECT_EQ(layout.settings, (SummaryRect{kSummaryMargin, kSummaryMargin, 300, 32}));
    EXPECT_EQ(layout.blocks[0].cells[0][0].rect.y, layout.settings.Bottom() + 16);
    EXPECT_EQ(layout.blocks[1].title.y, layout.blocks[0].cells.back()[0].rect.Bottom() + 16);
    EXPECT_EQ(layout.answers.y, layout.blocks[1].cells.back()[0].rect.Bottom() + 16);
    EXPECT_EQ(layout.answers.height, 5 * 16);
    EXPECT_EQ(layout.verdict.y, layout.answers.Bottom() + 16);
    EXPECT_EQ(layout.save, (SummaryRect{kSummaryMargin, layout.verdict.Bottom() + 16, 90, 30}));
}

// The results paragraph a blank line under the verdict, Save under it and
// Copy beside Save, a column's gap apart; without the paragraph and Copy,
// Save stays where it was.
TEST(SummaryGeometry, ResultsParagraphAndCopyUnderTheVerdict)
{
    const SummaryLayout layout =
        LayOutSummary(Sizes(16, {kWhere}, {300, 1}, {500, 5}, {200, 3}, {480, 4}, 70));
    EXPECT_EQ(layout.results, (SummaryRect{kSummaryMargin, layout.verdict.Bottom() + 16, 480, 4 * 16}));
    EXPECT_EQ(layout.save, (SummaryRect{kSummaryMargin, layout.results.Bottom() + 16, 90, 30}));
    EXPECT_EQ(layout.copy, (SummaryRect{layout.save.Right() + kSummaryColumnGap, layout.save.y, 70, 30}));

    const SummaryLayout plain = LayOutSummary(Sizes(16, {kWhere}, {300, 1}, {500, 5}, {200, 3}));
    EXPECT_EQ(plain.results, SummaryRect{});
    EXPECT_EQ(plain.copy, SummaryRect{});
    EXPECT_EQ(plain.save.y, plain.verdict.Bottom() + 16);
}

// Save figures after Copy and the four-chain choice after it, in Save's
// row a column's gap apart; without Copy they follow Save; without them the
// window is narrower.
TEST(SummaryGeometry, SaveFiguresAndFourChainsInSavesRow)
{
    const SummaryLayout layout =
        LayOutSummary(Sizes(16, {kWhere}, {30, 1}, {50, 5}, {20, 3}, {48, 4}, 70, 110, 90));
    EXPECT_EQ(layout.figures, (SummaryRect{layout.copy.Right() + kSummaryColumnGap, layout.save.y, 110, 30}));
    EXPECT_EQ(layout.chains,
              (SummaryRect{layout.figures.Right() + kSummaryColumnGap, layout.save.y, 90, 30}));
    EXPECT_EQ(layout.width, layout.chains.Right() + kSummaryMargin);

    const SummaryLayout noCopy = LayOutSummary(Sizes(16, {kWhere}, {30, 1}, {50, 5}, {20, 3}, {}, 0, 110, 0));
    EXPECT_EQ(noCopy.figures, (SummaryRect{noCopy.save.Right() + kSummaryColumnGap, noCopy.save.y, 110, 30}));
    EXPECT_EQ(noCopy.chains, SummaryRect{});

    const SummaryLayout without = LayOutSummary(Sizes(16, {kWhere}, {30, 1}, {50, 5}, {20, 3}, {48, 4}, 70));
    EXPECT_EQ(without.figures, SummaryRect{});
    EXPECT_LT(without.width, layout.width);
}

}  // namespace
}  // namespace Kestrane
