// Where each part of a trace picture goes: one parameter's draws in chain
// order from left to right in a frame with labelled axes (the iteration
// below, the parameter's values at the left, round ticks on both). A run
// with more than two draws per pixel column shows, per column, the lowest
// to highest draw as a light envelope, the middle half of the draws darker
// and the median as a line over them, so that the density of the draws
// shows; a shorter run is one line through every draw. Every draw counts.
// A pure function of the picture size, the draws and a text measure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cmmn/NumberFormat.h"
#include "graphs/AxesGeometry.h"
#include "graphs/ChartGeometry.h"
#include "graphs/PictureWords.h"

namespace Kestrane {

// x: iterations 0 to the number of draws; y: the draws' values.
struct TracePicture : FramedPicture {
    bool envelope = false;  // per pixel column, or one line through every draw
};

// "mu1: 100000 iterations of the main run".
std::string TraceTitle(std::string_view name, std::size_t draws,
                       const PictureWords& words = PictureWords::English());

// chain holds at least one draw; draw i (from 1) stands at iteration i.
TracePicture LayoutTracePicture(int pw, int ph, const std::vector<double>& chain, std::string_view name,
                                const TextMeasure& measure,
                                const cmmn::NumberLocale& loc = cmmn::UserNumberLocale(),
                                const PictureWords& words = PictureWords::English());

}  // namespace Kestrane
