// The one way the program runs tasks side by side. ParallelFor hands the
// indices 0 .. tasks - 1 out from a shared counter, in order, to the calling
// thread and to the worker threads the process's thread budget can spare at
// that moment; every worker is joined before it returns. Which thread runs
// which task never changes what is computed as long as each task writes only
// its own results, so a parallel path gives bit for bit its plain loop.
//
// The budget is shared by every part that runs at the same time (the chains
// beside the data listing, the groups of a run and what each group runs
// inside): a part takes the threads it can use and gives each back as it
// ends, so the process never runs more threads for tasks than Workers().
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <type_traits>

namespace cmmn {

class ThreadBudget {
public:
    // `threads` in all, the asking thread's own included (at least 1): the
    // asking thread always runs, so the budget spares threads - 1.
    explicit ThreadBudget(unsigned threads);
    ThreadBudget(const ThreadBudget&) = delete;
    ThreadBudget& operator=(const ThreadBudget&) = delete;

    // Up to `wanted` threads beyond the asker's; fewer, or none, while other
    // parts hold them. Never waits.
    unsigned Take(unsigned wanted);
    void Give(unsigned count);
    unsigned Spare() const;

private:
    std::atomic<unsigned> spare_;
};

// The process's budget: Workers() threads in all, worked out at first use.
ThreadBudget& ProcessThreads();

// Threads taken from a budget for as long as the object lives: a part that
// starts a long-running thread of its own (a chain beside the listing) holds
// one for it, so what runs meanwhile sizes itself from what is left.
class HeldThreads {
public:
    HeldThreads(ThreadBudget& budget, unsigned wanted) : budget_(budget), count_(budget.Take(wanted)) {}
    ~HeldThreads() { budget_.Give(count_); }
    HeldThreads(const HeldThreads&) = delete;
    HeldThreads& operator=(const HeldThreads&) = delete;
    unsigned count() const { return count_; }

private:
    ThreadBudget& budget_;
    unsigned count_;
};

// Runs task(0) ... task(tasks - 1), each once, on the calling thread and on
// at most `threads` - 1 workers (fewer where the budget or the tasks allow
// fewer). Task 0 runs on the calling thread. Once a task throws, no further
// task starts; the first exception is rethrown on the caller after every
// worker has been joined.
void ParallelFor(std::size_t tasks, unsigned threads, const std::function<void(std::size_t)>& task,
                 ThreadBudget& budget = ProcessThreads());

// The same on the calling thread and the threads `held` holds (as many as
// the tasks can use): for a part that takes its threads before it knows how
// it splits its work (the chains, whose evaluation depends on the threads
// left over once every chain has one).
void ParallelFor(std::size_t tasks, const HeldThreads& held, const std::function<void(std::size_t)>& task);

// The same with as many threads as Workers() gives the calling thread.
void ParallelFor(std::size_t tasks, const std::function<void(std::size_t)>& task);

// A task whose result is wanted later (the exact posterior while the chains
// run), on a thread of its own that holds one of the budget's threads while
// the task runs, where one is spare, so that what runs meanwhile sizes
// itself from what is left. The thread starts even when none is spare: the
// result is wanted before the work that waits for it, not after. As with
// std::async, the future's destructor waits for the thread, so no path out
// leaves it running.
template <class Task>
std::future<std::invoke_result_t<Task&>> StartTask(Task task, ThreadBudget& budget = ProcessThreads())
{
    return std::async(std::launch::async, [&budget, task = std::move(task)]() mutable {
        const HeldThreads own(budget, 1);
        return task();
    });
}

}  // namespace cmmn
