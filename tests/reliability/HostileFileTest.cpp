// Hostile files where the game and `kelvo levels` expect a map, a tile set or a picture: devices, FIFOs, loops of
// links, files of gigabytes, /proc/self/mem and maps of many layers each end in one clear line, within a memory
// limit of 4 GB (not under AddressSanitizer, which reserves more address space than that) and a timeout.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Script.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

struct LimitedRun {
    int status = -1;
    std::string output;  // standard output and standard error together
};

// `kelvo WORDS` (no word holds a quote) under `ulimit -v 4000000` and a 60 s timeout (status 124 when it hits).
LimitedRun kelvoLimited(const std::string& words, const std::string& input = "") {
    const std::string dir = kelvo::test::freshDir("hostile-run");
    const std::string in = dir + "/in", out = dir + "/out";
    std::ofstream(in) << input;
    const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy; ") +
                                (kUnderSanitizer ? "" : "ulimit -v 4000000; ") + "exec timeout 60 '" +
                                kelvo::test::kelvoProgram() + "' " + words + " <'" + in + "' >'" + out + "' 2>&1";
    const int raw = std::system(("/bin/sh -c \"" + command + "\"").c_str());
    LimitedRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.output = kelvo::test::readFile(out);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

// The ways a file can be hostile, each made at `path`, with the reason the readers give.
struct Hostile {
    const char* name;
    const char* reason;
    void (*make)(const fs::path& path);
};

void makeFifo(const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }
void linkToZero(const fs::path& p) { fs::create_symlink("/dev/zero", p); }
void linkToRandom(const fs::path& p) { fs::create_symlink("/dev/urandom", p); }
void linkToMem(const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }
void linkLoop(const fs::path& p) {
    fs::create_symlink(p.string() + ".other", p);
    fs::create_symlink(p, p.string() + ".other");
}
void sparseHuge(const fs::path& p) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 6LL << 30), 0);  // 6 GiB that take no room on the disk
    ::close(fd);
}
void manyLayers(const fs::path& p) { fs::copy_file(std::string(KELVO_BROKEN_MAPS) + "/layers_too_many_cells.tmx", p); }

const Hostile kHostile[] = {
    {"fifo", "is a FIFO, not a file", makeFifo},
    {"zero", "is a device, not a file", linkToZero},
    {"urandom", "is a device, not a file", linkToRandom},
    {"mem", "cannot be read (Input/output error)", linkToMem},
    {"loop", "oop", linkLoop},  // "a loop of symbolic links" or "Too many levels of symbolic links"
    {"sparse", "is 6442450944 bytes, more than the", sparseHuge},
};

TEST(HostileFiles, LevelsCheckNamesEachInOneLine) {
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.name);
        const fs::path dir = kelvo::test::freshDir(std::string("hostile-") + h.name);
        h.make(dir / "1.tmx");
        const LimitedRun run = kelvoLimited("levels check " + (dir / "1.tmx").string());
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("1.tmx: error: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(h.reason), std::string::npos) << run.output;
        // The same as the tile set a good map names.
        std::ofstream(dir / "map.tmx")
            << R"(<map orientation="orthogonal" width="1" height="1" tilewidth="8" tileheight="8">)"
            << R"(<tileset firstgid="1" source="1.tmx"/><layer name="title" width="1" height="1">)"
            << R"(<data encoding="csv">1</data></layer></map>)";
        const LimitedRun tileset = kelvoLimited("levels check " + (dir / "map.tmx").string());
        EXPECT_EQ(tileset.status, 1) << tileset.output;
        EXPECT_NE(tileset.output.find("external tile set \"1.tmx\" "), std::string::npos) << tileset.output;
        EXPECT_NE(tileset.output.find(h.reason), std::string::npos) << tileset.output;
        // And a folder holding it, drawn by `levels show`.
        const LimitedRun show = kelvoLimited("levels show 1 " + dir.string());
        EXPECT_EQ(show.status, 1) << show.output;
        EXPECT_NE(show.output.find(h.reason), std::string::npos) << show.output;
        fs::remove_all(dir);
    }
}

// The game opening level 1 from such a file (or from a map of too many cells in all) says so in one line and
// plays the level on a board of random candies; a title picture of gigabytes is one line and the title goes on.
TEST(HostileFiles, TheGameNamesEachInOneLineAndPlaysOn) {
    std::vector<Hostile> cases(std::begin(kHostile), std::end(kHostile));
    cases.push_back({"layers", "one layer too many: the layers hold more than 4194304 cells in all", manyLayers});
    for (const Hostile& h : cases) {
        SCOPED_TRACE(h.name);
        const fs::path assets = kelvo::test::freshDir(std::string("hostile-assets-") + h.name);
        fs::create_directories(assets / "map");
        h.make(assets / "map/1.tmx");
        const std::string data = kelvo::test::freshDir("hostile-data");
        const LimitedRun run = kelvoLimited("script --assets " + assets.string() + " --data-dir " + data + " -",
                                            "level 1\nwait 1\ndump\nquit\n");
        EXPECT_EQ(run.status, 0) << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find("map/1.tmx"), std::string::npos) << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find(h.reason), std::string::npos) << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find("\"level\": 1"), std::string::npos) << "no board on screen";
        fs::remove_all(assets);
        fs::remove_all(data);
    }
    const fs::path assets = kelvo::test::freshDir("hostile-title");
    fs::create_directories(assets / "images");
    sparseHuge(assets / "images/fengmian_db.jpg");
    const LimitedRun title = kelvoLimited("script --assets " + assets.string() + " -", "wait 1\ndump\nquit\n");
    EXPECT_EQ(title.status, 0) << title.output.substr(0, 2000);
    EXPECT_NE(title.output.find("fengmian_db.jpg"), std::string::npos) << title.output.substr(0, 2000);
    EXPECT_NE(title.output.find("is 6442450944 bytes"), std::string::npos) << title.output.substr(0, 2000);
    fs::remove_all(assets);
}

// Every JPEG of the title and the world map claiming the largest size a picture may have (4096 x 4096, 64 MB once
// decoded): the walk from the title to the map decodes them until the pictures held would pass their budget in
// all, then refuses the rest in a line each, within the memory limit.
TEST(HostileFiles, PicturesInAllStayWithinTheirBudget) {
    const fs::path assets = kelvo::test::freshDir("hostile-pictures");
    fs::create_directories(assets / "images");
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(std::string(KELVO_ASSETS) + "/images")) {
        if (entry.path().extension() != ".jpg") continue;
        std::string b = kelvo::test::readFile(entry.path().string());
        const std::size_t frame = b.find("\xFF\xC0");
        ASSERT_NE(frame, std::string::npos) << entry.path();
        for (const std::size_t at : {frame + 5, frame + 7}) {
            b[at] = '\x10';  // 4096, big-endian
            b[at + 1] = '\x00';
        }
        std::ofstream(assets / "images" / entry.path().filename(), std::ios::binary) << b;
        ++pictures;
    }
    ASSERT_GE(pictures, 30);
    const LimitedRun walk =
        kelvoLimited("script --assets " + assets.string() + " -", "wait 3\ndump\ntap 240 60\nwait 1\ndump\nquit\n");
    EXPECT_EQ(walk.status, 0) << walk.output.substr(0, 2000);
    EXPECT_NE(walk.output.find("would take the pictures held past their 268435456 bytes in all"), std::string::npos)
        << walk.output.substr(0, 3000);
    EXPECT_NE(walk.output.find("\"class\": \"MapLayer\""), std::string::npos) << "the map never came";
    fs::remove_all(assets);
}

}  // namespace
