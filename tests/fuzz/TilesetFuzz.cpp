// Fuzz target: an external tile set (.tsx) as the game loads one: the input is written to a file, read back through
// the bounded file reader and named by three tile sets of a map (two of them the same source, read once).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sprig/FileUtils.h"
#include "sprig/TmxMap.h"

namespace {

const std::string& scratchFile() {
    static const std::string path = [] {
        char name[] = "/tmp/kelvo-fuzz-tsx-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) std::abort();
        ::close(fd);
        return std::string(name);
    }();
    return path;
}

const char* kMap = R"(<map orientation="orthogonal" width="2" height="1" tilewidth="8" tileheight="8">
 <tileset firstgid="1" source="a.tsx"/><tileset firstgid="40" source="b.tsx"/><tileset firstgid="80" source="a.tsx"/>
 <layer name="title" width="2" height="1"><data encoding="csv">1,81</data></layer></map>)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& file = scratchFile();
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    int reads = 0;
    const auto loader = [&](const std::string& source, std::string& why) -> std::optional<std::string> {
        ++reads;
        if (source == "b.tsx") return std::string(R"(<tileset name="b" tilewidth="8" tileheight="8"/>)");
        const auto bytes = sprig::readRegularFile(file, sprig::maxFileBytes(sprig::FileKind::TileSet), why);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    };
    std::string error;
    const std::optional<sprig::TmxMap> map = sprig::TmxMap::parse(kMap, error, loader);
    if (reads > 2) std::abort();  // each source is read once
    if (map) {
        std::uint64_t sum = 0;
        for (const sprig::TmxTileset& set : map->tilesets()) {
            sum += set.firstGid + static_cast<std::uint64_t>(set.tileCount) + set.tileProperties.size();
            if (const std::string* kind = set.tileProperty(0, "kind")) sum += kind->size();
        }
        (void)sum;
    }
    return 0;
}
