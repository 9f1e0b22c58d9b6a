// Fuzz entry point for the map and property-list readers; built as a replay/mutation driver without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sprig/ParticleEmitter.h"
#include "sprig/PropertyList.h"
#include "sprig/TmxMap.h"

// One input goes through both readers (and the particle settings on top of the property list); any outcome
// but a crash or a sanitizer report is fine.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view doc(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto tilesets = [](const std::string&) -> std::optional<std::string> {
        return std::string("<tileset tilewidth=\"8\" tileheight=\"8\"><image source=\"x.png\"/></tileset>");
    };
    if (auto map = sprig::TmxMap::parse(doc, error, tilesets)) {
        for (const sprig::TmxLayer& layer : map->layers()) {
            std::uint64_t sum = 0;
            for (int y = -1; y <= layer.height(); ++y) {
                for (int x = -1; x <= layer.width(); ++x) sum += layer.gidAt(x, y);
            }
            (void)sum;
        }
    }
    if (auto config = sprig::ParticleConfig::fromDocument(doc, error)) {
        sprig::ParticleEmitter emitter(*config, 1);
        for (int i = 0; i < 30; ++i) emitter.update(1.0f / 60.0f);
    }
    return 0;
}

// With libFuzzer instead: compile this file with clang++ -fsanitize=fuzzer,address -DSPRIG_WITH_LIBFUZZER together
// with engine/src/{TmxMap,PropertyList,ParticleEmitter,Codec}.cpp (plus the engine's Log and FileUtils, or small
// stand-ins), link pugixml and zlib, and run it on a corpus made of the fixtures.
#ifndef SPRIG_WITH_LIBFUZZER
// Without libFuzzer: `reader_fuzz [--mutate N] FILE...` runs each file, then N random mutations of each
// (byte flips, cuts, splices of another file), seeded so that a failure repeats.
int main(int argc, char** argv) {
    int mutations = 0;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mutate" && i + 1 < argc) {
            mutations = std::atoi(argv[++i]);
            continue;
        }
        std::ifstream in(arg, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "reader_fuzz: cannot read %s\n", arg.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        inputs.push_back(ss.str());
    }
    std::mt19937 rng(12345);
    auto run = [](const std::string& s) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    for (const std::string& input : inputs) {
        run(input);
        for (int m = 0; m < mutations; ++m) {
            std::string s = input;
            const int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits && !s.empty(); ++e) {
                const std::size_t at = rng() % s.size();
                switch (rng() % 4) {
                case 0:
                    s[at] = static_cast<char>(rng() & 0xFF);
                    break;
                case 1:
                    s.resize(at);
                    break;
                case 2:
                    s.erase(at, 1 + rng() % 16);
                    break;
                default: {
                    const std::string& other = inputs[rng() % inputs.size()];
                    const std::size_t from = rng() % (other.size() + 1);
                    s.insert(at, other.substr(from, 1 + rng() % 64));
                }
                }
            }
            run(s);
        }
    }
    std::printf("reader_fuzz: %zu inputs, %d mutations each, no faults\n", inputs.size(), mutations);
    return 0;
}
#endif
