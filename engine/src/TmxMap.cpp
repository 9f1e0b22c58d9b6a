// Parses TMX documents (XML, csv and base64 layer data, zlib/gzip/zstd) into tile sets and layers, rejecting bad input.
#include "sprig/TmxMap.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "Codec.h"
#include "sprig/FileUtils.h"
#include "sprig/Log.h"

namespace sprig {

namespace {

using codec::parseNumber;

// What is left of a map's budget (TmxMap::kMax...) while it is read.
struct Budget {
    long long cells = TmxMap::kMaxCells;
    int tilesets = TmxMap::kMaxTilesets;
    // Signed, as is the tile set count, so a reader can subtract first and then test for a value
    // below zero.
    long long tileProperties = TmxMap::kMaxTileProperties;
    // Unsigned, so a size must be compared with it before being subtracted; going below zero would
    // wrap to a huge allowance.
    std::size_t tilesetText = TmxMap::kMaxTilesetText;
};

// An external tile set as first read, kept for every later tile set naming the same source.
struct ExternalTileset {
    std::optional<TmxTileset> tileset;  // without its firstGid
    std::string error;                  // why it was refused, when it was
};
using TilesetCache = std::map<std::string, ExternalTileset, std::less<>>;

// Besides most control characters this leaves out the surrogates 0xD800 to 0xDFFF, and 0xFFFE and
// 0xFFFF.
bool allowedXmlChar(unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The first character reference (&#N; or &#xN;) naming a character XML does not allow. The XML reader would
// decode &#0; into a NUL that ends the value it is in, so "red&#0;bomb" would read as "red".
std::optional<std::string> badCharacterReference(std::string_view text) {
    // The raw text is searched before any parsing, so a bad reference inside a comment or CDATA
    // section is refused as well.
    for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        std::size_t i = at + 2;
        // Only a lower-case x marks a hexadecimal reference. "&#X41;" therefore has no digits here
        // and is left to the parser.
        const bool hex = i < text.size() && text[i] == 'x';
        if (hex) ++i;
        unsigned long value = 0;
        std::size_t digits = 0;
        for (; i < text.size(); ++i, ++digits) {
            const char c = text[i];
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
            if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0) break;
            // The cap is one past the last Unicode character, so a long run of digits stays
            // disallowed instead of wrapping round to an allowed value. With a 32-bit unsigned
            // long, "&#x100000041;" would otherwise end as 0x41, the letter A.
            value = std::min<unsigned long>(value * (hex ? 16 : 10) + static_cast<unsigned long>(d), 0x110000);
        }
        if (digits == 0 || i >= text.size() || text[i] != ';') continue;  // not a reference; the parser judges it
        // The quoted reference is cut to 16 characters, so a very long run of digits cannot fill
        // the error message.
        if (!allowedXmlChar(value)) return std::string(text.substr(at, std::min<std::size_t>(i + 1 - at, 16)));
    }
    return std::nullopt;
}

// Reads an integer attribute: absent gives `fallback`; present but not a number in [lo, hi] is an error.
bool intAttr(const pugi::xml_node& node, const char* name, int fallback, int lo, int hi, int& out, std::string& error) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        out = fallback;
        return true;
    }
    // Read into a wider type than int, so a number too big for int fails the range test instead of
    // being cut down to one that passes.
    long long v = 0;
    if (!parseNumber(std::string_view(a.value()), v) || v < lo || v > hi) {
        error = std::string("<") + node.name() + "> has a bad " + name + " \"" + a.value() + "\"";
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// The fallback of 0 handed to intAttr is never used, because a missing attribute has been refused
// by then.
bool requiredIntAttr(const pugi::xml_node& node, const char* name, int lo, int hi, int& out, std::string& error) {
    if (!node.attribute(name)) {
        error = std::string("<") + node.name() + "> has no " + name;
        return false;
    }
    return intAttr(node, name, 0, lo, hi, out, error);
}

// The closing slash stays, so a file name can be appended directly: "maps/a.tmx" gives "maps/",
// and "a.tmx" gives an empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Joins a path written relative to a document onto the folder of that document, folding "." and ".." steps.
std::string joinRelative(const std::string& folder, const std::string& relative) {
    // A path starting with a slash is not relative, so it is returned as written, without folding.
    if (relative.empty() || relative.front() == '/') return relative;
    const std::string whole = folder + relative;
    std::vector<std::string> parts;
    std::size_t pos = 0;
    // Splits at each slash. When the path ends in a slash, the last round sees an empty part,
    // which is dropped, and pos then passes the end and stops the loop.
    while (pos <= whole.size()) {
        std::size_t slash = whole.find('/', pos);
        if (slash == std::string::npos) slash = whole.size();
        const std::string part = whole.substr(pos, slash - pos);
        if (part == "..") {
            // A ".." removes the name before it. With nothing left to remove it is kept, so a path
            // leading out of the starting folder still shows that: "maps/" with "../tiles/a.png"
            // gives "tiles/a.png", while an empty folder with "../a.png" gives "../a.png".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else {
                parts.push_back(part);
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

// Fills everything but firstGid, for embedded and external tile sets alike. The folder is that of
// the document holding the element, and image paths are joined to it. On failure out may be partly
// filled, so callers must discard it.
bool readTilesetBody(const pugi::xml_node& ts, const std::string& folder, Budget& budget, TmxTileset& out,
                     std::string& error) {
    out.name = ts.attribute("name").value();
    constexpr int kBig = 1 << 20;
    if (!intAttr(ts, "tilewidth", 0, 0, kBig, out.tileWidth, error)) return false;
    if (!intAttr(ts, "tileheight", 0, 0, kBig, out.tileHeight, error)) return false;
    if (!intAttr(ts, "spacing", 0, 0, kBig, out.spacing, error)) return false;
    if (!intAttr(ts, "margin", 0, 0, kBig, out.margin, error)) return false;
    if (!intAttr(ts, "tilecount", 0, 0, static_cast<int>(kTmxGidMask >> 4), out.tileCount, error)) return false;
    if (!intAttr(ts, "columns", 0, 0, kBig, out.columns, error)) return false;
    if (const pugi::xml_node image = ts.child("image")) {
        const std::string source = image.attribute("source").value();
        // An image without a source leaves the path empty; joining would give the bare folder,
        // which looks like a path.
        out.imageSource = source.empty() ? std::string() : joinRelative(folder, source);
        if (!intAttr(image, "width", 0, 0, kBig, out.imageWidth, error)) return false;
        if (!intAttr(image, "height", 0, 0, kBig, out.imageHeight, error)) return false;
    }
    for (const pugi::xml_node tile : ts.children("tile")) {
        std::uint32_t id = 0;
        const pugi::xml_attribute idAttr = tile.attribute("id");
        // The id is the tile's number within its set, not a gid, and becomes the key for
        // tileProperty(). A missing attribute reads as an empty string, so the message can quote
        // it in either case.
        if (!idAttr || !parseNumber(std::string_view(idAttr.value()), id) || id > kTmxGidMask) {
            error = std::string("<tile> in tile set \"") + out.name + "\" has a missing or bad id \"" + idAttr.value() +
                    "\"";
            return false;
        }
        // Two <tile> elements with the same id share one entry, and a property named twice keeps
        // the later value.
        auto& properties = out.tileProperties[id];
        for (const pugi::xml_node property : tile.child("properties").children("property")) {
            // Charged before storing, so reading stops at the first property past the limit. A
            // repeated name is charged again although it replaces the earlier value.
            if (--budget.tileProperties < 0) {
                error = "the tile sets hold more than " + std::to_string(TmxMap::kMaxTileProperties) +
                        " tile properties in all";
                return false;
            }
            // A multi-line string property keeps its text in the element instead of a value attribute.
            const pugi::xml_attribute value = property.attribute("value");
            properties[property.attribute("name").value()] = value ? value.value() : property.child_value();
        }
        // Tiles without properties leave no entry behind. The reference taken above is dangling
        // after this erase, so nothing may use it afterwards.
        if (properties.empty()) out.tileProperties.erase(id);
    }
    return true;
}

// Lets readTileset charge a cached tile set again without reading its elements once more.
long long propertyCount(const TmxTileset& set) {
    long long n = 0;
    for (const auto& tile : set.tileProperties) n += static_cast<long long>(tile.second.size());
    return n;
}

// Reads and parses an external tile set the first time its source is named.
ExternalTileset readExternal(const std::string& source, const TmxMap::TilesetLoader& loader, Budget& budget) {
    // Each early return leaves tileset empty and sets error, and that is how readTileset tells a
    // refusal from a success.
    ExternalTileset got;
    std::string why;
    const std::optional<std::string> text = loader(source, why);
    if (!text) {
        got.error = "external tile set \"" + source + "\" " + (why.empty() ? "is missing" : why);
        return got;
    }
    // Compared before subtracting, since the allowance is unsigned. The bytes are charged once for
    // each source, and even a document that then fails to parse has used them.
    if (text->size() > budget.tilesetText) {
        got.error =
            "the external tile sets hold more than " + std::to_string(TmxMap::kMaxTilesetText) + " bytes in all";
        return got;
    }
    budget.tilesetText -= text->size();
    // Must run on the text before pugixml sees it, because after parsing the reference has already
    // been turned into a character.
    if (const auto bad = badCharacterReference(*text)) {
        got.error = "external tile set \"" + source + "\" is not valid XML (" + *bad + " names no allowed character)";
        return got;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text->data(), text->size());
    if (!parsed) {
        got.error = "external tile set \"" + source + "\" is not valid XML (" + parsed.description() + ")";
        return got;
    }
    const pugi::xml_node root = doc.child("tileset");
    if (!root) {
        got.error = "external tile set \"" + source + "\" has no <tileset>";
        return got;
    }
    // Its properties are counted by the caller for this naming as for every later one.
    Budget counted = budget;
    // The copy starts with the full allowance, so a single document holding too many properties is
    // still stopped while it is read, yet the real budget is not charged here and again by the
    // caller.
    counted.tileProperties = TmxMap::kMaxTileProperties;
    TmxTileset set;
    // The source is relative to the map, so joining image paths to its folder makes them relative
    // to the map too. Source "sets/a.tsx" with image "../img/t.png" gives "img/t.png".
    if (!readTilesetBody(root, folderOf(source), counted, set, got.error)) {
        got.error = "external tile set \"" + source + "\": " + got.error;
        return got;
    }
    got.tileset = std::move(set);
    return got;
}

// Reads one <tileset> of the map, embedded or external. Each one uses up a place in the tile set
// count, even when its source was read before.
bool readTileset(const pugi::xml_node& ts, const TmxMap::TilesetLoader& loader, TilesetCache& cache, Budget& budget,
                 TmxTileset& out, std::string& error) {
    if (--budget.tilesets < 0) {
        error = "more than " + std::to_string(TmxMap::kMaxTilesets) + " tile sets";
        return false;
    }
    long long first = 0;
    const pugi::xml_attribute firstAttr = ts.attribute("firstgid");
    // Gid 0 stands for an empty cell, so the first usable firstgid is 1. The wider type keeps
    // numbers above the mask visible to the range test.
    if (!firstAttr || !parseNumber(std::string_view(firstAttr.value()), first) || first < 1 || first > kTmxGidMask) {
        error = "<tileset> has a missing or bad firstgid";
        return false;
    }
    out.firstGid = static_cast<std::uint32_t>(first);
    const pugi::xml_attribute sourceAttr = ts.attribute("source");
    // An embedded tile set lies in the map document itself, so its paths need no folder in front.
    if (!sourceAttr) return readTilesetBody(ts, std::string(), budget, out, error);

    const std::string source = sourceAttr.value();
    if (!loader) {
        error = "external tile set \"" + source + "\" cannot be read here";
        return false;
    }
    auto found = cache.find(source);
    // The loader runs only the first time a source is named; later namings take the stored result,
    // so text bytes are charged once.
    if (found == cache.end()) found = cache.emplace(source, readExternal(source, loader, budget)).first;
    const ExternalTileset& external = found->second;
    if (!external.tileset) {
        error = external.error;
        return false;
    }
    // Each naming gets its own copy of the properties, so each is charged: a set with 100
    // properties named three times takes 300 from the budget. Without this, one small file named
    // many times could fill memory.
    budget.tileProperties -= propertyCount(*external.tileset);
    if (budget.tileProperties < 0) {
        error =
            "the tile sets hold more than " + std::to_string(TmxMap::kMaxTileProperties) + " tile properties in all";
        return false;
    }
    // Saved because the copy below replaces the whole tile set, and the cached one carries no
    // firstGid of its own.
    const std::uint32_t firstGid = out.firstGid;
    out = *external.tileset;
    out.firstGid = firstGid;
    return true;
}

// Reads the cells in text order, split only at commas; line breaks count as space around a number.
// On failure cells may hold the part read so far.
bool readCsv(std::string_view text, std::size_t expected, std::vector<std::uint32_t>& cells, std::string& error) {
    cells.clear();
    cells.reserve(expected);
    text = codec::trimXmlSpace(text);
    if (text.empty() && expected > 0) {
        error = "csv data is empty";
        return false;
    }
    std::size_t pos = 0;
    // The bound includes the end of the text so that whatever follows the last comma is looked at.
    // With "5,6," the tokens are 5 and 6, then an empty one at position 4, which ends the loop
    // with two cells.
    while (pos <= text.size()) {
        std::size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view token = codec::trimXmlSpace(text.substr(pos, comma - pos));
        // Some writers end the last row with a comma too.
        if (token.empty() && comma == text.size() && !cells.empty()) break;
        std::uint32_t v = 0;
        if (!parseNumber(token, v)) {
            error = "csv data holds \"" + std::string(token.substr(0, 20)) + "\", which is not a tile id";
            return false;
        }
        // Tested before storing, so data that is too long stops at the first extra cell and the
        // vector never grows past what was reserved.
        if (cells.size() == expected) {
            error = "csv data holds more cells than the layer's size";
            return false;
        }
        cells.push_back(v);
        pos = comma + 1;
    }
    if (cells.size() != expected) {
        error =
            "csv data holds " + std::to_string(cells.size()) + " cells, the layer needs " + std::to_string(expected);
        return false;
    }
    return true;
}

// Decodes the text, unpacks it when a compression is named, and then turns each four bytes into
// one cell. Every path meets the same size check before the bytes are read.
bool readBase64(std::string_view text, const std::string& compression, std::size_t expected,
                std::vector<std::uint32_t>& cells, std::string& error) {
    const std::optional<codec::Bytes> raw = codec::base64Decode(codec::trimXmlSpace(text));
    if (!raw) {
        error = "base64 data is not valid base64";
        return false;
    }
    // The decompressors are given this size as well, since the layer's dimensions already settle
    // how many bytes are wanted: 100 cells need 400.
    const std::size_t bytesNeeded = expected * 4;
    codec::Bytes inflated;
    // Points at whichever buffer holds the final bytes, so uncompressed data needs no copy. Both
    // buffers are declared out here because the pointer is used after the branches end.
    const codec::Bytes* bytes = &*raw;
    if (compression == "zstd") {
        std::string why;
        auto out = codec::unzstd(raw->data(), raw->size(), bytesNeeded, why);
        if (!out) {
            error = compression + " data: " + why;
            return false;
        }
        inflated = std::move(*out);
        bytes = &inflated;
    } else if (compression == "zlib" || compression == "gzip") {
        std::string why;
        auto out =
            codec::inflate(raw->data(), raw->size(),
                           compression == "zlib" ? codec::Wrapper::Zlib : codec::Wrapper::Gzip, bytesNeeded, why);
        if (!out) {
            error = compression + " data: " + why;
            return false;
        }
        inflated = std::move(*out);
        bytes = &inflated;
    } else if (!compression.empty()) {
        error = "unsupported compression \"" + compression + "\"";
        return false;
    }
    if (bytes->size() != bytesNeeded) {
        error = "layer data holds " + std::to_string(bytes->size()) + " bytes, the layer needs " +
                std::to_string(bytesNeeded);
        return false;
    }
    // The loop reads 4 * expected bytes, which the size check just above guarantees are there.
    cells.resize(expected);
    for (std::size_t i = 0; i < expected; ++i) {
        const std::uint8_t* b = bytes->data() + 4 * i;
        // Put together lowest byte first, whatever the byte order of the machine. Bytes 05 00 00
        // 80 give 0x80000005, so bits outside kTmxGidMask are kept. The casts come before the
        // shifts because shifting a byte left by 24 as an int could reach the sign bit.
        cells[i] = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                   (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    return true;
}

// Reads the uncompressed form with one <tile> element for each cell, under the same rule as
// readCsv: too many or too few cells is an error.
bool readXmlTiles(const pugi::xml_node& data, std::size_t expected, std::vector<std::uint32_t>& cells,
                  std::string& error) {
    cells.clear();
    cells.reserve(expected);
    for (const pugi::xml_node tile : data.children("tile")) {
        if (cells.size() == expected) {
            error = "layer data holds more <tile> elements than the layer's size";
            return false;
        }
        // A <tile> without a gid keeps this 0 and so becomes an empty cell.
        std::uint32_t v = 0;
        const pugi::xml_attribute gid = tile.attribute("gid");
        if (gid && !parseNumber(std::string_view(gid.value()), v)) {
            error = std::string("<tile> has a bad gid \"") + gid.value() + "\"";
            return false;
        }
        cells.push_back(v);
    }
    if (cells.size() != expected) {
        error = "layer data holds " + std::to_string(cells.size()) + " <tile> elements, the layer needs " +
                std::to_string(expected);
        return false;
    }
    return true;
}

}  // namespace

// A position outside the layer gives 0, the same as an empty cell, so callers need no bounds
// check. The result still carries the bits outside kTmxGidMask. Cells lie row by row: in a layer 5
// wide, x 2 and y 1 read index 1 * 5 + 2 = 7.
std::uint32_t TmxLayer::rawGidAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

// Null means the property is absent, while a property that is present but empty gives a pointer to
// an empty string. The pointer leads into this tile set's own map and is good only while that
// entry exists.
const std::string* TmxTileset::tileProperty(std::uint32_t localId, std::string_view property) const {
    const auto tile = tileProperties.find(localId);
    if (tile == tileProperties.end()) return nullptr;
    const auto found = tile->second.find(property);
    return found == tile->second.end() ? nullptr : &found->second;
}

const TmxLayer* TmxMap::layer(std::string_view name) const {
    // When several layers share a name, the first in document order is returned.
    for (const TmxLayer& l : layers_) {
        if (l.name_ == name) return &l;
    }
    return nullptr;
}

// Drops the bits outside the mask first, so a raw cell value can be passed as it is.
const TmxTileset* TmxMap::tilesetForGid(std::uint32_t gid) const {
    gid &= kTmxGidMask;
    if (gid == 0) return nullptr;
    const TmxTileset* found = nullptr;
    for (const TmxTileset& ts : tilesets_) {
        // The last set starting at or below the gid wins. With sets starting at 1 and 101, gid 100
        // belongs to the first and 101 to the second; a gid below the lowest start belongs to
        // none.
        if (ts.firstGid <= gid) found = &ts;  // kept sorted by firstGid
    }
    return found;
}

std::optional<std::string> TmxMap::tilesetPathBeside(const std::string& folder, const std::string& source) {
    return resourcePathBeside(folder, source);
}

// Checks the document and the map's attributes, then reads the tile sets, then the layers. That
// order matters because each cell is checked against the finished tile sets. The first problem
// ends the parse with a message in error and no partly read map; logging is left to the caller.
std::optional<TmxMap> TmxMap::parse(std::string_view document, std::string& error, const TilesetLoader& loader) {
    if (const auto bad = badCharacterReference(document)) {
        error = "not valid XML (" + *bad + " names no allowed character)";
        return std::nullopt;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(document.data(), document.size());
    if (!parsed) {
        error =
            std::string("not valid XML (") + parsed.description() + " at byte " + std::to_string(parsed.offset) + ")";
        return std::nullopt;
    }
    const pugi::xml_node root = doc.child("map");
    if (!root) {
        error = "no <map> element";
        return std::nullopt;
    }
    TmxMap map;
    map.orientation_ = root.attribute("orientation").value();
    if (map.orientation_.empty()) {
        error = "<map> has no orientation";
        return std::nullopt;
    }
    if (map.orientation_ != "orthogonal") {
        error = "orientation \"" + map.orientation_ + "\" is not supported (only orthogonal)";
        return std::nullopt;
    }
    int infinite = 0;
    if (!intAttr(root, "infinite", 0, 0, 1, infinite, error)) return std::nullopt;
    if (infinite != 0) {
        error = "infinite maps are not supported";
        return std::nullopt;
    }
    constexpr int kBig = 1 << 20;
    if (!requiredIntAttr(root, "width", 1, kBig, map.width_, error) ||
        !requiredIntAttr(root, "height", 1, kBig, map.height_, error) ||
        !requiredIntAttr(root, "tilewidth", 1, kBig, map.tileWidth_, error) ||
        !requiredIntAttr(root, "tileheight", 1, kBig, map.tileHeight_, error)) {
        return std::nullopt;
    }

    Budget budget;
    TilesetCache cache;
    // Budget and cache live for one parse and are shared by all its tile sets, so the limits hold
    // for the map as a whole.
    for (const pugi::xml_node ts : root.children("tileset")) {
        TmxTileset tileset;
        if (!readTileset(ts, loader, cache, budget, tileset, error)) return std::nullopt;
        map.tilesets_.push_back(std::move(tileset));
    }
    // tilesetForGid relies on this order, so the sort must come before the cell check further
    // down. Being stable, it keeps sets with equal firstGid in document order.
    std::stable_sort(map.tilesets_.begin(), map.tilesets_.end(),
                     [](const TmxTileset& a, const TmxTileset& b) { return a.firstGid < b.firstGid; });

    // Tile layers in document order, including those inside layer groups (which editors let users make).
    std::vector<pugi::xml_node> layerNodes;
    bool tooDeep = false;
    // A lambda cannot call itself by name, so it is passed to itself as the first argument.
    const auto collect = [&](const auto& self, const pugi::xml_node& parent, int depth) -> void {
        for (const pugi::xml_node child : parent.children()) {
            if (std::strcmp(child.name(), "layer") == 0) {
                layerNodes.push_back(child);
            } else if (std::strcmp(child.name(), "group") == 0) {
                // The map itself is depth 0, so 32 nested groups are accepted and a 33rd is
                // refused. The limit keeps a deeply nested document from exhausting the stack. The
                // return leaves only this level, which is why the flag is tested after the walk.
                if (depth >= 32) {
                    tooDeep = true;
                    return;
                }
                self(self, child, depth + 1);
            }
        }
    };
    collect(collect, root, 0);
    if (tooDeep) {
        error = "layer groups nested too deeply";
        return std::nullopt;
    }
    for (const pugi::xml_node node : layerNodes) {
        TmxLayer layer;
        layer.name_ = node.attribute("name").value();
        const std::string label = "layer \"" + layer.name_ + "\": ";
        if (!requiredIntAttr(node, "width", 1, kBig, layer.width_, error) ||
            !requiredIntAttr(node, "height", 1, kBig, layer.height_, error)) {
            error = label + error;
            return std::nullopt;
        }
        // Both sides may be as large as 1 << 20, and their product of 1 << 40 does not fit an int,
        // so one is widened first.
        const long long cellCount = static_cast<long long>(layer.width_) * layer.height_;
        if (cellCount > kMaxCells) {
            error = label + "too large (" + std::to_string(cellCount) + " cells)";
            return std::nullopt;
        }
        // The test above bounds a single layer; this one bounds all layers read so far together.
        // Both come before any cell is reserved, so the stated size alone cannot cause a large
        // allocation.
        if (cellCount > budget.cells) {
            error =
                label + "one layer too many: the layers hold more than " + std::to_string(kMaxCells) + " cells in all";
            return std::nullopt;
        }
        budget.cells -= cellCount;
        if (const pugi::xml_attribute op = node.attribute("opacity")) {
            // Stays a fraction of full however the file writes it (a NaN or 7 would reach the drawing as is).
            const float opacity = op.as_float(1.0f);
            // An opacity of 7 becomes 1 and -2 becomes 0. Infinity and NaN become 1; NaN has to be
            // caught separately because std::clamp would pass it through.
            layer.opacity_ = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 1.0f;
        }
        if (const pugi::xml_attribute vis = node.attribute("visible")) layer.visible_ = vis.as_int(1) != 0;

        const pugi::xml_node data = node.child("data");
        if (!data) {
            error = label + "has no <data>";
            return std::nullopt;
        }
        if (data.child("chunk")) {
            error = label + "holds chunks, which only infinite maps use";
            return std::nullopt;
        }
        const std::string encoding = data.attribute("encoding").value();
        const std::string compression = data.attribute("compression").value();
        const auto expected = static_cast<std::size_t>(cellCount);
        bool ok = false;
        if (encoding.empty()) {
            // The comma expression stores the message and then yields false, so the refusal fits
            // in the same assignment as the reader's result.
            ok = compression.empty() ? readXmlTiles(data, expected, layer.cells_, error)
                                     : (error = "compression without an encoding", false);
        } else if (encoding == "csv") {
            ok = compression.empty() ? readCsv(data.child_value(), expected, layer.cells_, error)
                                     : (error = "csv data cannot be compressed", false);
        } else if (encoding == "base64") {
            ok = readBase64(data.child_value(), compression, expected, layer.cells_, error);
        } else {
            error = "unknown encoding \"" + encoding + "\"";
        }
        if (!ok) {
            error = label + error;
            return std::nullopt;
        }
        // Checked once here, so tilesetForGid finds a set for each non-empty cell of a map that
        // parse returns.
        for (const std::uint32_t raw : layer.cells_) {
            if ((raw & kTmxGidMask) != 0 && map.tilesetForGid(raw) == nullptr) {
                error = label + "tile id " + std::to_string(raw & kTmxGidMask) + " belongs to no tile set";
                return std::nullopt;
            }
        }
        map.layers_.push_back(std::move(layer));
    }
    return map;
}

// Reads and parses a map from the resource files. It gives nothing on failure, and the reason goes
// to the log because the caller receives no message.
std::optional<TmxMap> TmxMap::load(const std::string& resourcePath) {
    const FileUtils& files = FileUtils::instance();
    std::string why;
    const std::optional<std::string> text = files.readText(resourcePath, FileKind::Map, why);
    if (!text) {
        log("tmx: map file %s %s", resourcePath.c_str(), why.c_str());
        return std::nullopt;
    }
    const std::string folder = folderOf(resourcePath);
    // The lambda refers to the local folder and files, which is fine because parse only calls it
    // before load returns. Sources are looked up beside the map file.
    const TilesetLoader loader = [&](const std::string& source, std::string& reason) -> std::optional<std::string> {
        const std::optional<std::string> path = tilesetPathBeside(folder, source);
        if (!path) {
            reason = "lies outside the assets folders";
            return std::nullopt;
        }
        // On failure the reason filled in here ends up in readExternal's message, following the
        // quoted source name.
        return files.readText(*path, FileKind::TileSet, reason);
    };
    std::string error;
    std::optional<TmxMap> map = parse(*text, error, loader);
    if (!map) log("tmx: cannot read %s: %s", resourcePath.c_str(), error.c_str());
    return map;
}

}  // namespace sprig
