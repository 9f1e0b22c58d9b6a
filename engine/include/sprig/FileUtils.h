// Finding and reading resources: the --assets override first, then the built-in assets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sprig {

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

    // The first existing file for a resource path; an absolute path is taken as it is.
    std::optional<std::string> fullPathFor(const std::string& resourcePath) const;
    // The bytes of a resource path (or of an absolute file); nullopt when it cannot be read.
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
