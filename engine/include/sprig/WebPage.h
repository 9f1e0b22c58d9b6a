// The game in a browser page (the WebAssembly build): the page's canvas, its frame callback, touch and mouse,
// the page's visibility as the lifecycle hooks, and a settings store carried to the browser's IndexedDB.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sprig/Application.h"
#include "sprig/Types.h"

namespace sprig::web {

// How the page draws: in memory, each frame's changed cells put on the 2D canvas (for a browser that composites in
// software); through the 2D context's own calls, only what changed; or through WebGL, every changed frame whole.
enum class PageDrawing { Pixels, Canvas, WebGL };

struct PageOptions {
    Size size{480, 800};            // the scene's visible size in points; the canvas keeps its shape
    std::string dataDir = "/data";  // the folder the page's script loads from and saves to IndexedDB
    // Frames of 1/60 s run per animation frame, on the fixed clock (0: real time). Tests run the game faster
    // this way and keep its timing exact.
    int framesPerTick = 0;
    PageDrawing drawing = PageDrawing::Pixels;
    // A folder searched before the page's own assets (empty: none). Benches put their own maps there.
    std::string assetsDir;
};

// Starts the game and hands the frame loop to the browser; returns once the first frame is scheduled (the page
// keeps running after main returns). Returns non-zero, with a log line, when the canvas cannot be drawn on.
int runPage(const PageOptions& options, const std::function<std::unique_ptr<Application>()>& makeApp);

}  // namespace sprig::web
