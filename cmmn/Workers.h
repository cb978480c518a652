// How many threads the machine gives this process: the processors of its
// CPU affinity (taskset, a container's cpuset), bounded by its control
// group's CPU limit (cgroup v2 cpu.max, or v1 cpu.cfs_quota_us over
// cpu.cfs_period_us) where one is set. Every parallel part of the program
// asks Workers() instead of counting the machine's processors, so that on
// one core nothing starts a thread that would only take turns with the
// chain. The count never changes what is computed, only where.
#pragma once

#include <optional>
#include <string_view>

namespace cmmn {

// The count for this process, worked out once; at least 1. On a thread
// inside a WorkersShare, that share instead.
unsigned Workers();

// While it lives, Workers() on the thread that made it gives `share` (at
// least 1): a part that runs many tasks side by side, each on a thread of
// its own, hands each task its share of the processors, so that what the
// task runs sizes itself from that share and not from the whole machine.
// Shares nest; the outer one comes back when the inner one ends.
class WorkersShare {
public:
    explicit WorkersShare(unsigned share);
    ~WorkersShare();
    WorkersShare(const WorkersShare&) = delete;
    WorkersShare& operator=(const WorkersShare&) = delete;

private:
    unsigned outer_;
};

// The count for this process, worked out once, whatever share the calling
// thread is in.
unsigned ProcessWorkers();

// The count worked out afresh (after the affinity changed, in a test).
unsigned MachineWorkers();

// The processors a CPU limit allows: quota over period rounded up, so that
// 1.5 processors' worth still runs two threads; nothing when the text sets
// no limit ("max 100000", a quota of -1) or cannot be read.
std::optional<unsigned> CpuLimit(std::string_view quota, std::string_view period);

// The same from the one line of a cgroup v2 cpu.max file ("QUOTA PERIOD").
std::optional<unsigned> CpuMaxLimit(std::string_view cpuMax);

}  // namespace cmmn
