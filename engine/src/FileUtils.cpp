// Resource search paths and file reading.
#include "sprig/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef SPRIG_BUILTIN_ASSETS
#define SPRIG_BUILTIN_ASSETS ""
#endif
#ifndef SPRIG_INSTALLED_ASSETS
#define SPRIG_INSTALLED_ASSETS ""
#endif

namespace fs = std::filesystem;

namespace sprig {

std::size_t maxFileBytes(FileKind kind) {
    constexpr std::size_t kMiB = 1u << 20;
    switch (kind) {
    case FileKind::Map:
        return 8 * kMiB;  // a 2048 x 2048 csv layer; the game's maps are a few KB
    case FileKind::TileSet:
        return 1 * kMiB;
    case FileKind::Picture:
        return 16 * kMiB;  // the largest shipped picture is under 100 KB
    case FileKind::Effect:
        return 4 * kMiB;  // particle files may carry their picture inline
    case FileKind::Sound:
        return 16 * kMiB;
    case FileKind::Other:
        break;
    }
    return 64 * kMiB;
}

const char* fileKindName(FileKind kind) {
    switch (kind) {
    case FileKind::Map:
        return "map";
    case FileKind::TileSet:
        return "tile set";
    case FileKind::Picture:
        return "picture";
    case FileKind::Effect:
        return "effect";
    case FileKind::Sound:
        return "sound";
    case FileKind::Other:
        break;
    }
    return "file";
}

namespace {

const char* notAFile(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

std::string tooLarge(unsigned long long size, std::size_t maxBytes) {
    return "is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " it may hold";
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readRegularFile(const std::string& file, std::size_t maxBytes,
                                                         std::string& error) {
    // Opened without blocking, so that a FIFO does not wait for a writer before its kind can be seen.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = notAFile(st.st_mode);
        return std::nullopt;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = tooLarge(static_cast<unsigned long long>(st.st_size), maxBytes);
        return std::nullopt;
    }
    // The stated size is only a hint: files under /proc state 0 and a file may grow while it is read, so the
    // limit holds for what is actually read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    while (true) {
        if (got == bytes.size()) {
            if (got > maxBytes) {
                error = tooLarge(got, maxBytes);
                return std::nullopt;
            }
            bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(got * 2, 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot be read (") + std::strerror(errno) + ")";
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) {
        error = tooLarge(got, maxBytes);
        return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}

std::optional<std::string> resourcePathBeside(const std::string& folder, const std::string& relative) {
    if (relative.empty() || relative.front() == '/') return std::nullopt;
    const std::string joined = (fs::path(folder) / relative).lexically_normal().generic_string();
    if (joined == ".." || joined.rfind("../", 0) == 0) return std::nullopt;
    return joined;
}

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
        const fs::file_status status = fs::symlink_status(candidate, ec);
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
        // Whatever stands in a folder's place hides the file of a later folder, as a regular file would: reading
        // it then says what it is, instead of the game silently taking the built-in file.
        if (fs::exists(status)) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> FileUtils::readFile(const std::string& path, FileKind kind,
                                                             std::string& error) const {
    const auto full = fullPathFor(path);
    if (!full) {
        // Something of that name that is no regular file (a folder, a device, a link to nowhere) says what it is.
        std::error_code ec;
        const fs::path p(path);
        std::vector<fs::path> candidates;
        if (p.is_absolute()) {
            candidates.push_back(p);
        } else if (!path.empty()) {
            for (const std::string& dir : searchPaths_) candidates.push_back(fs::path(dir) / p);
        }
        error = "not found";
        for (const fs::path& c : candidates) {
            struct stat st {};
            if (::stat(c.c_str(), &st) == 0) {
                error = notAFile(st.st_mode);
                break;
            }
            if (errno == ELOOP) {
                error = "is a loop of symbolic links";
                break;
            }
            if (::lstat(c.c_str(), &st) == 0) {
                error = "is a symbolic link to nothing";
                break;
            }
        }
        return std::nullopt;
    }
    return readRegularFile(*full, maxFileBytes(kind), error);
}

std::optional<std::string> FileUtils::readText(const std::string& path, FileKind kind, std::string& error) const {
    auto bytes = readFile(path, kind, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<std::uint8_t>> FileUtils::readFile(const std::string& path) const {
    std::string error;
    return readFile(path, FileKind::Other, error);
}

std::optional<std::string> FileUtils::readText(const std::string& path) const {
    std::string error;
    return readText(path, FileKind::Other, error);
}

}  // namespace sprig
