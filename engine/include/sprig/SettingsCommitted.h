// The moment a settings change has reached the store's file: a platform whose file system is not the device's
// own (the browser's memory) hooks it to carry the file to lasting storage before the game goes on.
#pragma once

namespace sprig {

using SettingsCommittedListener = void (*)();

// One listener at a time; null removes it.
void setSettingsCommittedListener(SettingsCommittedListener listener);
// Called by the store after each transaction that reached its file.
void notifySettingsCommitted();

}  // namespace sprig
