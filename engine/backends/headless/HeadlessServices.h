// Internal: which implementation of each platform service a headless run gets.
#pragma once

#include <memory>

#include "sprig/Audio.h"
#include "sprig/Headless.h"

namespace sprig::headless {
void installServices(const Options& options);
void uninstallServices();
// Records what would play without a device or a thread (a run's audio is read back from the dump only).
std::unique_ptr<AudioEngine> createHeadlessAudio();
}  // namespace sprig::headless
