// Where each part of the pairs picture goes: the joint posterior of the five
// parameters as a grid of panels, each parameter's density on the diagonal
// (the density window's curve at its default bandwidth) and under it, in
// each pair's panel, a scatter of draws thinned to kPairsDraws evenly spaced
// iterations. Each column's parameter is on its panels' x axis and each
// row's on the y axis; the bottom row's and left column's panels carry the
// values and names, every panel its tick marks, every diagonal panel its
// name above it and, but the last, which has the bottom row's, its x axis's
// values over its top edge. Several chains' draws are thinned as one run of the chains
// one after another, so each chain gets its share of the dots; the diagonal
// stays the report's chain's density. A pure function of the picture size, the draws, the curves
// and a text measure; only the drawing is thinned, never a figure.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "analysis/Density.h"
#include "cmmn/NumberFormat.h"
#include "cmmn/Param.h"
#include "pictures/ChartGeometry.h"
#include "pictures/DataGeometry.h"
#include "pictures/PictureWords.h"

namespace Kestrane {

inline constexpr std::size_t kPairsDraws = 2000;

// Each way at least five panels of the smallest picture's 100 pixels.
inline constexpr int kLeastPairsSide = 500;
// The pairs picture's size for a picture size: kLeastPairsSide at least.
std::array<int, 2> PairsPictureSize(int pw, int ph);

struct PairsPicture {
    Chart chart;
    // panels[row][column] for column <= row; the others stay empty.
    std::array<std::array<BoxF, kParamCount>, kParamCount> panels;
    std::array<AxisTicks, kParamCount> columnTicks, rowTicks;  // each parameter's, on x and on y
    int pixels = 0;
    std::string title;
    std::size_t thinned = 0;  // draws in each scatter
};

// "2000 of 100000 draws in each pair's panel".
std::string PairsTitle(std::size_t shown, std::size_t draws,
                       const PictureWords& words = PictureWords::English());

// curves[p] is p's density, or null for draws without spread; names in
// chain order. Every chain holds the same number of draws, at least one.
PairsPicture LayoutPairsPicture(int pw, int ph, const ParamChains& chains,
                                const std::array<const DensityCurve*, kParamCount>& curves,
                                const std::array<std::string, kParamCount>& names, const TextMeasure& measure,
                                const cmmn::NumberLocale& loc = cmmn::UserNumberLocale(),
                                const PictureWords& words = PictureWords::English());
// The draws of several chains, the report's first; every chain holds as
// many draws as the first. The chains are read where they are, never copied.
PairsPicture LayoutPairsPicture(int pw, int ph, std::span<const ParamChains* const> chains,
                                const std::array<const DensityCurve*, kParamCount>& curves,
                                const std::array<std::string, kParamCount>& names, const TextMeasure& measure,
                                const cmmn::NumberLocale& loc = cmmn::UserNumberLocale(),
                                const PictureWords& words = PictureWords::English());

}  // namespace Kestrane
