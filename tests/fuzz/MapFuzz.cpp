// Fuzz target: a whole map document through the map reader, with an external tile set to resolve.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sprig/TmxMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view doc(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto tilesets = [](const std::string&, std::string&) -> std::optional<std::string> {
        return std::string("<tileset tilewidth=\"8\" tileheight=\"8\"><image source=\"x.png\"/></tileset>");
    };
    if (const std::optional<sprig::TmxMap> map = sprig::TmxMap::parse(doc, error, tilesets)) {
        // Every cell, and one beyond each edge, must read without going outside the layer.
        std::uint64_t sum = 0;
        for (const sprig::TmxLayer& layer : map->layers()) {
            for (int y = -1; y <= layer.height(); ++y) {
                for (int x = -1; x <= layer.width(); ++x) sum += layer.gidAt(x, y) + layer.flagsAt(x, y);
            }
            if (const sprig::TmxTileset* set = map->tilesetForGid(layer.gidAt(0, 0))) sum += set->firstGid;
        }
        (void)sum;
    }
    return 0;
}
