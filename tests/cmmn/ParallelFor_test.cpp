#include "cmmn/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

namespace cmmn {
namespace {

// Every index runs exactly once and each task's result lands in its own slot,
// so the sums are the plain loop's bit for bit on any number of threads.
TEST(ParallelFor, RunsEveryTaskOnceWithThePlainLoopsResults)
{
    const std::size_t tasks = 1000;
    std::vector<double> plain(tasks);
    for (std::size_t k = 0; k < tasks; ++k)
        plain[k] = std::sqrt(static_cast<double>(k)) / 3.0;
    for (const unsigned threads : {1u, 2u, 4u, 64u}) {
        SCOPED_TRACE(threads);
        ThreadBudget budget(threads);
        std::vector<std::atomic<int>> runs(tasks);
        std::vector<double> out(tasks);
        ParallelFor(
            tasks, threads,
            [&](std::size_t k) {
                runs[k].fetch_add(1);
                out[k] = std::sqrt(static_cast<double>(k)) / 3.0;
            },
            budget);
        for (std::size_t k = 0; k < tasks; ++k)
            ASSERT_EQ(runs[k].load(), 1) << k;
        EXPECT_EQ(out, plain);
        EXPECT_EQ(budget.Spare(), threads - 1);  // every thread given back
    }
}

TEST(ParallelFor, NoTasksRunsNothing)
{
    bool ran = false;
    ParallelFor(0, 4, [&](std::size_t) { ran = true; });
    EXPECT_FALSE(ran);
}

// The first failure reaches the caller once all threads are joined, and no
// task starts after it.
TEST(ParallelFor, CarriesTheFirstExceptionAndStartsNothingAfter)
{
    for (const unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        ThreadBudget budget(threads);
        std::atomic<std::size_t> started{0};
        EXPECT_THROW(ParallelFor(
                         100000, threads,
                         [&](std::size_t k) {
                             started.fetch_add(1);
                             if (k == 10)
                                 throw std::runtime_error("task 10");
                             std::this_thread::sleep_for(std::chrono::microseconds(200));
                         },
                         budget),
                     std::runtime_error);
        // Each other thread may have claimed a task or two while task 10 threw.
        EXPECT_LE(started.load(), 11u + 2 * threads);
        EXPECT_EQ(budget.Spare(), threads - 1);
    }
}

// Parts that run at the same time share one budget: while an outer loop holds
// the spare threads, a loop inside its tasks runs on its own thread alone.
TEST(ThreadBudget, IsSharedByWhatRunsAtTheSameTime)
{
    ThreadBudget budget(4);
    EXPECT_EQ(budget.Spare(), 3u);
    {
        const HeldThreads chains(budget, 2);
        EXPECT_EQ(chains.count(), 2u);
        const HeldThreads listing(budget, 5);
        EXPECT_EQ(listing.count(), 1u);
        const HeldThreads more(budget, 1);
        EXPECT_EQ(more.count(), 0u);
    }
    EXPECT_EQ(budget.Spare(), 3u);

    std::atomic<unsigned> inner{0};
    std::atomic<unsigned> most{0};
    ParallelFor(
        4, 4,
        [&](std::size_t) {
            const unsigned now = inner.fetch_add(1) + 1;
            unsigned seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The outer loop holds what is spare, so this one adds no thread.
            const unsigned spareInside = budget.Spare();
            ParallelFor(
                8, 4, [&](std::size_t) { EXPECT_LE(budget.Spare(), spareInside); }, budget);
            inner.fetch_sub(1);
        },
        budget);
    EXPECT_LE(most.load(), 4u);
    EXPECT_EQ(budget.Spare(), 3u);
}

TEST(ThreadBudget, OneThreadSparesNone)
{
    ThreadBudget budget(1);
    EXPECT_EQ(budget.Take(3), 0u);
    ThreadBudget none(0);
    EXPECT_EQ(none.Spare(), 0u);
}

}  // namespace
}  // namespace cmmn
