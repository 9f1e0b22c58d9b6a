// The SDL2 window backend: runs the application in a resizable window with the mouse as the finger.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sprig/Application.h"
#include "sprig/Types.h"
#include "sprig/ViewFit.h"

namespace sprig::sdl {

struct WindowOptions {
    std::string dataDir;             // where the settings store lives (empty: the user's data directory)
    std::string assetsDir;           // searched before the built-in assets (empty: none)
    Size size{480, 800};             // the window's first size in points (scaled down, shape kept, to fit the desktop)
    FitPolicy fit = FitPolicy::Fit;  // how the design is shown in the window, whatever its size
    std::string title = "kelvo";
    std::string iconFile;  // a resource picture for the window's icon (empty: none)
    // For tests: called before each frame with its number (from 0); a run stops after maxFrames frames (-1: never).
    std::function<void(long long frame)> beforeFrame;
    long long maxFrames = -1;
};

// Opens the window, installs the services (SQLite store, pictures, fonts, audio), makes the application with
// `makeApp` and calls its launch hook, then runs frames until the window is closed or the director ends.
// Losing focus or being minimised calls the background hook, coming back the foreground hook. F11 and Alt+Enter
// switch between the window and the full screen; the scene follows every change of size through the view fit.
// Returns 0 after a clean end, 1 when the game did not start, 3 when there is no display (one log line).
int runWindow(const WindowOptions& options, const std::function<std::unique_ptr<Application>()>& makeApp);

}  // namespace sprig::sdl

namespace sprig {
// The largest size of `asked`'s shape that fits `room` (asked itself when it fits), in whole points.
Size sizeWithin(Size asked, Size room);
}  // namespace sprig
