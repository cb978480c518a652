#include "cmmn/Workers.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <sched.h>

namespace cmmn {

namespace {

// A whole number with blanks around it; nothing for any other text.
std::optional<long long> WholeNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.remove_suffix(1);
    long long v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned AffinityProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

// The control group of this process in the unified (v2) hierarchy, from its
// "0::/PATH" line; "" at the root or without one.
std::string UnifiedGroup()
{
    std::istringstream lines(FileText("/proc/self/cgroup"));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("0::", 0) == 0)
            return line.substr(3) == "/" ? std::string() : line.substr(3);
    }
    return {};
}

// The tightest limit of the group and each group above it: a parent's limit
// binds its children too.
std::optional<unsigned> GroupLimit()
{
    std::optional<unsigned> limit;
    const auto tighten = [&limit](std::optional<unsigned> l) {
        if (l && (!limit || *l < *limit))
            limit = l;
    };
    for (std::string group = UnifiedGroup();; group = group.substr(0, group.rfind('/'))) {
        tighten(CpuMaxLimit(FileText("/sys/fs/cgroup" + group + "/cpu.max")));
        if (group.empty())
            break;
    }
    tighten(CpuLimit(FileText("/sys/fs/cgroup/cpu/cpu.cfs_quota_us"),
                     FileText("/sys/fs/cgroup/cpu/cpu.cfs_period_us")));
    return limit;
}

}  // namespace

std::optional<unsigned> CpuLimit(std::string_view quota, std::string_view period)
{
    const auto q = WholeNumber(quota);
    const auto p = WholeNumber(period);
    if (!q || !p || *q <= 0 || *p <= 0)
        return std::nullopt;
    const long long processors = (*q + *p - 1) / *p;
    return static_cast<unsigned>(std::clamp(processors, 1LL, 1LL << 20));
}

std::optional<unsigned> CpuMaxLimit(std::string_view cpuMax)
{
    const std::size_t blank = cpuMax.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    return CpuLimit(cpuMax.substr(0, blank), cpuMax.substr(blank + 1));
}

unsigned MachineWorkers()
{
    const unsigned processors = AffinityProcessors();
    const std::optional<unsigned> limit = GroupLimit();
    return limit ? std::max(1u, std::min(processors, *limit)) : processors;
}

namespace {

// The share of the thread's innermost WorkersShare; 0 outside every one.
thread_local unsigned threadShare = 0;

}  // namespace

unsigned Workers()
{
    return threadShare > 0 ? threadShare : ProcessWorkers();
}

unsigned ProcessWorkers()
{
    static const unsigned workers = MachineWorkers();
    return workers;
}

WorkersShare::WorkersShare(unsigned share) : outer_(threadShare)
{
    threadShare = std::max(share, 1u);
}

WorkersShare::~WorkersShare()
{
    threadShare = outer_;
}

}  // namespace cmmn
