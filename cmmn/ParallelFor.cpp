#include "cmmn/ParallelFor.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "cmmn/Workers.h"

namespace cmmn {

ThreadBudget::ThreadBudget(unsigned threads) : spare_(threads > 1 ? threads - 1 : 0) {}

unsigned ThreadBudget::Take(unsigned wanted)
{
    unsigned spare = spare_.load(std::memory_order_relaxed);
    for (;;) {
        const unsigned taken = std::min(spare, wanted);
        if (taken == 0 || spare_.compare_exchange_weak(spare, spare - taken, std::memory_order_acq_rel))
            return taken;
    }
}

void ThreadBudget::Give(unsigned count)
{
    if (count > 0)
        spare_.fetch_add(count, std::memory_order_acq_rel);
}

unsigned ThreadBudget::Spare() const
{
    return spare_.load(std::memory_order_relaxed);
}

ThreadBudget& ProcessThreads()
{
    static ThreadBudget budget(ProcessWorkers());
    return budget;
}

namespace {

// The tasks on the calling thread and `workers` threads started for them.
void RunTasks(std::size_t tasks, unsigned workers, const std::function<void(std::size_t)>& task)
{
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr first;
    std::mutex firstLock;
    const auto work = [&](std::size_t k) {
        try {
            for (; k < tasks && !failed.load(std::memory_order_relaxed);
                 k = next.fetch_add(1, std::memory_order_relaxed))
                task(k);
        } catch (...) {
            failed.store(true, std::memory_order_relaxed);
            const std::lock_guard<std::mutex> hold(firstLock);
            if (!first)
                first = std::current_exception();
        }
    };
    // Task 0 is the caller's before any worker starts.
    const std::size_t own = next.fetch_add(1, std::memory_order_relaxed);
    {
        std::vector<std::jthread> started;
        started.reserve(workers);
        try {
            for (unsigned t = 0; t < workers; ++t)
                started.emplace_back([&] { work(next.fetch_add(1, std::memory_order_relaxed)); });
        } catch (...) {
            // Too few threads to be had: the caller and those started share the tasks.
        }
        work(own);
    }
    if (first)
        std::rethrow_exception(first);
}

}  // namespace

void ParallelFor(std::size_t tasks, unsigned threads, const std::function<void(std::size_t)>& task,
                 ThreadBudget& budget)
{
    const std::size_t wanted =
        std::min<std::size_t>(threads > 1 ? threads - 1 : 0, tasks > 1 ? tasks - 1 : 0);
    const HeldThreads held(budget, static_cast<unsigned>(wanted));
    RunTasks(tasks, held.count(), task);
}

void ParallelFor(std::size_t tasks, const HeldThreads& held, const std::function<void(std::size_t)>& task)
{
    RunTasks(tasks, static_cast<unsigned>(std::min<std::size_t>(held.count(), tasks > 1 ? tasks - 1 : 0)),
             task);
}

void ParallelFor(std::size_t tasks, const std::function<void(std::size_t)>& task)
{
    ParallelFor(tasks, Workers(), task);
}

}  // namespace cmmn
