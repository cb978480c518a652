// Where the summary window puts its texts: the settings' lines, each block
// of the table as a grid of cells (a column as wide as its widest cell, the
// names' column to the left, the figures' to the right), the answers about
// the pairs, the verdict, the results paragraph to quote, and the Save, Copy and
// Save figures buttons and the four-chain choice side by side under them,
// one under the other. Pixels
// of the screen, from text sizes the window measures; no toolkit here, so
// that the layout is tested without a display.
#pragma once

#include <vector>

namespace Kestrane {

struct SummaryRect {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    friend bool operator==(const SummaryRect&, const SummaryRect&) = default;
};

// The measured sizes: the widths of each block's cells, the header's row
// first, every row as long as the header; a paragraph as its widest line
// and its count of lines.
struct SummaryBlockSizes {
    bool titled = false;
    int titleWidth = 0;
    std::vector<std::vector<int>> cellWidths;
};

struct SummaryParagraph {
    int width = 0;
    int lines = 0;
};

struct SummarySizes {
    int lineHeight = 0;
    SummaryParagraph settings, answers, verdict;
    std::vector<SummaryBlockSizes> blocks;
    int buttonWidth = 0, buttonHeight = 0;  // Save's
    // The paragraph as wrapped to the width of everything above it (none
    // where it has no lines), and the Copy button, as high as Save (none
    // where its width is 0).
    SummaryParagraph results;
    int copyWidth = 0;
    // Save figures and the four-chain choice after them in Save's row, as
    // high as Save (none where a width is 0).
    int figuresWidth = 0, chainsWidth = 0;
};

struct SummaryCellPlace {
    SummaryRect rect;
    bool right = false;  // a figure, aligned to the right of its cell
};

struct SummaryBlockPlaces {
    SummaryRect title;                                 // empty where the block has none
    std::vector<std::vector<SummaryCellPlace>> cells;  // [row][column], the header's first
};

struct SummaryLayout {
    SummaryRect settings, answers, verdict, results, save, copy;  // results and copy empty where absent
    SummaryRect figures, chains;                                  // empty where absent
    std::vector<SummaryBlockPlaces> blocks;
    int width = 0, height = 0;  // of the client area
};

// Around everything, between two blocks or paragraphs (a line each), and
// between two columns of a block.
inline constexpr int kSummaryMargin = 12;
inline constexpr int kSummaryColumnGap = 16;

SummaryLayout LayOutSummary(const SummarySizes& sizes);

}  // namespace Kestrane
