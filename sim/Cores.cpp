// Counts the usable cores from sched_getaffinity and the quotas of /proc/self/cgroup's groups (v2 and v1).
#include "Cores.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace kelvo::sim {

namespace {

// Works out a core count in two steps: the processors the scheduler allows this process, then the
// tightest CPU quota among its control groups. usableCores joins the two, taking the smaller.
// Helpers report an unknown affinity as 0 and an absent quota as an empty optional, so an
// unreadable source drops out instead of failing the count.
int affinityCores() {
    // A set big enough for any machine we run on; CPU_ALLOC sizes it for 4096 processors.
    constexpr int kMostCpus = 4096;
    cpu_set_t* set = CPU_ALLOC(kMostCpus);
    if (set == nullptr) return 0;
    const std::size_t size = CPU_ALLOC_SIZE(kMostCpus);
    CPU_ZERO_S(size, set);
    const int n = sched_getaffinity(0, size, set) == 0 ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    return n;
}

// A file that cannot be opened gives an empty string, which number and coresOfCpuMax both turn
// into no value.
std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::optional<long long> number(const std::string& text) {
    std::istringstream in(text);
    long long v = 0;
    if (!(in >> v)) return std::nullopt;
    return v;
}

// The smallest quota of a group and the groups above it, under one mount.
std::optional<int> quotaOf(const std::string& mount, std::string group, bool v2) {
    // Walks from the group up to the mount itself, because a limit on a parent also binds its
    // children: "/a/b" is looked up as "/a/b", "/a" and then "".
    std::optional<int> least;
    for (;;) {
        const std::string dir = mount + group;
        // The fallbacks -1 and 0 are values coresOfCfsQuota reads as no limit, so a missing v1
        // file adds nothing.
        const std::optional<int> here = v2 ? coresOfCpuMax(firstLine(dir + "/cpu.max"))
                                           : coresOfCfsQuota(number(firstLine(dir + "/cpu.cfs_quota_us")).value_or(-1),
                                                             number(firstLine(dir + "/cpu.cfs_period_us")).value_or(0));
        if (here) least = least ? std::min(*least, *here) : *here;
        // Tested after the lookup, so the top group is read as well before the loop ends.
        if (group.empty() || group == "/") break;
        const auto slash = group.find_last_of('/');
        group = slash == std::string::npos || slash == 0 ? "" : group.substr(0, slash);
    }
    return least;
}

std::optional<int> cgroupCores() {
    std::ifstream in("/proc/self/cgroup");
    std::optional<int> least;
    auto take = [&](std::optional<int> q) {
        if (q) least = least ? std::min(*least, *q) : *q;
    };
    for (std::string line; std::getline(in, line);) {
        // "ID:CONTROLLERS:PATH"; v2 has ID 0 and no controllers.
        const auto a = line.find(':');
        // Without a first colon, a + 1 would wrap to 0 and search from the start again, so the
        // failure is passed on instead.
        const auto b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos) continue;
        const std::string controllers = line.substr(a + 1, b - a - 1);
        // The path is everything after the second colon, so it may hold colons itself.
        const std::string path = line.substr(b + 1);
        if (line.compare(0, a, "0") == 0 && controllers.empty()) {
            take(quotaOf("/sys/fs/cgroup", path, true));
            continue;
        }
        std::istringstream names(controllers);
        for (std::string name; std::getline(names, name, ',');) {
            // Whole names are compared, so "cpuset" and "cpuacct" do not match.
            if (name != "cpu") continue;
            take(quotaOf("/sys/fs/cgroup/" + controllers, path, false));
            // The hierarchy may be reachable under the joined name, such as "cpu,cpuacct", or
            // under "cpu" alone; both are tried, and a path that does not exist gives no quota.
            if (controllers != "cpu") take(quotaOf("/sys/fs/cgroup/cpu", path, false));
        }
    }
    return least;
}

}  // namespace

// Rounds up: 150000 over 100000 gives 249999 / 100000 = 2, and 50000 over 100000 gives 1.
std::optional<int> coresOfCfsQuota(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return std::nullopt;
    return static_cast<int>(std::max<long long>(1, (quota + period - 1) / period));
}

std::optional<int> coresOfCpuMax(const std::string& text) {
    std::istringstream in(text);
    std::string quota;
    long long period = 0;
    if (!(in >> quota >> period) || quota == "max") return std::nullopt;
    const auto q = number(quota);
    return q ? coresOfCfsQuota(*q, period) : std::nullopt;
}

// hardware_concurrency may itself return 0 when it does not know; the last line then makes the
// result 1.
int usableCores() {
    int cores = affinityCores();
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    if (const auto quota = cgroupCores()) cores = std::min(cores, *quota);
    return std::max(cores, 1);
}

}  // namespace kelvo::sim
