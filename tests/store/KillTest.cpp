// Kills `kelvo script` at random moments while it buys through the real dialogs, and checks the store after each
// kill: it opens, passes SQLite's integrity check, and holds coins and goods of a whole number of purchases.
//
// Usage: store_kill_test KELVO SCRIPT KILLS [SEED]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "sprig/Log.h"
#include "sprig/SqliteSettings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kWallClock = "2026-03-05T10:00:00";
constexpr int kToday = 20260305;
constexpr int kStartCoins = 100000;
// What the script buys when it runs to its end: a lives refill, two items in the level, three in the shop and a
// booster in the pre-level dialog (140 + 20 coins); closing the failed level takes one of the 5 lives.
constexpr int kFullRunPurchases = 7;

struct Holdings {
    int coins, lives, moves, brushes, scissors, lineBoosters, bombBoosters;
};

// Every run starts from the same store: plenty of coins, no lives, no items, today's gift and reward taken.
void resetStore(const std::string& file) {
    sprig::SettingsChange start;
    start.setInt("actorCoinNum", kStartCoins).setInt("actorCurrentSMNum", 0).setInt("curLevel", 1);
    for (int id : {1001, 1002, 1003, 1005, 1006}) start.setInt("levelId" + std::to_string(id), 0);
    start.setInt("giveSomethingEveryDay", kToday).setBool("RewardInCurrentDay", true);
    start.setInt("LastPlayDay", kToday).setInt("ContinuousPlayDays", 1).setBool("isShowInterstitial_next", false);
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

// Opens the store as the game does; empty when it opened cleanly, else its log.
std::string openAsTheGame(const std::string& file, Holdings& h) {
    sprig::setLogCapture(true);
    sprig::takeLogLines();
    auto store = sprig::SqliteSettings::open(file);
    std::string said;
    for (const std::string& line : sprig::takeLogLines()) said += line + "\n";
    if (!store->isPersistent() && said.empty()) said = "not persistent";
    h = {store->getInt("actorCoinNum", 0), store->getInt("actorCurrentSMNum", 5), store->getInt("levelId1001", 0),
         store->getInt("levelId1002", 0),  store->getInt("levelId1003", 0),       store->getInt("levelId1005", 0),
         store->getInt("levelId1006", 0)};
    return said;
}

// The number of whole purchases the holdings are made of, or -1 when they are not made of whole purchases.
int wholePurchases(const Holdings& h) {
    if (h.lives != 0 && h.lives != 4 && h.lives != 5) return -1;  // refilled (5), and a life taken after (4)
    if (h.moves % 4 != 0 || h.scissors % 4 != 0) return -1;       // these come four at a time
    const int refills = h.lives > 0 ? 1 : 0;
    const int spent =
        20 * refills + 5 * h.moves + 20 * h.brushes + 10 * h.scissors + 20 * h.lineBoosters + 20 * h.bombBoosters;
    if (h.coins != kStartCoins - spent) return -1;
    return refills + h.moves / 4 + h.brushes + h.scissors / 4 + h.lineBoosters + h.bombBoosters;
}

std::string describe(const Holdings& h) {
    char text[200];
    std::snprintf(text, sizeof text, "coins %d, lives %d, 1001 %d, 1002 %d, 1003 %d, 1005 %d, 1006 %d", h.coins,
                  h.lives, h.moves, h.brushes, h.scissors, h.lineBoosters, h.bombBoosters);
    return text;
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

    // One whole run: how long the script takes here, and that it really buys everything it should.
    resetStore(file);
    const auto started = Clock::now();
    int status = 0;
    ::waitpid(startRun(kelvo, dataDir, script), &status, 0);
    const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
    Holdings h{};
    const std::string said = openAsTheGame(file, h);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !said.empty() || wholePurchases(h) != kFullRunPurchases) {
        std::fprintf(stderr, "store_kill_test: the whole run did not make its %d purchases (status %d, %s)\n%s",
                     kFullRunPurchases, status, describe(h).c_str(), said.c_str());
        return 1;
    }

    // The launch alone (a script that ends at once): most kills land after it, where the purchases are.
    const auto launchStarted = Clock::now();
    ::waitpid(startRun(kelvo, dataDir, "/dev/null"), &status, 0);
    const long long launch = std::min<long long>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - launchStarted).count(), runTime.count());

    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<long long> anyTime(0, runTime.count());
    std::uniform_int_distribution<long long> afterLaunch(launch * 9 / 10, runTime.count());
    std::map<int, int> wholeAtKill;  // purchases found whole after a kill -> how many kills
    long killed = 0;
    long finished = 0;
    for (long attempt = 0; killed < kills && attempt < 3 * kills; ++attempt) {
        resetStore(file);
        const pid_t pid = startRun(kelvo, dataDir, script);
        const long long delay = attempt % 4 == 0 ? anyTime(rng) : afterLaunch(rng);
        // Sleeps in short steps until the kill is due, so a run that ends early costs no idle time.
        const auto due = Clock::now() + std::chrono::microseconds(delay);
        bool ended = false;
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
        } else {
            ++finished;
        }
        const std::string verdict = integrity(file);
        const std::string opened = openAsTheGame(file, h);
        const int whole = wholePurchases(h);
        if (verdict != "ok" || !opened.empty() || whole < 0 || fs::exists(file + ".broken")) {
            std::fprintf(stderr,
                         "store_kill_test: after a kill %lld us into the run (seed %lu): integrity %s; %s; %s\n%s"
                         "the store is kept in %s\n",
                         delay, seed, verdict.c_str(), describe(h).c_str(),
                         whole < 0 ? "NOT a whole number of purchases" : "whole purchases", opened.c_str(),
                         dataDir.c_str());
            return 1;
        }
        ++wholeAtKill[whole];
    }
    std::printf("store_kill_test: %ld kills (%ld runs ended before their kill), seed %lu, run %.3f s, launch %.3f s\n",
                killed, finished, seed, static_cast<double>(runTime.count()) / 1e6, static_cast<double>(launch) / 1e6);
    std::printf("  integrity_check ok after every kill; every store opened; torn purchases: 0\n");
    std::printf("  purchases whole at the kill:");
    for (const auto& [count, times] : wholeAtKill) std::printf(" %d:%d", count, times);
    std::printf("\n");
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    if (killed < kills) {
        std::fprintf(stderr, "store_kill_test: only %ld of %ld runs were killed before they ended\n", killed, kills);
        return 1;
    }
    return 0;
}
