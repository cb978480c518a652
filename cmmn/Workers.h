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

// The count for this process, worked out once; at least 1.
unsigned Workers();

// The count worked out afresh (after the affinity changed, in a test).
unsigned MachineWorkers();

// The processors a CPU limit allows: quota over period rounded up, so that
// 1.5 processors' worth still runs two threads; nothing when the text sets
// no limit ("max 100000", a quota of -1) or cannot be read.
std::optional<unsigned> CpuLimit(std::string_view quota, std::string_view period);

// The same from the one line of a cgroup v2 cpu.max file ("QUOTA PERIOD").
std::optional<unsigned> CpuMaxLimit(std::string_view cpuMax);

}  // namespace cmmn
