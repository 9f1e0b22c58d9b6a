// Resource search paths and file reading.
#include "sprig/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#ifndef SPRIG_BUILTIN_ASSETS
#define SPRIG_BUILTIN_ASSETS ""
#endif
#ifndef SPRIG_INSTALLED_ASSETS
#define SPRIG_INSTALLED_ASSETS ""
#endif

namespace fs = std::filesystem;

namespace sprig {

FileUtils& FileUtils::instance() {
    static FileUtils f;
    return f;
}

FileUtils::FileUtils() { resetSearchPaths(); }

std::string FileUtils::builtinAssetsDirectory() {
    std::error_code ec;
    // An installed program takes the assets installed with it, wherever its prefix is, even on a machine that
    // also holds the source tree it was built from.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path installed(SPRIG_INSTALLED_ASSETS);
    if (!ec && !installed.empty()) {
        const fs::path beside = (exe.parent_path() / installed).lexically_normal();
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    const fs::path compiled(SPRIG_BUILTIN_ASSETS);
    if (!compiled.empty() && fs::is_directory(compiled, ec)) return compiled.string();
    // A moved program finds its assets beside itself or one or two levels up.
    if (!exe.empty()) {
        fs::path dir = exe.parent_path();
        for (int up = 0; up < 3 && !dir.empty(); ++up, dir = dir.parent_path()) {
            if (fs::is_directory(dir / "assets", ec)) return (dir / "assets").string();
            if (fs::is_directory(dir / "share/kelvo/assets", ec)) return (dir / "share/kelvo/assets").string();
        }
    }
    return compiled.string();
}

void FileUtils::resetSearchPaths() {
    searchPaths_.clear();
    const std::string builtin = builtinAssetsDirectory();
    if (!builtin.empty()) searchPaths_.push_back(builtin);
}

void FileUtils::addSearchPathFront(const std::string& dir) {
    if (dir.empty()) return;
    // Built as a new list rather than by inserting at the front: GCC 12 at -O3 reports a null dereference that
    // cannot happen inside vector::insert of a string, which -Werror turns into a failed release build.
    std::vector<std::string> paths;
    paths.reserve(searchPaths_.size() + 1);
    paths.push_back(dir);
    for (std::string& p : searchPaths_) paths.push_back(std::move(p));
    searchPaths_ = std::move(paths);
}

std::optional<std::string> FileUtils::fullPathFor(const std::string& resourcePath) const {
    if (resourcePath.empty()) return std::nullopt;
    std::error_code ec;
    const fs::path p(resourcePath);
    if (p.is_absolute()) {
        if (fs::is_regular_file(p, ec)) return p.string();
        return std::nullopt;
    }
    for (const std::string& dir : searchPaths_) {
        const fs::path candidate = fs::path(dir) / p;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> FileUtils::readFile(const std::string& path) const {
    const auto full = fullPathFor(path);
    if (!full) return std::nullopt;
    std::ifstream in(*full, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> FileUtils::readText(const std::string& path) const {
    auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace sprig
