// frame_bench: the frame-cost benchmarks with their goals, and the counting mode run under callgrind.
#include <cstring>
#include <string>

#include "GoalReporter.h"

namespace frame_bench {
int countFrameInstructions(const std::string& moment);
}

int main(int argc, char** argv) {
    constexpr const char* kCount = "--count-frame-instructions=";
    if (argc == 2 && std::strncmp(argv[1], kCount, std::strlen(kCount)) == 0) {
        return frame_bench::countFrameInstructions(argv[1] + std::strlen(kCount));
    }
    return kelvo::bench::runBenchmarks(argc, argv);
}
