// Where each part of a trace picture goes: one parameter's draws in chain
// order from left to right in a frame with labelled axes (the iteration
// below, the parameter's values at the left, round ticks on both). A run
// with more than two draws per pixel column shows, per column, the lowest
// to highest draw as a light envelope, the middle half of the draws darker
// and the median as a line over them, so that the density of the draws
// shows; a shorter run is one line through every draw. Every draw counts.
// Several chains share the frame, each in its own colour with a legend in
// the frame's right top corner (one entry a colour where more chains than
// colours share them): a short run is one line per chain; a long
// run's envelope and band are of all chains' draws pooled per column, with
// one median line per chain over them, since overlapping envelopes of
// several chains would mix into one shade while lines stay apart and show
// the chain that wanders off. A single chain is drawn the same way, without
// a legend.
// A pure function of the picture size, the draws and a text measure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cmmn/NumberFormat.h"
#include "pictures/AxesGeometry.h"
#include "pictures/ChartGeometry.h"
#include "pictures/PictureWords.h"

namespace Kestrane {

// x: iterations 0 to the number of draws; y: the draws' values.
struct TracePicture : FramedPicture {
    bool envelope = false;          // per pixel column, or one line through every draw
    BoxF legend;                    // empty for one chain
    std::size_t legendEntries = 0;  // the first chains, as many as fit
};

// Each chain's draws, the report's chain first; every chain holds as many
// draws as the first, at least one.
using TraceChains = std::vector<const std::vector<double>*>;

// The ink of chain c, counted from 0: black, then Okabe and Ito's colours,
// again from black after kChainInks chains.
inline constexpr std::size_t kChainInks = 8;
Ink ChainInk(std::size_t c);

// The chains (counted from 1) of `chains` drawn in ink number `ink`, for a
// legend of more chains than inks: the first two and an ellipsis where
// there are more, "1, 9…", the step of kChainInks showing how they go on.
std::string ChainsOfInk(std::size_t ink, std::size_t chains);

// "mu1: 100000 iterations of the main run".
std::string TraceTitle(std::string_view name, std::size_t draws,
                       const PictureWords& words = PictureWords::English());

// chain holds at least one draw; draw i (from 1) stands at iteration i.
TracePicture LayoutTracePicture(int pw, int ph, const std::vector<double>& chain, std::string_view name,
                                const TextMeasure& measure,
                                const cmmn::NumberLocale& loc = cmmn::UserNumberLocale(),
                                const PictureWords& words = PictureWords::English());
TracePicture LayoutTracePicture(int pw, int ph, const TraceChains& chains, std::string_view name,
                                const TextMeasure& measure,
                                const cmmn::NumberLocale& loc = cmmn::UserNumberLocale(),
                                const PictureWords& words = PictureWords::English());

}  // namespace Kestrane
