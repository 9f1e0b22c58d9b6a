// The headless backend: fixed 1/60 s frames, no window, scripted input, and the hooks the runner uses.
#pragma once

#include <functional>
#include <string>

#include "sprig/Texture.h"
#include "sprig/Types.h"
#include "sprig/ViewFit.h"

namespace sprig::headless {

constexpr double kFrameSeconds = 1.0 / 60.0;

struct Options {
    std::string dataDir;             // where the settings store lives
    std::string assetsDir;           // searched before the built-in assets (empty = none)
    Size screenSize{480, 800};       // the screen the design is shown on, in points
    FitPolicy fit = FitPolicy::Fit;  // how (see ViewFit.h)
};

// Sets up the engine for a headless run: the screen and its view fit, search paths, fixed clock step, log capture, and the
// platform services (settings store opened in dataDir, image decoder, silent audio, shot hook) — see
// installServices in HeadlessServices.cpp for which implementation each one gets.
void start(const Options& options);
// Runs n frames of kFrameSeconds (none while the frame loop is stopped: then only the wall clock moves on).
void runFrames(long long n);
// Ends the running scene and releases what the engine holds (settings are flushed).
void stop();

// Writes the current frame as a PNG; returns false with a reason. Installed by the picture backend.
using ShotHandler = std::function<bool(const std::string& file, std::string& error)>;
void setShotHandler(ShotHandler handler);
bool takeShot(const std::string& file, std::string& error);
// The current frame as a shot draws it (the window's renderer on SDL's software renderer), for tests that look
// at pixels. Returns false with a reason.
bool renderFrame(Image& out, std::string& error);

}  // namespace sprig::headless
