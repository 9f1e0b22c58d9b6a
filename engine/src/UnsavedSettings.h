// The file kept beside a settings store for changes it could not write before the program ended.
#pragma once

#include <string>
#include <vector>

#include "sprig/Settings.h"

namespace sprig::unsaved {

// The changes themselves (in the order they were made) and the id the file was written under: the store records
// that id in the same transaction that applies them, so a kill between that commit and the file's removal never
// applies them twice.
struct Kept {
    std::string id;
    std::vector<SettingsChange> changes;
};

// The file beside `storePath`.
std::string pathFor(const std::string& storePath);
// A fresh id to write a file under.
std::string newId();
// Writes `kept` to `file` whole (a temporary file synced, then renamed over it). False, with `why`, when it could
// not be written; nothing is left half written.
bool write(const std::string& file, const Kept& kept, std::string& why);
// Reads `file`. False, with `why`, when it is not a file this program wrote or is damaged.
bool read(const std::string& file, Kept& kept, std::string& why);

}  // namespace sprig::unsaved
