#include "cmmn/Workers.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include <sched.h>

namespace cmmn {
namespace {

TEST(CpuLimit, IsQuotaOverPeriodRoundedUp)
{
    const struct {
        const char* name;
        const char* cpuMax;
        std::optional<unsigned> limit;
    } cases[] = {
        {"no limit", "max 100000\n", std::nullopt},
        {"one processor", "100000 100000\n", 1u},
        {"two and a half", "250000 100000\n", 3u},
        {"a tenth still runs one thread", "10000 100000", 1u},
        {"four", "400000 100000", 4u},
        {"empty file", "", std::nullopt},
        {"garbage", "lots of 100000", std::nullopt},
        {"zero period", "100000 0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CpuMaxLimit(c.cpuMax), c.limit);
    }
    // cgroup v1 keeps quota and period in two files; -1 is no limit.
    EXPECT_EQ(CpuLimit("-1\n", "100000\n"), std::nullopt);
    EXPECT_EQ(CpuLimit("150000\n", "100000\n"), 2u);
}

// The affinity is the calling thread's, so a thread pinned to one processor
// sees one worker whatever the machine has.
TEST(Workers, FollowTheAffinityOfTheProcess)
{
    EXPECT_GE(Workers(), 1u);
    EXPECT_LE(Workers(), std::max(1u, std::thread::hardware_concurrency()));
    unsigned pinned = 0;
    std::thread([&pinned] {
        cpu_set_t set;
        CPU_ZERO(&set);
        ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
        int first = 0;
        while (!CPU_ISSET(first, &set))
            ++first;
        CPU_ZERO(&set);
        CPU_SET(first, &set);
        ASSERT_EQ(::sched_setaffinity(0, sizeof set, &set), 0);
        pinned = MachineWorkers();
    }).join();
    EXPECT_EQ(pinned, 1u);
}

// A share holds on its own thread only, nests, and gives the outer count
// back when it ends; a share of 0 is one processor.
TEST(WorkersShare, HoldsOnItsThreadAndNests)
{
    const unsigned machine = Workers();
    {
        const WorkersShare outer(3);
        EXPECT_EQ(Workers(), 3u);
        unsigned elsewhere = 0;
        std::thread([&elsewhere] { elsewhere = Workers(); }).join();
        EXPECT_EQ(elsewhere, machine);
        {
            const WorkersShare inner(0);
            EXPECT_EQ(Workers(), 1u);
        }
        EXPECT_EQ(Workers(), 3u);
    }
    EXPECT_EQ(Workers(), machine);
}

}  // namespace
}  // namespace cmmn
