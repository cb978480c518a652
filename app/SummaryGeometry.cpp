#include "app/SummaryGeometry.h"

#include <algorithm>

namespace Kestrane {

SummaryLayout LayOutSummary(const SummarySizes& sizes)
{
    SummaryLayout layout;
    const int line = sizes.lineHeight;
    int y = kSummaryMargin;
    int right = kSummaryMargin;
    // A paragraph at y; the next thing starts a blank line below it.
    const auto paragraph = [&](const SummaryParagraph& p) {
        const SummaryRect rect{kSummaryMargin, y, p.width, p.lines * line};
        right = std::max(right, rect.Right());
        y = rect.Bottom() + line;
        return rect;
    };
    layout.settings = paragraph(sizes.settings);
    for (const SummaryBlockSizes& block : sizes.blocks) {
        SummaryBlockPlaces& places = layout.blocks.emplace_back();
        if (block.titled) {
            places.title = {kSummaryMargin, y, block.titleWidth, line};
            right = std::max(right, places.title.Right());
            y += line;
        }
        const std::size_t columns = block.cellWidths.empty() ? 0 : block.cellWidths.front().size();
        std::vector<int> widths(columns, 0);
        for (const std::vector<int>& row : block.cellWidths)
            for (std::size_t c = 0; c < columns && c < row.size(); ++c)
                widths[c] = std::max(widths[c], row[c]);
        std::vector<int> lefts(columns, kSummaryMargin);
        for (std::size_t c = 1; c < columns; ++c)
            lefts[c] = lefts[c - 1] + widths[c - 1] + kSummaryColumnGap;
        for (std::size_t r = 0; r < block.cellWidths.size(); ++r) {
            std::vector<SummaryCellPlace>& cells = places.cells.emplace_back();
            for (std::size_t c = 0; c < columns; ++c)
                cells.push_back({{lefts[c], y, widths[c], line}, c > 0});
            y += line;
        }
        if (columns > 0)
            right = std::max(right, lefts.back() + widths.back());
        y += line;
    }
    layout.answers = paragraph(sizes.answers);
    layout.verdict = paragraph(sizes.verdict);
    if (sizes.results.lines > 0)
        layout.results = paragraph(sizes.results);
    layout.save = {kSummaryMargin, y, sizes.buttonWidth, sizes.buttonHeight};
    right = std::max(right, layout.save.Right());
    // Each control of the row a column's gap after the one before it.
    SummaryRect last = layout.save;
    const auto after = [&](int width) {
        if (width <= 0)
            return SummaryRect{};
        last = {last.Right() + kSummaryColumnGap, y, width, sizes.buttonHeight};
        right = std::max(right, last.Right());
        return last;
    };
    layout.copy = after(sizes.copyWidth);
    layout.figures = after(sizes.figuresWidth);
    layout.chains = after(sizes.chainsWidth);
    layout.width = right + kSummaryMargin;
    layout.height = layout.save.Bottom() + kSummaryMargin;
    return layout;
}

}  // namespace Kestrane
