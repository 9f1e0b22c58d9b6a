// Finding and reading resources: the --assets override first, then the built-in assets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sprig {

// What a file is read as. Each kind may cost at most its own number of bytes, well above the largest file of that
// kind the game ships, so that a damaged or hostile file (a sparse file of gigabytes, a device) costs no more.
enum class FileKind { Map, TileSet, Picture, Effect, Sound, Other };

// The most bytes a file of this kind may hold, and the kind's name for messages ("map", "picture", ...).
std::size_t maxFileBytes(FileKind kind);
const char* fileKindName(FileKind kind);

// Reads a regular file whole, at most `maxBytes` of it. A folder, device, FIFO or socket is refused without
// reading (and without waiting on a FIFO's writer), as is a file larger than the limit; a read error stops the
// read. Each failure is nullopt with one line in `error` saying what is wrong (without the file's name).
std::optional<std::vector<std::uint8_t>> readRegularFile(const std::string& file, std::size_t maxBytes,
                                                         std::string& error);

// A path written in a resource file (`relative`, as a map names its tile set or an effect its picture) joined onto
// the folder of that file and folded; nullopt when it is absolute or climbs out of the resource folders, so that a
// file cannot make the game read what lies outside them.
std::optional<std::string> resourcePathBeside(const std::string& folder, const std::string& relative);

class FileUtils {
public:
    static FileUtils& instance();

    // Directories searched in order for a resource path such as "images/bg.png". By default: the built-in assets
    // (compiled in, or "assets" beside / above the executable).
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    void setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }
    // Puts a directory in front of the others (the runner's --assets).
    void addSearchPathFront(const std::string& dir);
    void resetSearchPaths();

    // The first existing file for a resource path; an absolute path is taken as it is. Something that is no regular
    // file (a folder, a device, a FIFO, a broken link) where the file would be hides the later folders: none.
    std::optional<std::string> fullPathFor(const std::string& resourcePath) const;
    // The bytes of a resource path (or of an absolute file) read as a file of `kind`; nullopt when it is missing or
    // cannot be read, with the reason in `error` ("not found", "is a FIFO, not a file", "is 6442450944 bytes, more
    // than a map may be (8388608)", ...).
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, FileKind kind, std::string& error) const;
    std::optional<std::string> readText(const std::string& path, FileKind kind, std::string& error) const;
    // The same for a file of no particular kind, the reason dropped.
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) const;
    std::optional<std::string> readText(const std::string& path) const;
    bool exists(const std::string& path) const { return fullPathFor(path).has_value(); }

    // Where the built-in assets are found.
    static std::string builtinAssetsDirectory();

private:
    FileUtils();
    std::vector<std::string> searchPaths_;
};

}  // namespace sprig
