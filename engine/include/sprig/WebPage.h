// The game in a browser page (the WebAssembly build): the page's canvas, its frame callback, touch and mouse,
// the page's visibility as the lifecycle hooks, and a settings store carried to the browser's IndexedDB.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sprig/Application.h"
#include "sprig/Types.h"

namespace sprig::web {

struct PageOptions {
    Size size{480, 800};            // the scene's visible size in points; the canvas keeps its shape
    std::string dataDir = "/data";  // the folder the page's script loads from and saves to IndexedDB
    // Frames of 1/60 s run per animation frame, on the fixed clock (0: real time). Tests run the game faster
    // this way and keep its timing exact.
    int framesPerTick = 0;
    // Draw through WebGL, every changed frame whole, instead of redrawing only what changed on the 2D canvas.
    bool webgl = false;
    // A folder searched before the page's own assets (empty: none). Benches put their own maps there.
    std::string assetsDir;
};

// Starts the game and hands the frame loop to the browser; returns once the first frame is scheduled (the page
// keeps running after main returns). Returns non-zero, with a log line, when the canvas cannot be drawn on.
int runPage(const PageOptions& options, const std::function<std::unique_ptr<Application>()>& makeApp);

}  // namespace sprig::web
