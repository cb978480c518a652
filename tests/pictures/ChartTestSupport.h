// What the chart layouts' tests share: a text measure of round numbers and
// the items of one kind in a chart.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "pictures/ChartGeometry.h"

namespace Kestrane::testing {

// Every character half an em wide; lines of one em.
inline TextExtent HalfEm(const std::string& text, int pixels)
{
    return {0.5 * pixels * static_cast<double>(text.size()), 0.8 * pixels, 0.2 * pixels};
}

template <class Item>
std::vector<Item> ItemsOf(const Chart& chart)
{
    std::vector<Item> items;
    for (const ChartItem& item : chart.items)
        if (const Item* i = std::get_if<Item>(&item))
            items.push_back(*i);
    return items;
}

}  // namespace Kestrane::testing
