// A `kelvo script` that plays a simulated run again through the real level layer: same seed, same swaps at the
// same frames, and a dump when the run ended.
#pragma once

#include <string>

#include "PlayRun.h"

namespace kelvo::sim {

// game: the run's level as built (it tells where each cell is touched). The script's first line says how to
// run it: `kelvo script --data-dir EMPTY_DIR --clock CLOCK FILE`.
std::string replayScript(const RunRecord& run, const SimGame& game);

}  // namespace kelvo::sim
