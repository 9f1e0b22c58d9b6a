// How many cores this process may run on: its CPU affinity, narrowed by its control group's CPU quota.
#pragma once

#include <optional>
#include <string>

namespace kelvo::sim {

// At least 1.
int usableCores();

// Cores a quota gives, rounded up: cgroup v2's cpu.max text ("max 100000" or "QUOTA PERIOD"), or v1's
// cpu.cfs_quota_us and cpu.cfs_period_us (quota -1 for none). None when there is no limit or the text is not one.
std::optional<int> coresOfCpuMax(const std::string& text);
std::optional<int> coresOfCfsQuota(long long quota, long long period);

}  // namespace kelvo::sim
