// Damaged assets: each kind of file the game reads, damaged in the usual ways and put in front of the built-in
// one with --assets, walked through the title, the world map and a level: no crash, no hang, no sanitizer
// report, no runaway memory, and the damage named in the log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "KelvoProcess.h"

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using kelvo::reliability::KelvoProcess;
using kelvo::reliability::readWholeFile;

namespace {

using Bytes = std::string;

// The walk: the title (the daily reward closes itself), the world map, level 1 with a few swaps tried.
const char* const kWalk = R"(wait 3
dump
tap 240 60
wait 1
dump
level 1
wait 6
down 240 400
move 290 400
up 290 400
wait 1
down 140 300
move 140 250
up 140 250
wait 3
dump
quit
)";

Bytes truncated(const Bytes& b) { return b.substr(0, b.size() / 2); }

Bytes randomBytes(const Bytes& b) {
    std::mt19937 rng(static_cast<std::uint32_t>(b.size()));
    Bytes out(b.size(), '\0');
    for (char& c : out) c = static_cast<char>(rng() & 0xFF);
    return out;
}

void putBe(Bytes& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<char>(v >> (8 * (bytes - 1 - k)));
}

// Each kind's header, stating far more than the file holds.
Bytes hugeHeader(const std::string& path, Bytes b) {
    const std::string ext = fs::path(path).extension().string();
    if (ext == ".png") {
        putBe(b, 16, 60000, 4);
        putBe(b, 20, 60000, 4);
    } else if (ext == ".jpg") {
        for (std::size_t at = 2; at + 9 < b.size(); ++at) {
            const auto m = static_cast<unsigned char>(b[at + 1]);
            if (static_cast<unsigned char>(b[at]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
                putBe(b, at + 5, 65500, 2);
                putBe(b, at + 7, 65500, 2);
                break;
            }
        }
    } else if (ext == ".tmx") {
        for (const std::string attr : {"width=\"", "height=\""}) {
            for (std::size_t at = b.find(attr); at != Bytes::npos; at = b.find(attr, at + 1)) {
                const std::size_t start = at + attr.size(), end = b.find('"', start);
                if (at > 0 && b[at - 1] == ' ' && b.compare(at - 5, 5, "tile") != 0)
                    b.replace(start, end - start, "2000000000");
            }
        }
    } else if (ext == ".plist") {
        for (const std::string key : {"<key>maxParticles</key>", "<key>duration</key>"}) {
            const std::size_t k = b.find(key);
            const std::size_t open = b.find('>', b.find('<', k + key.size())) + 1, close = b.find('<', open);
            b.replace(open, close - open, "2000000000");
        }
    } else if (ext == ".mp3") {
        // An ID3v2 tag whose (sync-safe) size claims 256 MB in front of the stream.
        b = Bytes("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10) + b;
    }
    return b;
}

struct Damage {
    const char* name;
    std::function<Bytes(const std::string& path, const Bytes&)> apply;
};

const Damage kDamages[] = {
    {"empty", [](const std::string&, const Bytes&) { return Bytes(); }},
    {"truncated", [](const std::string&, const Bytes& b) { return truncated(b); }},
    {"random", [](const std::string&, const Bytes& b) { return randomBytes(b); }},
    {"huge_header", [](const std::string& p, const Bytes& b) { return hugeHeader(p, b); }},
};

// One file of each kind the walk reads, with the number of times the walk asks for it: the title's JPEG
// background, the level's candy sheet (PNG), level 1's map (read once, and its stand-in board named once),
// the swap's particle effect (two per swap tried), the title and map music, the effect of a swap that swaps back.
struct File {
    const char* path;
    int reads;
};
const File kFiles[] = {{"images/fengmian_db.jpg", 1}, {"map/candy.png", 1},   {"map/1.tmx", 2},
                       {"effects/jiaohuan.plist", 4}, {"sounds/1001.mp3", 1}, {"sounds/change_shibai.mp3", 1}};

struct WalkCase {
    std::string file;
    const Damage* damage;
    int reads;
};

std::vector<WalkCase> allCases() {
    std::vector<WalkCase> out;
    for (const File& f : kFiles) {
        for (const Damage& d : kDamages) out.push_back({f.path, &d, f.reads});
    }
    return out;
}

// Whether the walk can expect the damage named: a particle file whose header claims a huge count is still usable
// (held at the reader's cap), and the headless audio records what would play without decoding it, so a damaged
// sound is named only by the window's mixer.
bool damageIsNamed(const WalkCase& c) {
    const std::string d = c.damage->name;
    return !c.file.ends_with(".mp3") && !(d == "huge_header" && c.file.ends_with(".plist"));
}

struct WalkResult {
    int status = -1;
    std::string errors;               // standard error: the log lines and any sanitizer report
    std::vector<std::string> scenes;  // the class of the scene's first layer at each dump
    long peakKb = 0;
};

// Runs the walk with `file` replaced by `bytes` through --assets, in a folder of its own.
WalkResult walk(const std::string& file, const Bytes& bytes) {
    std::string pattern = (fs::temp_directory_path() / "kelvo-damaged-XXXXXX").string();
    WalkResult w;
    if (mkdtemp(pattern.data()) == nullptr) return w;
    const fs::path dir = pattern;
    const fs::path assets = dir / "assets", target = assets / file;
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << bytes;
    const std::string errorFile = (dir / "stderr.txt").string();
    {
        KelvoProcess kelvo(
            KELVO_BINARY,
            {"--data-dir", (dir / "data").string(), "--assets", assets.string(), "--clock", "2026-03-05T10:00:00"},
            errorFile);
        std::istringstream script(kWalk);
        for (std::string line; std::getline(script, line);) kelvo.send(line);
        // The watchdog: a walk takes seconds; a hang stops here.
        while (const std::optional<std::string> line = kelvo.readLine(120)) {
            const nlohmann::json dump = nlohmann::json::parse(*line, nullptr, false);
            const nlohmann::json& children = dump["scene"]["children"];
            w.scenes.push_back(children.empty() ? "" : children[0].value("class", ""));
        }
        w.status = kelvo.finish(30, &w.peakKb);
    }
    w.errors = readWholeFile(errorFile);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return w;
}

int linesNaming(const std::string& errors, const std::string& part) {
    int n = 0;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos;
    return n;
}

void expectCleanEnd(const WalkResult& w) {
    EXPECT_EQ(w.status, 0) << w.errors.substr(0, 3000);
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(w.errors.find(mark), std::string::npos) << w.errors.substr(0, 3000);
    EXPECT_EQ(w.scenes, (std::vector<std::string>{"FengMianLayer", "MapLayer", "GameLayer"})) << w.errors;
}

class DamagedAsset : public ::testing::TestWithParam<WalkCase> {};

TEST_P(DamagedAsset, WalkedThroughTitleMapAndLevel) {
    const WalkCase& c = GetParam();
    const WalkResult w = walk(c.file, c.damage->apply(c.file, readWholeFile(KELVO_ASSETS "/" + c.file)));
    expectCleanEnd(w);
    // The game itself stays well under this; a picture decoded at its stated size would not.
    EXPECT_LT(w.peakKb, 1024L * 1024L) << "peak resident size " << w.peakKb << " kB";
    // One line each time the damaged file is asked for, never a flood; none where it is still usable.
    const int mentions = linesNaming(w.errors, fs::path(c.file).filename().string());
    EXPECT_LE(mentions, c.reads) << w.errors;
    if (damageIsNamed(c)) {
        EXPECT_GE(mentions, 1) << "the damage is never named";
    }
}

// The title's 20 KB background claiming a size that would take gigabytes once decoded (4.3 GB at 20,000 x
// 20,000): refused in one line, and the run's peak memory stays at what the game needs without it.
TEST(DamagedPicture, AJpegClaimingAHugeSizeCostsNoMemory) {
    const std::string file = "images/fengmian_db.jpg";
    for (const std::uint32_t side : {20000u, 65500u}) {
        Bytes b = readWholeFile(KELVO_ASSETS "/" + file);
        ASSERT_LT(b.size(), 32u * 1024u);
        const std::size_t frame = b.find("\xFF\xC0");
        ASSERT_NE(frame, Bytes::npos);
        putBe(b, frame + 5, side, 2);
        putBe(b, frame + 7, side, 2);
        const WalkResult w = walk(file, b);
        expectCleanEnd(w);
        EXPECT_EQ(linesNaming(w.errors, "fengmian_db.jpg"), 1) << w.errors;
        EXPECT_EQ(linesNaming(w.errors, "too large"), 1) << w.errors;
        EXPECT_LT(w.peakKb, 256L * 1024L) << side << ": peak resident size " << w.peakKb << " kB";
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, DamagedAsset, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<WalkCase>& p) {
                             std::string name = p.param.file + "_" + p.param.damage->name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

}  // namespace
