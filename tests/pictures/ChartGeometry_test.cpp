/*
 * Checks the pieces the pictures are built from: tick steps and labels, texts made printable and
 * cut to their room, clipping, ink boxes and the choice of text size. Most tests walk a table of
 * cases, with SCOPED_TRACE naming the one that fails. The axis tests follow the way a chart uses
 * the functions, TightTicks first and TickLabel on its result. Text widths come from HalfEm, which
 * counts bytes, so they can be worked out by hand.
 */
#include "pictures/ChartGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/pictures/ChartTestSupport.h"

using namespace Kestrane;

namespace {

// The flag picks rounding or ceiling. The rule works on the fraction before the power of ten:
// 0.024 is 2.4 hundredths and rounds to 0.02, while 340 is 3.4 hundreds and its ceiling is 500.
struct NiceCase {
    double x;
    bool round;
    double nice;
};

// Rounding: below 1.5, 3 and 7 the fraction goes to 1, 2 and 5, else to 10;
// ceiling: the smallest of 1, 2, 5 and 10 not below it.
const NiceCase kNice[] = {
    {1.4, true, 1},  {1.5, true, 2},      {2.9, true, 2},    {3, true, 5},     {6.9, true, 5},
    {7, true, 10},   {0.024, true, 0.02}, {1, false, 1},     {1.01, false, 2}, {2, false, 2},
    {2.1, false, 5}, {5.5, false, 10},    {340, false, 500}, {0.6, false, 1},  {25000, true, 20000},
};

TEST(NiceNumber, HeckbertsRule)
{
    for (const NiceCase& c : kNice) {
        SCOPED_TRACE(std::to_string(c.x) + (c.round ? " round" : " ceiling"));
        EXPECT_DOUBLE_EQ(NiceNumber(c.x, c.round), c.nice);
    }
}

struct TicksCase {
    const char* name;
    double min, max;
    int wanted;
    bool integral;
    std::vector<double> values;  // exactly the doubles nearest the decimals
    int decimals;
};

// A range without spread is widened first: 2 by a twentieth of itself to 1.9 and 2.1, and 0, whose
// twentieth is nothing, by 1. The integral flag keeps the step at 1 for 0 to 3 although ten ticks
// are asked for, where a smaller step would give fractions of an iteration.
const TicksCase kTicks[] = {
    {"heights", 159.6, 171.2, 4, false, {160, 165, 170}, 0},
    {"iterations", 0, 100000, 6, true, {0, 20000, 40000, 60000, 80000, 100000}, 0},
    {"few_iterations_stay_whole", 0, 3, 10, true, {0, 1, 2, 3}, 0},
    {"tenths_print_as_tenths", 0.19, 0.94, 6, false, {0.2, 0.4, 0.6, 0.8}, 1},
    {"zero_has_no_sign", -0.3, 0.3, 5, false, {-0.2, 0, 0.2}, 1},
    {"no_spread_widens_by_a_twentieth", 2, 2, 5, false, {1.9, 2, 2.1}, 1},
    {"no_spread_at_zero_widens_by_one", 0, 0, 3, false, {-1, 0, 1}, 0},
    {"narrow", 165.28810, 165.28813, 5, false, {165.2881, 165.28811, 165.28812, 165.28813}, 5},
};

TEST(TightTicks, MultiplesOfANiceStepInsideTheRange)
{
    for (const TicksCase& c : kTicks) {
        SCOPED_TRACE(c.name);
        const AxisTicks ticks = TightTicks(c.min, c.max, c.wanted, c.integral);
        // The doubles are compared exactly, so adding up or multiplying the step is not good
        // enough: 3 * 0.2 gives 0.6000000000000001, which is not the 0.6 in the table.
        EXPECT_EQ(ticks.values, c.values);
        EXPECT_EQ(ticks.decimals, c.decimals);
        EXPECT_LE(ticks.lo, ticks.values.front());
        EXPECT_GE(ticks.hi, ticks.values.back());
        // Minus zero equals zero, so the comparison above lets it pass; its sign has to be looked
        // at separately or a label could read "-0".
        for (double v : ticks.values)
            EXPECT_FALSE(v == 0 && std::signbit(v));  // no "-0"
    }
}

struct LabelCase {
    const char* name;
    double min, max;
    int wanted;
    const char* decimalPoint;
    std::vector<std::string> labels;
};

// The exponent form also keeps to the digits the step needs: steps of 1e6 around 1e7 take one
// decimal, as in 1.2E+07, and steps of 1e8 take none. Zero stays a plain 0 on such an axis.
const LabelCase kLabels[] = {
    {"fixed", 0.19, 0.94, 6, ".", {"0.2", "0.4", "0.6", "0.8"}},
    {"fixed_decimal_comma", 0.19, 0.94, 6, ",", {"0,2", "0,4", "0,6", "0,8"}},
    {"large_in_exponent_form",
     1.2e7,
     1.9e7,
     8,
     ".",
     {"1.2E+07", "1.3E+07", "1.4E+07", "1.5E+07", "1.6E+07", "1.7E+07", "1.8E+07", "1.9E+07"}},
    {"small_in_exponent_form", 1e-5, 5e-5, 5, ".", {"1E-05", "2E-05", "3E-05", "4E-05", "5E-05"}},
    {"one_exponent_for_the_axis", 0, 2.5e8, 5, ".", {"0", "1E+08", "2E+08"}},
};

TEST(TickLabel, FixedOrExponentForm)
{
    for (const LabelCase& c : kLabels) {
        SCOPED_TRACE(c.name);
        cmmn::NumberLocale loc;
        loc.decimalPoint = c.decimalPoint;
        const AxisTicks ticks = TightTicks(c.min, c.max, c.wanted);
        std::vector<std::string> labels;
        // TickLabel is given the whole axis beside the value, so the labels of one axis can agree
        // in form and decimals.
        for (double v : ticks.values)
            labels.push_back(TickLabel(v, ticks, loc));
        EXPECT_EQ(labels, c.labels);
    }
}

// One line may give several pieces, or none. In the case that leaves and returns, the first
// segment is cut at x = 10, the second lies wholly outside, and the third starts a new piece at
// (10, 7). The dropped line shows that spanning the box's range is not enough, as none of its
// segments enters it.
struct ClipCase {
    const char* name;
    std::vector<PointF> line;
    std::vector<std::vector<PointF>> pieces;
};

// The box from (0, 0) to (10, 10).
const ClipCase kClips[] = {
    {"inside_is_kept", {{1, 1}, {5, 5}, {9, 1}}, {{{1, 1}, {5, 5}, {9, 1}}}},
    {"across_is_cut_at_both_edges", {{-5, 5}, {15, 5}}, {{{0, 5}, {10, 5}}}},
    {"out_and_back_in_makes_two_pieces",
     {{5, 5}, {15, 5}, {15, 7}, {5, 7}},
     {{{5, 5}, {10, 5}}, {{10, 7}, {5, 7}}}},
    {"outside_is_dropped", {{-5, -5}, {-1, 20}, {20, 20}}, {}},
    {"corner_to_corner", {{-10, -10}, {30, 30}}, {{{0, 0}, {10, 10}}}},
};

// What no XML document may hold, and what a one-line label should not,
// written as its bytes; every other character as it was.
TEST(PictureText, ControlsNoncharactersAndStrayBytesAsTheirBytes)
{
    // Escaping goes byte by byte: U+0085 is valid UTF-8 but a control, so both its bytes are
    // written out. In the CP932 text 0x73 is a plain s and stays. The nul case passes its length,
    // since the literal would otherwise end at the nul.
    const struct {
        const char* name;
        std::string text, shown;
    } cases[] = {
        {"plain", "height", "height"},
        {"Japanese", "\u4e0d\u5b89\u5f97\u70b9", "\u4e0d\u5b89\u5f97\u70b9"},
        {"vertical tab", "a\vb", "a\\x0Bb"},
        {"form feed and tab", "\f\t", "\\x0C\\x09"},
        {"line ends", "a\r\nb", "a\\x0D\\x0Ab"},
        {"nul", std::string("a\0b", 3), "a\\x00b"},
        {"escape and delete", "\x1b[1m\x7f", "\\x1B[1m\\x7F"},
        {"C1 control", "\u0085", "\\xC2\\x85"},
        {"U+FFFE and U+FFFF",
         "c\xEF\xBF\xBE"
         "d\xEF\xBF\xBF",
         "c\\xEF\\xBF\\xBEd\\xEF\\xBF\\xBF"},
        {"U+FFFD stays", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"CP932 bytes", "\x95\x73\x88\xc0", "\\x95s\\x88\\xC0"},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"cut sequence", "ab\xE6\x8A", "ab\\xE6\\x8A"},
        {"emoji", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureText(c.text), c.shown);
    }
}

TEST(MakeTextWithin, WholeOrCutWithAnEllipsis)
{
    const std::string ellipsis = "\u2026";  // 3 bytes, 15 pixels in HalfEm at 10
    // At 10 pixels each byte is 5 wide. With 30 of room, abc and the ellipsis take 15 + 15 and fit
    // exactly; a fourth letter needs 35, so 34.9 gives the same cut. In the last case 35 remain
    // beside the ellipsis, 7 bytes: a, the four of the escape, b and c.
    const struct {
        const char* name;
        std::string text;
        double room;
        std::string shown;
    } cases[] = {
        {"fits", "abcdef", 30, "abcdef"},
        {"cut", "abcdefgh", 30, "abc" + ellipsis},
        {"cut just", "abcdefgh", 34.9, "abc" + ellipsis},
        {"no character fits", "abcdefgh", 16, ellipsis},
        {"whole characters", "\u4e0d\u5b89\u5f97\u70b9", 45, "\u4e0d\u5b89" + ellipsis},
        {"escaped, as shown", "a\vbcdefgh", 50, "a\\x0Bbc" + ellipsis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChartText t = MakeTextWithin(c.text, c.room, 10, Kestrane::testing::HalfEm);
        EXPECT_EQ(t.text, c.shown);
        // The extent must be that of the text as shown, not of the text passed in, since the
        // layout places it by this width.
        EXPECT_EQ(t.extent.width, Kestrane::testing::HalfEm(c.shown, 10).width);
    }
}

TEST(ClipPolyline, PiecesInsideTheBox)
{
    const BoxF box{0, 0, 10, 10};
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipPolyline(c.line, box), c.pieces);
    }
}

TEST(InkBox, PensRadiiAndTurnedTexts)
{
    // Half the pen lies outside the outline: a pen of 3 puts the left edge at 10 - 1.5 and the
    // bottom at 40 + 1.5. The line below, with a pen of 2, grows by 1 on each side, and the dots
    // by their radius of 1.5.
    EXPECT_EQ(InkBox(ChartFrame{{10, 20, 30, 40}, 3}).left, 8.5);
    EXPECT_EQ(InkBox(ChartFrame{{10, 20, 30, 40}, 3}).bottom, 41.5);
    const BoxF line = InkBox(ChartLine{{{5, 6}, {1, 9}}, 2, Ink::Black});
    EXPECT_EQ(line.left, 0);
    EXPECT_EQ(line.top, 5);
    EXPECT_EQ(line.right, 6);
    EXPECT_EQ(line.bottom, 10);
    const BoxF dots = InkBox(ChartDots{{{5, 5}, {7, 2}}, 1.5, Ink::Data});
    EXPECT_EQ(dots.top, 0.5);
    EXPECT_EQ(dots.right, 8.5);

    ChartText text;
    text.at = {10, 100};
    // Flat, the point is the text's left top corner, so the bottom is 100 + 8 + 2. Turned upward,
    // the same point is the bottom end and the 40 of width run up from 100 to 60.
    text.extent = {40, 8, 2};
    const BoxF flat = InkBox(text);
    EXPECT_EQ(flat.right, 50);
    EXPECT_EQ(flat.bottom, 110);
    // Reading upward from its left bottom corner: 10 wide, 40 high.
    text.upward = true;
    const BoxF up = InkBox(text);
    EXPECT_EQ(up.left, 10);
    EXPECT_EQ(up.right, 20);
    EXPECT_EQ(up.top, 60);
    EXPECT_EQ(up.bottom, 100);
}

TEST(PreferredTextPixels, ShorterSideOrLegible)
{
    // The shorter side decides: a width of 32767 gains nothing over a height of 100, and both stay
    // at the legible minimum. 4000 by 3000 goes by the 3000.
    EXPECT_EQ(PreferredTextPixels(100, 100), kLegiblePixels);
    EXPECT_EQ(PreferredTextPixels(32767, 100), kLegiblePixels);
    EXPECT_EQ(PreferredTextPixels(718, 800), 26);
    EXPECT_EQ(PreferredTextPixels(4000, 3000), 112);
}

TEST(PixelSieve, OneDotAPixel)
{
    PixelSieve sieve;
    // The sieve remembers the pixels it has kept, so the order of these calls matters. Coordinates
    // are cut down, not rounded: 3.2 and 3.9 share column 3, and 4.0 begins the next.
    EXPECT_TRUE(sieve.Keep({3.2, 4.9}));
    EXPECT_FALSE(sieve.Keep({3.9, 4.1}));
    EXPECT_TRUE(sieve.Keep({4.0, 4.1}));
    EXPECT_TRUE(sieve.Keep({4.1, 3.9}));
}

TEST(LargestThatFits, FirstSizeThatFitsElseForced)
{
    std::vector<int> tried;
    // Sizes go down one pixel at a time from 15 for a 400 by 400 picture and stop at the first
    // that fits, so 11 is not tried.
    const int chosen = LargestThatFits<int>(400, 400, [&](int pixels, bool force) -> std::optional<int> {
        tried.push_back(pixels);
        if (pixels <= 12 || force)
            return pixels;
        return std::nullopt;
    });
    EXPECT_EQ(chosen, 12);
    EXPECT_EQ(tried, (std::vector<int>{15, 14, 13, 12}));
    // Nothing fits unless forced, and the minus sign marks a forced result: -1 shows that the
    // search went down to 1 pixel before forcing.
    const int forced = LargestThatFits<int>(100, 100, [](int pixels, bool force) -> std::optional<int> {
        return force ? std::optional<int>(-pixels) : std::nullopt;
    });
    EXPECT_EQ(forced, -1);
}

}  // namespace
