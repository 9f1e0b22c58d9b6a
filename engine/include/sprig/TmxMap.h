// Reader for orthogonal Tiled (TMX) maps: tile sets with their tiles' properties, and tile layers by name with the
// GID at each cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sprig {

// Flag bits Tiled keeps in the top of a GID (flips, diagonal swap, hexagonal turn).
inline constexpr std::uint32_t kTmxFlipHorizontal = 0x80000000u;
inline constexpr std::uint32_t kTmxFlipVertical = 0x40000000u;
inline constexpr std::uint32_t kTmxFlipDiagonal = 0x20000000u;
inline constexpr std::uint32_t kTmxRotateHex120 = 0x10000000u;
inline constexpr std::uint32_t kTmxGidMask = 0x0FFFFFFFu;

struct TmxTileset {
    std::uint32_t firstGid = 1;
    std::string name;
    int tileWidth = 0;
    int tileHeight = 0;
    int spacing = 0;
    int margin = 0;
    int tileCount = 0;
    int columns = 0;
    std::string imageSource;  // relative to the map's folder (external tile sets are resolved for you)
    int imageWidth = 0;
    int imageHeight = 0;
    // The custom properties of the tiles that have any, by local tile id (GID minus firstGid), then by name.
    std::map<std::uint32_t, std::map<std::string, std::string, std::less<>>> tileProperties;

    // A tile's property by name, or null when the tile or the property is absent.
    const std::string* tileProperty(std::uint32_t localId, std::string_view property) const;
};

class TmxLayer {
public:
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    float opacity() const { return opacity_; }
    bool visible() const { return visible_; }

    // GID at column x (0 = left), row y (0 = top, the map's own row order), flag bits masked off.
    // A cell outside the layer reads 0 (empty).
    std::uint32_t gidAt(int x, int y) const { return rawGidAt(x, y) & kTmxGidMask; }
    // The GID as stored, flag bits included.
    std::uint32_t rawGidAt(int x, int y) const;
    // Flag bits of the cell (kTmxFlip... constants).
    std::uint32_t flagsAt(int x, int y) const { return rawGidAt(x, y) & ~kTmxGidMask; }

private:
    friend class TmxMap;
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    float opacity_ = 1.0f;
    bool visible_ = true;
    std::vector<std::uint32_t> cells_;  // row order, raw GIDs
};

class TmxMap {
public:
    // Returns the text of an external tile set (`source` as written in the map), or nullopt with the reason in
    // `why` when it cannot be read. The reader asks once for each source however many tile sets name it.
    using TilesetLoader = std::function<std::optional<std::string>(const std::string& source, std::string& why)>;

    // What a map may cost in all, so that a small file of many layers or tile sets cannot ask for gigabytes:
    // cells of every layer together, tile sets, tile properties of every tile set together (each naming of an
    // external tile set counts again, as each is a copy), and the text of the distinct external tile sets.
    static constexpr long long kMaxCells = 1LL << 22;
    static constexpr int kMaxTilesets = 256;
    static constexpr long long kMaxTileProperties = 1LL << 16;
    static constexpr std::size_t kMaxTilesetText = std::size_t{4} << 20;

    // Reads a map document held in memory. On failure returns nullopt and says why in `error`; it never reads
    // past the given text. Without a loader, a map that refers to an external tile set is rejected. A character
    // reference to a character XML does not allow (such as &#0;, which would silently cut a value short) is
    // refused.
    static std::optional<TmxMap> parse(std::string_view document, std::string& error, const TilesetLoader& loader = {});

    // Reads the map at a resource path through the file search paths; external tile sets are read relative to it,
    // and one whose path leaves the resource folders (an absolute path, a "../" too many) is refused. On failure
    // logs one line naming the file and the fault, and returns nullopt.
    static std::optional<TmxMap> load(const std::string& resourcePath);

    int width() const { return width_; }  // in tiles
    int height() const { return height_; }
    int tileWidth() const { return tileWidth_; }  // in pixels
    int tileHeight() const { return tileHeight_; }
    const std::string& orientation() const { return orientation_; }

    const std::vector<TmxTileset>& tilesets() const { return tilesets_; }
    const std::vector<TmxLayer>& layers() const { return layers_; }
    // The first layer with this name, or null.
    const TmxLayer* layer(std::string_view name) const;
    // The tile set a GID belongs to (largest firstGid not above it), or null for 0 or a GID below every set.
    const TmxTileset* tilesetForGid(std::uint32_t gid) const;

    // Where an external tile set named `source` by a map in `folder` ("map/", "" for the top) lies under the same
    // root, or nullopt when the path is absolute or climbs out of the root.
    static std::optional<std::string> tilesetPathBeside(const std::string& folder, const std::string& source);

private:
    int width_ = 0;
    int height_ = 0;
    int tileWidth_ = 0;
    int tileHeight_ = 0;
    std::string orientation_;
    std::vector<TmxTileset> tilesets_;
    std::vector<TmxLayer> layers_;
};

}  // namespace sprig
