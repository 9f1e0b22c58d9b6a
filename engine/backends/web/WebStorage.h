// Internal: carries the data folder to the browser's IndexedDB after each settings commit.
#pragma once

#include <string>

namespace sprig::web {

// From now on every settings commit starts a save of `dataDir` (every file in it, in one IndexedDB transaction).
void watchSettingsCommits(const std::string& dataDir);
// True from a commit until IndexedDB has confirmed the save: the frame loop runs no frame meanwhile.
bool storageBusy();

}  // namespace sprig::web
