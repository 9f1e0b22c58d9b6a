// The fuzz targets' driver without libFuzzer: `NAME [--mutate N] PATH...` runs every file (directories are read
// file by file) through the target, then N seeded mutations of each (byte flips, cuts, splices of another
// file), so that the committed corpus and the shipped files replay as an ordinary test and a failure repeats.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool readInto(const std::filesystem::path& file, std::vector<std::string>& inputs) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    inputs.push_back(ss.str());
    return true;
}

void run(const std::string& s) { LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    long mutations = 0;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mutate" && i + 1 < argc) {
            mutations = std::max(0L, std::strtol(argv[++i], nullptr, 10));
            continue;
        }
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(arg, ec)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());  // a fixed order, so that mutations repeat
            for (const fs::path& f : files) readInto(f, inputs);
        } else if (!readInto(arg, inputs)) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], arg.c_str());
            return 2;
        }
    }
    std::mt19937 rng(12345);
    for (const std::string& input : inputs) {
        run(input);
        for (long m = 0; m < mutations; ++m) {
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
    std::printf("%s: %zu inputs, %ld mutations each, no faults\n", argv[0], inputs.size(), mutations);
    return 0;
}
