// Holds the one listener told about each settings commit that reached the file.
#include "sprig/SettingsCommitted.h"

namespace sprig {

namespace {
SettingsCommittedListener gListener = nullptr;
}

void setSettingsCommittedListener(SettingsCommittedListener listener) { gListener = listener; }

void notifySettingsCommitted() {
    if (gListener != nullptr) gListener();
}

}  // namespace sprig
