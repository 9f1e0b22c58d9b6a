// Internal: which implementation of each platform service a headless run gets.
#pragma once

#include "sprig/Headless.h"

namespace sprig::headless {
void installServices(const Options& options);
void uninstallServices();
}  // namespace sprig::headless
