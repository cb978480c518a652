#include "cmmn/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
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

// Task 0 is the caller's, whatever the workers do: a part whose first task
// must stay on the calling thread (the report's chain, the listing's writer)
// relies on it.
TEST(ParallelFor, RunsTaskZeroOnTheCallingThread)
{
    const std::thread::id caller = std::this_thread::get_id();
    for (const unsigned threads : {1u, 2u, 4u, 16u}) {
        SCOPED_TRACE(threads);
        for (int round = 0; round < 20; ++round) {
            ThreadBudget budget(threads);
            std::thread::id ranZero;
            ParallelFor(
                threads, threads,
                [&](std::size_t k) {
                    if (k == 0)
                        ranZero = std::this_thread::get_id();
                },
                budget);
            ASSERT_EQ(ranZero, caller);
        }
    }
}

// With threads held beforehand the tasks run on the caller and at most those
// threads, as many as the tasks can use, and the loop takes nothing more
// from the budget.
TEST(ParallelFor, OnHeldThreadsUsesThoseAlone)
{
    struct Case {
        unsigned budget, held;
        std::size_t tasks;
        unsigned most;  // threads at once at most
    };
    const Case cases[] = {{1, 0, 8, 1}, {4, 1, 8, 2}, {4, 3, 8, 4}, {8, 3, 2, 2}, {4, 3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.budget << " in the budget, " << c.held << " held, " << c.tasks << " tasks");
        ThreadBudget budget(c.budget);
        const HeldThreads held(budget, c.held);
        ASSERT_EQ(held.count(), c.held);
        const unsigned spare = budget.Spare();
        std::atomic<unsigned> now{0}, most{0};
        std::vector<int> runs(c.tasks);
        ParallelFor(c.tasks, held, [&](std::size_t k) {
            const unsigned at = now.fetch_add(1) + 1;
            unsigned seen = most.load();
            while (at > seen && !most.compare_exchange_weak(seen, at)) {
            }
            EXPECT_EQ(budget.Spare(), spare);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++runs[k];
            now.fetch_sub(1);
        });
        EXPECT_EQ(runs, std::vector<int>(c.tasks, 1));
        EXPECT_LE(most.load(), c.most);
    }
}

// A background task holds one of the budget's threads while it runs and
// gives it back as it ends; with none spare it still runs, on its own thread.
TEST(StartTask, HoldsAThreadOfTheBudgetWhileItRuns)
{
    for (const unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        ThreadBudget budget(threads);
        std::promise<void> go;
        std::shared_future<void> released = go.get_future().share();
        std::future<std::thread::id> task = StartTask(
            [released] {
                released.wait();
                return std::this_thread::get_id();
            },
            budget);
        // The task holds its thread until it is released.
        while (threads > 1 && budget.Spare() != threads - 2)
            std::this_thread::yield();
        go.set_value();
        EXPECT_NE(task.get(), std::this_thread::get_id());
        EXPECT_EQ(budget.Spare(), threads - 1);
    }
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
