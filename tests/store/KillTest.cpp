// Kills `kelvo script` at random moments while it launches (streak, daily gift, daily reward), buys through the
// real dialogs, ends a level, and passes one spending an item, and checks the store after each kill: it opens,
// passes SQLite's integrity check, and holds coins, goods and progress made of whole changes only.
//
// Usage: store_kill_test KELVO SCRIPT KILLS [SEED]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptSession.h"

#include "sprig/Log.h"
#include "sprig/SqliteSettings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kWallClock = "2026-03-05T10:00:00";
constexpr int kToday = 20260305;
constexpr int kYesterday = 20260304;
constexpr int kStartCoins = 100000;
// What a whole run changes: the launch moves the streak to day 2 and gives the daily gift (42 coins, one each of
// 1001, 1002, 1003), the reward dialog pays 100 coins; then the script buys a lives refill, three items in the shop
// and the two boosters in the pre-level dialog (140 coins); closing the failed level takes a life; level 1 played
// spends one +5 moves and its pass stores score, stars and the unlock.
constexpr int kFullRunChanges = 11;

struct Holdings {
    int coins, lives, moves, brushes, scissors, lineBoosters, bombBoosters;
    int giftDay, lastPlayDay, streak;
    bool rewardTaken;
    int finishedLevel, star1, score1;
};

// The score level 1's pass stores: found by the whole run, the one value a kill may leave besides "not yet".
int passScore = -1;

// Every run starts from the same store: plenty of coins, no lives, no items, last played yesterday.
void resetStore(const std::string& file) {
    sprig::SettingsChange start;
    start.setInt("actorCoinNum", kStartCoins).setInt("actorCurrentSMNum", 0).setInt("curLevel", 1);
    for (int id : {1001, 1002, 1003, 1005, 1006}) start.setInt("levelId" + std::to_string(id), 0);
    start.setInt("giveSomethingEveryDay", kYesterday).setBool("RewardInCurrentDay", true);
    start.setInt("LastPlayDay", kYesterday).setInt("ContinuousPlayDays", 1).setBool("isShowInterstitial_next", false);
    start.setInt("finishedLevel", 0).setInt("levelStar1", 0).setInt("levelScore1", 0);
    sprig::SqliteSettings::open(file)->commit(start);
}

pid_t startRun(const std::string& kelvo, const std::string& dataDir, const std::string& script) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) ::dup2(null, fd);
    ::execl(kelvo.c_str(), "kelvo", "script", "--data-dir", dataDir.c_str(), "--clock", kWallClock, "--lang", "en",
            script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

// "ok", or what the integrity check or the open said instead.
std::string integrity(const std::string& file) {
    sqlite3* db = nullptr;
    std::string verdict;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        verdict = std::string("cannot open: ") + sqlite3_errmsg(db);
    } else {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        } else {
            verdict = sqlite3_errmsg(db);
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return verdict;
}

// The int stored under `key` as another process sees it while the game runs; -1 when it cannot be read.
int storedInt(const std::string& file, const char* key) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &q, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(q, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(q) == SQLITE_ROW) value = sqlite3_column_int(q, 0);
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return value;
}

// Opens the store as the game does; empty when it opened cleanly, else its log.
std::string openAsTheGame(const std::string& file, Holdings& h) {
    sprig::setLogCapture(true);
    sprig::takeLogLines();
    auto store = sprig::SqliteSettings::open(file);
    std::string said;
    for (const std::string& line : sprig::takeLogLines()) said += line + "\n";
    if (!store->isPersistent() && said.empty()) said = "not persistent";
    h = {store->getInt("actorCoinNum", 0),
         store->getInt("actorCurrentSMNum", 5),
         store->getInt("levelId1001", 0),
         store->getInt("levelId1002", 0),
         store->getInt("levelId1003", 0),
         store->getInt("levelId1005", 0),
         store->getInt("levelId1006", 0),
         store->getInt("giveSomethingEveryDay", 0),
         store->getInt("LastPlayDay", 0),
         store->getInt("ContinuousPlayDays", 0),
         store->getBool("RewardInCurrentDay", false),
         store->getInt("finishedLevel", 0),
         store->getInt("levelStar1", 0),
         store->getInt("levelScore1", -1)};
    return said;
}

// The number of whole changes (the streak, the gift, the reward, purchases) the store is made of, or -1 when it
// holds part of one.
int wholeChanges(const Holdings& h) {
    const bool streakMoved = h.lastPlayDay == kToday && h.streak == 2 && !h.rewardTaken;
    const bool rewardPaid = h.lastPlayDay == kToday && h.streak == 2 && h.rewardTaken;
    if (!streakMoved && !rewardPaid && !(h.lastPlayDay == kYesterday && h.streak == 1 && h.rewardTaken)) return -1;
    if (h.giftDay != kToday && h.giftDay != kYesterday) return -1;
    const int gift = h.giftDay == kToday ? 1 : 0;  // one each of 1001, 1002 and 1003 and 42 coins
    // Level 1's pass: its score, stars and the unlock all there, or none of them.
    const bool passed = h.finishedLevel == 1 && h.star1 > 0 && h.score1 == passScore;
    if (!passed && (h.finishedLevel != 0 || h.star1 != 0 || h.score1 == passScore)) return -1;
    int moves = h.moves - gift;
    const int brushes = h.brushes - gift;
    const int scissors = h.scissors - gift;
    // One +5 moves spent in level 1, after the shop's four were bought.
    const int spent = moves % 4 == 3 ? 1 : 0;
    moves += spent;
    if (moves < 0 || brushes < 0 || scissors < 0) return -1;
    if (h.lives != 0 && h.lives != 4 && h.lives != 5) return -1;  // refilled (5), and a life taken after (4)
    if (moves % 4 != 0 || scissors % 4 != 0) return -1;           // bought four at a time
    if ((spent == 1 && moves != 4) || (passed && spent == 0)) return -1;
    const int refills = h.lives > 0 ? 1 : 0;
    const int bought =
        20 * refills + 5 * moves + 20 * brushes + 10 * scissors + 20 * h.lineBoosters + 20 * h.bombBoosters;
    if (h.coins != kStartCoins + 42 * gift + (rewardPaid ? 100 : 0) - bought) return -1;
    return (streakMoved || rewardPaid ? 1 : 0) + gift + (rewardPaid ? 1 : 0) + refills + moves / 4 + brushes +
           scissors / 4 + h.lineBoosters + h.bombBoosters + spent + (passed ? 1 : 0);
}

std::string describe(const Holdings& h) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "coins %d, lives %d, 1001 %d, 1002 %d, 1003 %d, 1005 %d, 1006 %d, gift day %d, last play day %d, "
                  "streak %d, reward taken %d, finished level %d, level 1 stars %d score %d",
                  h.coins, h.lives, h.moves, h.brushes, h.scissors, h.lineBoosters, h.bombBoosters, h.giftDay,
                  h.lastPlayDay, h.streak, h.rewardTaken ? 1 : 0, h.finishedLevel, h.star1, h.score1);
    return text;
}

using kelvo::test::Json;

// A swap of two neighbours that lines up three of one colour through one of the two cells.
std::optional<std::array<int, 4>> findSwap(const Json& board) {
    auto at = [&](int x, int y) {
        if (x < 0 || y < 0 || x > 8 || y > 8) return -1;
        const auto ux = static_cast<std::size_t>(x), uy = static_cast<std::size_t>(y);
        if (kelvo::test::integer(board["cells"][ux][uy]) == 0) return -1;
        const int gid = kelvo::test::integer(board["candies"][ux][uy]);
        return gid <= 0 ? -1 : gid % 6;
    };
    int c[9][9];
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) c[x][y] = at(x, y);
    auto colour = [&](int x, int y) { return x < 0 || y < 0 || x > 8 || y > 8 ? -1 : c[x][y]; };
    auto lineThrough = [&](int x, int y) {
        const int k = colour(x, y);
        if (k < 0) return false;
        int h = 1, v = 1;
        for (int i = x - 1; colour(i, y) == k; --i) ++h;
        for (int i = x + 1; colour(i, y) == k; ++i) ++h;
        for (int j = y - 1; colour(x, j) == k; --j) ++v;
        for (int j = y + 1; colour(x, j) == k; ++j) ++v;
        return h >= 3 || v >= 3;
    };
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                const int x2 = x + dx, y2 = y + dy;
                if (colour(x, y) < 0 || colour(x2, y2) < 0) continue;
                std::swap(c[x][y], c[x2][y2]);
                const bool lines = lineThrough(x, y) || lineThrough(x2, y2);
                std::swap(c[x][y], c[x2][y2]);
                if (lines) return std::array<int, 4>{x, y, x2, y2};
            }
    return std::nullopt;
}

// The centre of cell (x, y) on the screen as a touch's words, from where the level layer put its cell pictures.
std::string cellCentre(const Json& level, int x, int y) {
    using kelvo::test::integer;
    using kelvo::test::num;
    double minX = 1e9, maxY = -1e9, size = 50;
    for (const Json& n : level["children"]) {
        if (integer(n["z"]) == 1 && kelvo::test::str(n["class"]) == "Sprite") {
            minX = std::min(minX, num(n["bbox"][0]));
            maxY = std::max(maxY, num(n["bbox"][1]));
            size = num(n["bbox"][2]);
        }
    }
    int firstCol = 9, firstRow = 9;
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) {
            if (integer(level["board"]["cells"][static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) != 0) {
                firstCol = std::min(firstCol, i);
                firstRow = std::min(firstRow, j);
            }
        }
    }
    const double px = minX + size * (x - firstCol) + size / 2;
    const double py = maxY - size * (y - firstRow) + size / 2;
    return std::to_string(static_cast<int>(px)) + " " + std::to_string(static_cast<int>(py));
}

// The centre of a node's bounding box, as a tap's words.
std::string centreOf(const Json& node) {
    const Json& box = node["bbox"];
    const double x = kelvo::test::num(box[0]) + kelvo::test::num(box[2]) / 2;
    const double y = kelvo::test::num(box[1]) + kelvo::test::num(box[3]) / 2;
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
}

// The script with level 1 played where "# play level 1" stands. The play is found once, in a session that runs the
// script's first part against the kill test's starting store and looks at each board before it swaps; every run
// then replays the same commands at the same game times, so it sees the same boards. Empty, with `why`, when the
// level could not be played to its pass.
std::string composeScript(const std::string& kelvo, const std::string& dataDir, const std::string& script,
                          std::string& why) {
    const std::string marker = "\n# play level 1\n";
    const std::size_t split = script.find(marker);
    if (split == std::string::npos) {
        why = "the script has no line \"# play level 1\"";
        return {};
    }
    kelvo::test::SessionOptions options;
    options.program = kelvo;
    options.dataDir = dataDir;
    options.clock = kWallClock;
    options.lang = "en";
    kelvo::test::ScriptSession session(options);
    if (!session.started()) {
        why = session.startError();
        return {};
    }
    std::string played;
    auto send = [&](const std::string& line) {
        played += line + "\n";
        return session.send(line);
    };
    std::istringstream first(script.substr(0, split + 1));
    for (std::string line; std::getline(first, line);) {
        if (!line.empty() && line[0] != '#') session.send(line);
    }
    // From the map: level 1's icon, the start button, the level's own start; then one +5 moves.
    send("tap 135 207");
    send("wait 0.5");
    send("tap 240 210");
    send("wait 3");
    std::optional<Json> d = session.dump();
    const Json* level = d ? kelvo::test::levelLayer((*d)["scene"]) : nullptr;
    const Json* extraMoves = level ? kelvo::test::byTag(*level, 1001) : nullptr;
    if (extraMoves == nullptr) {
        why = "level 1 did not open, or shows no +5 moves button";
        return {};
    }
    send("tap " + centreOf(*extraMoves));
    send("wait 0.5");
    bool over = false;
    for (int step = 0; step < 200 && !over; ++step) {
        d = session.dump();
        level = d ? kelvo::test::levelLayer((*d)["scene"]) : nullptr;
        if (level == nullptr) break;
        const Json& board = (*level)["board"];
        if (kelvo::test::flag(board["busy"])) {
            send("wait 0.5");
            continue;
        }
        if (kelvo::test::flag(board["level_over"]) || kelvo::test::integer(board["moves"]) <= 0) {
            over = true;
            break;
        }
        const auto swap = findSwap(board);
        if (!swap) {
            send("wait 1");  // the notice and the reshuffle
            continue;
        }
        auto point = [&](int x, int y) { return cellCentre(*level, x, y); };
        send("down " + point((*swap)[0], (*swap)[1]));
        send("move " + point((*swap)[2], (*swap)[3]));
        send("up " + point((*swap)[2], (*swap)[3]));
        send("wait 2");
    }
    bool passedDialog = false;
    for (int i = 0; over && i < 30 && !passedDialog; ++i) {
        send("wait 1");
        d = session.dump();
        passedDialog = d && kelvo::test::byClass((*d)["scene"], "GamePassOKLayer") != nullptr;
    }
    session.finish();
    if (!passedDialog) {
        why = "level 1 was not passed by its swaps";
        return {};
    }
    send("wait 1");
    send("tap 340 170");  // the passed dialog's next button: back to the map
    send("wait 0.5");
    return script.substr(0, split + 1) + "# level 1, as found by the kill test\n" + played +
           script.substr(split + marker.size());
}

int usage(const char* why) {
    std::fprintf(stderr, "store_kill_test: %s\nusage: store_kill_test KELVO SCRIPT KILLS [SEED]\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) return usage("wrong number of arguments");
    const std::string kelvo = argv[1];
    const std::string script = argv[2];
    char* end = nullptr;
    const long kills = std::strtol(argv[3], &end, 10);
    if (*end != '\0' || kills < 1 || kills > 1000000) return usage("KILLS must be a whole number from 1");
    unsigned long seed = std::random_device{}();
    if (argc == 5) {
        seed = std::strtoul(argv[4], &end, 10);
        if (*end != '\0') return usage("SEED must be a whole number");
    }
    if (::access(kelvo.c_str(), X_OK) != 0) return usage("KELVO is not an executable program");
    if (::access(script.c_str(), R_OK) != 0) return usage("SCRIPT cannot be read");

    std::string pattern = (fs::temp_directory_path() / "kelvo-kill-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return usage("cannot make a temporary folder");
    const std::string dataDir = pattern;
    const std::string file = sprig::SqliteSettings::filePathIn(dataDir);

    resetStore(file);
    std::string why;
    const std::string composed = composeScript(kelvo, dataDir, kelvo::test::readFile(script), why);
    if (composed.empty()) {
        std::fprintf(stderr, "store_kill_test: %s\n", why.c_str());
        return 1;
    }
    const std::string scriptFile = dataDir + "-run.script";
    std::ofstream(scriptFile) << composed;

    // Whole runs: that the script really makes every change it should, and how long it takes here (the fastest of
    // three; a run that later ends before its kill shortens it further).
    long long runTime = 0;
    int status = 0;
    Holdings h{};
    long long tail = 0;  // from the shop's last purchase seen in the store to the run's end
    for (int run = 0; run < 3; ++run) {
        resetStore(file);
        const auto started = Clock::now();
        const pid_t pid = startRun(kelvo, dataDir, scriptFile);
        std::optional<Clock::time_point> bought;
        while (::waitpid(pid, &status, WNOHANG) != pid) {
            if (!bought && storedInt(file, "levelId1001") >= 5) bought = Clock::now();
            const timespec pause{0, 300 * 1000};
            ::nanosleep(&pause, nullptr);
        }
        const auto ended = Clock::now();
        const long long took = std::chrono::duration_cast<std::chrono::microseconds>(ended - started).count();
        const long long after =
            bought ? std::chrono::duration_cast<std::chrono::microseconds>(ended - *bought).count() : took;
        runTime = run == 0 ? took : std::min<long long>(runTime, took);
        tail = run == 0 ? after : std::min<long long>(tail, after);
        const std::string said = openAsTheGame(file, h);
        if (run == 0) passScore = h.score1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !said.empty() || wholeChanges(h) != kFullRunChanges) {
            std::fprintf(stderr, "store_kill_test: the whole run did not make its %d changes (status %d, %s)\n%s",
                         kFullRunChanges, status, describe(h).c_str(), said.c_str());
            return 1;
        }
    }

    // The launch alone (a script that ends at once): most kills land after it, where the purchases are.
    const auto launchStarted = Clock::now();
    ::waitpid(startRun(kelvo, dataDir, "/dev/null"), &status, 0);
    const long long launch = std::min<long long>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - launchStarted).count(), runTime);
    std::mt19937_64 rng(seed);
    std::map<int, int> wholeAtKill;  // changes found whole after a kill -> how many kills
    long killed = 0;
    long finished = 0;
    for (long attempt = 0; killed < kills && attempt < 3 * kills; ++attempt) {
        resetStore(file);
        const pid_t pid = startRun(kelvo, dataDir, scriptFile);
        // A quarter of the kills anywhere, a quarter after the launch (the purchases). The other half aim at level
        // 1's play (the item spent, the level's end) and the boosters after it: they wait until the store shows the
        // shop's last purchase, so a loaded machine that slows the run does not move them off their moment.
        const bool aimAtLevel = attempt % 2 == 1;
        const long long from = attempt % 4 == 0 ? 0 : std::min(launch * 9 / 10, runTime);
        const long long delay = aimAtLevel ? std::uniform_int_distribution<long long>(0, tail)(rng)
                                           : std::uniform_int_distribution<long long>(from, runTime)(rng);
        const auto started = Clock::now();
        bool ended = false;
        if (aimAtLevel) {
            const auto giveUp = Clock::now() + std::chrono::microseconds(20 * runTime + 2000000);
            while (!ended && Clock::now() < giveUp && storedInt(file, "levelId1001") < 5) {
                const timespec pause{0, 300 * 1000};
                ::nanosleep(&pause, nullptr);
                ended = ::waitpid(pid, &status, WNOHANG) == pid;
            }
        }
        // Sleeps in short steps until the kill is due, so a run that ends early costs no idle time.
        const auto due = Clock::now() + std::chrono::microseconds(delay);
        while (!ended && Clock::now() < due) {
            const long long left = std::chrono::duration_cast<std::chrono::microseconds>(due - Clock::now()).count();
            const long long step = std::clamp<long long>(left, 0, 2000);
            const timespec pause{0, static_cast<long>(step) * 1000};
            ::nanosleep(&pause, nullptr);
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            ++killed;
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "store_kill_test: a run ended by itself with status %d (seed %lu)\n", status, seed);
            return 1;
        } else {
            ++finished;
            if (!aimAtLevel) {
                runTime = std::min<long long>(
                    runTime, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count());
            }
        }
        const std::string verdict = integrity(file);
        const std::string opened = openAsTheGame(file, h);
        const int whole = wholeChanges(h);
        if (verdict != "ok" || !opened.empty() || whole < 0 || fs::exists(file + ".broken")) {
            std::fprintf(stderr,
                         "store_kill_test: after a kill %lld us into the run (seed %lu): integrity %s; %s; %s\n%s"
                         "the store is kept in %s\n",
                         delay, seed, verdict.c_str(), describe(h).c_str(),
                         whole < 0 ? "NOT made of whole changes" : "whole changes", opened.c_str(), dataDir.c_str());
            return 1;
        }
        ++wholeAtKill[whole];
    }
    std::printf("store_kill_test: %ld kills (%ld runs ended before their kill), seed %lu, run %.3f s, launch %.3f s, "
                "from the shop's last purchase %.3f s\n",
                killed, finished, seed, static_cast<double>(runTime) / 1e6, static_cast<double>(launch) / 1e6,
                static_cast<double>(tail) / 1e6);
    std::printf("  integrity_check ok after every kill; every store opened; torn changes: 0\n");
    std::printf("  whole changes at the kill (of %d):", kFullRunChanges);
    for (const auto& [count, times] : wholeAtKill) std::printf(" %d:%d", count, times);
    std::printf("\n");
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    fs::remove(scriptFile, ec);
    if (killed < kills) {
        std::fprintf(stderr, "store_kill_test: only %ld of %ld runs were killed before they ended\n", killed, kills);
        return 1;
    }
    return 0;
}
