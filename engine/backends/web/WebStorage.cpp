// The settings store's folder saved to IndexedDB by the page's script (web/page/storage.js) after each commit;
// the frame loop waits for the save to complete, so no purchase is shown before it is kept.
#include "WebStorage.h"

#include <emscripten.h>

#include "sprig/SettingsCommitted.h"

namespace sprig::web {

namespace {

std::string gDataDir;
bool gBusy = false;   // a save is running
bool gAgain = false;  // another commit came while it ran: save once more when it ends

EM_JS(void, startSave, (const char* dir), { Module.kelvoStore.save(UTF8ToString(dir)); });

void onCommitted() {
    if (gBusy) {
        gAgain = true;
        return;
    }
    gBusy = true;
    startSave(gDataDir.c_str());
}

}  // namespace

void watchSettingsCommits(const std::string& dataDir) {
    gDataDir = dataDir;
    setSettingsCommittedListener(onCommitted);
}

bool storageBusy() { return gBusy; }

}  // namespace sprig::web

// Called by the page's script once IndexedDB has completed the save (or failed it, after logging why).
extern "C" EMSCRIPTEN_KEEPALIVE void kelvo_web_saved() {
    using namespace sprig::web;
    if (gAgain) {
        gAgain = false;
        startSave(gDataDir.c_str());
        return;
    }
    gBusy = false;
}

// Whether a save is still on its way (the browser tests wait for it before they crash or reload the page).
extern "C" EMSCRIPTEN_KEEPALIVE int kelvo_web_saving() { return sprig::web::storageBusy() ? 1 : 0; }
