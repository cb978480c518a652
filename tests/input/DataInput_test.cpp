// The input step both programs call: what it tells the caller, in which
// order, and what the run takes from it, for each way a file comes in.
#include "input/DataInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/ColumnChoice.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16.h"

namespace Kestrane {
namespace {

using testing::TempDir;
using testing::ToUtf16;

const char kMarkerPairs[] = "/\r\n1 2\r\n2 3\r\n3 5\r\n4 4\r\n/\r\n";
const char kTable[] = "id,height,weight\r\n1,157.8,48.9\r\n2,NA,50.1\r\n3,162.0,55.3\r\n4,170.4,60.2\r\n"
                      "5,168.1,.\r\n6,175.0,66.6\r\n";

// The caller's side, recording each call in order.
struct Recorder {
    std::vector<std::string> calls;
    // What chooseColumns answers: the default columns, none, or a refusal.
    enum class Answer { Default, None, Refuse } answer = Answer::Default;

    InputSteps Steps()
    {
        InputSteps steps;
        steps.notice = [this](const DataError& notice) { calls.push_back("notice " + notice.message); };
        steps.chooseColumns =
            [this](const Table& table) -> std::optional<cmmn::Expected<std::array<int, 2>, DataError>> {
            calls.push_back("columns of " + std::to_string(table.columns));
            if (answer == Answer::None)
                return std::nullopt;
            if (answer == Answer::Refuse)
                return cmmn::Expected<std::array<int, 2>, DataError>(DataError{"refused"});
            return ChosenColumns(table, DefaultColumns(table));
        };
        steps.rowsLeftOut = [this](const TablePairs& pairs) {
            calls.push_back("left out " + std::to_string(pairs.dropped));
        };
        return steps;
    }
};

TEST(ReadDataInput, MarkerFileNeedsNoColumns)
{
    TempDir dir;
    Recorder recorder;
    const auto read = ReadDataInput(dir.Write("pairs.txt", kMarkerPairs), {}, recorder.Steps());
    ASSERT_TRUE(read && *read);
    const DataInput& input = read->value();
    EXPECT_EQ(input.file.data.n(), 4);
    EXPECT_EQ(input.xColumn, "x");
    EXPECT_EQ(input.yColumn, "y");
    EXPECT_FALSE(input.headerNames);
    EXPECT_EQ(input.rowsLeftOut, 0);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(ReadDataInput, TableColumnsAndRowsLeftOut)
{
    TempDir dir;
    Recorder recorder;
    const auto read = ReadDataInput(dir.Write("pairs.csv", kTable), {}, recorder.Steps());
    ASSERT_TRUE(read && *read);
    const DataInput& input = read->value();
    EXPECT_EQ(input.file.data.n(), 4);
    EXPECT_EQ(input.xColumn, "height");
    EXPECT_EQ(input.yColumn, "weight");
    EXPECT_TRUE(input.headerNames);
    EXPECT_EQ(input.rowsLeftOut, 2);
    EXPECT_EQ(input.leftOutLines, (std::vector<int>{3, 6}));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"columns of 3", "left out 2"}));
}

// The shift is the samplers': a large mean is moved near zero before the
// run, and the settings take it from the input.
TEST(ReadDataInput, ShiftOfTheDataSet)
{
    TempDir dir;
    Recorder recorder;
    const auto read =
        ReadDataInput(dir.Write("far.txt", "/\n100000001 2\n100000002 3\n100000003 5\n100000004 4\n/\n"), {},
                      recorder.Steps());
    ASSERT_TRUE(read && *read);
    const DataInput& input = read->value();
    const DataShift expected = SamplerShift(input.file.data, input.file.summary);
    EXPECT_TRUE(expected.Any());
    EXPECT_EQ(input.shift.x, expected.x);
    EXPECT_EQ(input.shift.y, expected.y);
}

TEST(ReadDataInput, WhatTheCallerIsToldOfATableInUtf16)
{
    const std::string utf16 = ToUtf16("x\ty\r\n1\t2\r\n2\t3\r\n3\t5\r\n", false, true);
    const struct {
        const char* name;
        const char* file;
        std::optional<DataFormat> format;
        bool tellUtf16Table;
        std::size_t calls;  // the notice, where there is one, then the columns
    } cases[] = {
        {"under a marker name", "pairs.txt", std::nullopt, true, 2},
        {"under a marker name, not told", "pairs.txt", std::nullopt, false, 1},
        {"read as a table on request", "pairs.txt", DataFormat::Table, true, 1},
        {"under a table name", "pairs.tsv", std::nullopt, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Recorder recorder;
        const auto read = ReadDataInput(dir.Write(c.file, utf16),
                                        InputRequest{c.format, "", c.tellUtf16Table}, recorder.Steps());
        ASSERT_TRUE(read && *read) << read->error().message;
        ASSERT_EQ(recorder.calls.size(), c.calls);
        EXPECT_EQ(recorder.calls.back(), "columns of 2");
        if (c.calls == 2) {
            EXPECT_EQ(recorder.calls.front(), "notice " + Utf16TableNotice(dir.File(c.file)).message);
        }
    }
}

TEST(ReadDataInput, ColumnsNotChosenOrRefused)
{
    TempDir dir;
    const std::string path = dir.Write("pairs.csv", kTable);
    Recorder none;
    none.answer = Recorder::Answer::None;
    EXPECT_FALSE(ReadDataInput(path, {}, none.Steps()));
    EXPECT_EQ(none.calls, (std::vector<std::string>{"columns of 3"}));
    Recorder refuse;
    refuse.answer = Recorder::Answer::Refuse;
    const auto read = ReadDataInput(path, {}, refuse.Steps());
    ASSERT_TRUE(read && !*read);
    EXPECT_EQ(read->error().message, "refused");
    EXPECT_EQ(refuse.calls, (std::vector<std::string>{"columns of 3"}));
}

}  // namespace
}  // namespace Kestrane
