// Kills `kelvo script` at random moments while it launches (streak, daily gift, daily reward) and buys through the
// real dialogs, and checks the store after each kill: it opens, passes SQLite's integrity check, and holds coins
// and goods made of whole changes only.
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
constexpr int kYesterday = 20260304;
constexpr int kStartCoins = 100000;
// What a whole run changes: the launch moves the streak to day 2 and gives the daily gift (42 coins, one each of
// 1001, 1002, 1003), the reward dialog pays 100 coins; then the script buys a lives refill, three items in the shop
// and the two boosters in the pre-level dialog (140 coins); closing the failed level takes a life.
constexpr int kFullRunChanges = 9;

struct Holdings {
    int coins, lives, moves, brushes, scissors, lineBoosters, bombBoosters;
    int giftDay, lastPlayDay, streak;
    bool rewardTaken;
};

// Every run starts from the same store: plenty of coins, no lives, no items, last played yesterday.
void resetStore(const std::string& file) {
    sprig::SettingsChange start;
    start.setInt("actorCoinNum", kStartCoins).setInt("actorCurrentSMNum", 0).setInt("curLevel", 1);
    for (int id : {1001, 1002, 1003, 1005, 1006}) start.setInt("levelId" + std::to_string(id), 0);
    start.setInt("giveSomethingEveryDay", kYesterday).setBool("RewardInCurrentDay", true);
    start.setInt("LastPlayDay", kYesterday).setInt("ContinuousPlayDays", 1).setBool("isShowInterstitial_next", false);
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
         store->getBool("RewardInCurrentDay", false)};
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
    const int moves = h.moves - gift;
    const int brushes = h.brushes - gift;
    const int scissors = h.scissors - gift;
    if (moves < 0 || brushes < 0 || scissors < 0) return -1;
    if (h.lives != 0 && h.lives != 4 && h.lives != 5) return -1;  // refilled (5), and a life taken after (4)
    if (moves % 4 != 0 || scissors % 4 != 0) return -1;           // bought four at a time
    const int refills = h.lives > 0 ? 1 : 0;
    const int spent =
        20 * refills + 5 * moves + 20 * brushes + 10 * scissors + 20 * h.lineBoosters + 20 * h.bombBoosters;
    if (h.coins != kStartCoins + 42 * gift + (rewardPaid ? 100 : 0) - spent) return -1;
    return (streakMoved || rewardPaid ? 1 : 0) + gift + (rewardPaid ? 1 : 0) + refills + moves / 4 + brushes +
           scissors / 4 + h.lineBoosters + h.bombBoosters;
}

std::string describe(const Holdings& h) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "coins %d, lives %d, 1001 %d, 1002 %d, 1003 %d, 1005 %d, 1006 %d, gift day %d, last play day %d, "
                  "streak %d, reward taken %d",
                  h.coins, h.lives, h.moves, h.brushes, h.scissors, h.lineBoosters, h.bombBoosters, h.giftDay,
                  h.lastPlayDay, h.streak, h.rewardTaken ? 1 : 0);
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

    // Whole runs: that the script really makes every change it should, and how long it takes here (the fastest of
    // three; a run that later ends before its kill shortens it further).
    long long runTime = 0;
    int status = 0;
    Holdings h{};
    for (int run = 0; run < 3; ++run) {
        resetStore(file);
        const auto started = Clock::now();
        ::waitpid(startRun(kelvo, dataDir, script), &status, 0);
        const long long took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count();
        runTime = run == 0 ? took : std::min<long long>(runTime, took);
        const std::string said = openAsTheGame(file, h);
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
        const pid_t pid = startRun(kelvo, dataDir, script);
        const long long from = attempt % 4 == 0 ? 0 : std::min(launch * 9 / 10, runTime);
        const long long delay = std::uniform_int_distribution<long long>(from, runTime)(rng);
        const auto started = Clock::now();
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
            runTime = std::min<long long>(
                runTime, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count());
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
    std::printf("store_kill_test: %ld kills (%ld runs ended before their kill), seed %lu, run %.3f s, launch %.3f s\n",
                killed, finished, seed, static_cast<double>(runTime) / 1e6, static_cast<double>(launch) / 1e6);
    std::printf("  integrity_check ok after every kill; every store opened; torn changes: 0\n");
    std::printf("  whole changes at the kill (of %d):", kFullRunChanges);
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
