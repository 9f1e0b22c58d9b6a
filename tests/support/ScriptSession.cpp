// Starts `kelvo script` with posix_spawn (no shell) on two pipes, reads its answers under a watchdog, and collects
// its status, standard error and peak memory.
#include "ScriptSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace kelvo::test {

namespace fs = std::filesystem;

namespace {

// Marks the descriptor as closed with -1, so closing twice does no harm. The other methods test
// in_ and out_ for this value to learn whether that end is still open.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

// Leaves pid_ at -1 and fills startError_ when a step fails, instead of throwing. Callers should
// check started() first; on a session that never started, send returns false and readLine gives
// none.
ScriptSession::ScriptSession(const SessionOptions& options) : work_(freshDir("session")) {
    dataDir_ = options.dataDir.empty() ? (fs::path(work_) / "data").string() : options.dataDir;
    std::vector<std::string> words{options.program.empty() ? kelvoProgram() : options.program};
    const std::vector<std::string> args = scriptArguments(options, dataDir_);
    words.insert(words.end(), args.begin(), args.end());
    // The dash stands where runScript puts the script's path.
    words.push_back("-");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> envWords = childEnvironment(options.environment);
    std::vector<char*> envp;
    for (std::string& e : envWords) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Close-on-exec on every pipe end: the child keeps only the two it gets as its standard input and output, so
    // another session's child never holds this one's input open.
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0) {
        startError_ = std::string("cannot make a pipe: ") + std::strerror(errno);
        return;
    }
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        startError_ = std::string("cannot make a pipe: ") + std::strerror(errno);
        ::close(toChild[0]);
        ::close(toChild[1]);
        return;
    }
    const std::string errFile = (fs::path(work_) / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not inherit close-on-exec, so they survive into the program while
    // the original pipe ends close.
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    // The child's two pipe ends are closed next in the parent, whether or not the start worked. If
    // the parent kept the write end of fromChild, reading would never reach the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (spawned != 0) {
        startError_ = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return;
    }
    pid_ = pid;
    in_ = toChild[1];
    out_ = fromChild[0];
    // A child that dies must not take the test with it through SIGPIPE on the next command.
    ::signal(SIGPIPE, SIG_IGN);
}

// The child has to be gone before its work folder is removed, and finish also reads the error file
// from there. After an earlier finish the call returns at once.
ScriptSession::~ScriptSession() {
    finish(10);
    std::error_code ec;
    fs::remove_all(work_, ec);
}

// The newline ends the command, so the line should not bring its own. A pipe may accept part of
// the text, hence the loop. With SIGPIPE ignored, a child that has gone shows up as a failed write
// and gives false.
bool ScriptSession::send(const std::string& line) {
    if (in_ < 0) return false;
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Output arrives in chunks that need not match lines. After reading "a\nb\nc" this returns "a",
// the next call takes "b" from buffer_ without reading, and "c" waits for its newline or the end
// of output.
std::optional<std::string> ScriptSession::readLine(double timeoutSeconds) {
    // One deadline covers the whole call, so a child that trickles out part of a line cannot
    // extend it. Text read before a timeout stays in buffer_ for the next call.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        if (const std::size_t nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        if (out_ < 0) return std::nullopt;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        // Going round again works out the remaining time anew, so interruptions do not lengthen
        // the wait.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char chunk[65536];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The end of the output: a last line without its newline still counts.
            closeFd(out_);
            if (!buffer_.empty()) {
                std::string line = std::move(buffer_);
                // A moved-from string has no specified content, so it is emptied explicitly.
                buffer_.clear();
                return line;
            }
            // Nothing is buffered and out_ is now -1, so the next round returns none.
            continue;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

// Takes the next line, whatever it is, as the answer. Answers to earlier commands must be read
// first, or one of them is returned in place of the dump.
std::optional<std::string> ScriptSession::dumpLine(double timeoutSeconds) {
    if (!send("dump")) return std::nullopt;
    std::optional<std::string> line = readLine(timeoutSeconds);
    if (!line || line->empty()) return std::nullopt;
    return line;
}

std::optional<Json> ScriptSession::dump(double timeoutSeconds) {
    const std::optional<std::string> line = dumpLine(timeoutSeconds);
    if (!line) return std::nullopt;
    Json j = Json::parse(*line, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// Closing the input tells the child that no more commands come. Output not yet read is then thrown
// away, so read the wanted answers before calling this. A session that never started gives the
// default end with status -1.
const SessionEnd& ScriptSession::finish(double timeoutSeconds) {
    if (pid_ <= 0 || finished_) return end_;
    finished_ = true;
    closeFd(in_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int raw = 0;
    rusage usage{};
    bool killed = false;
    while (true) {
        // Keep the child's output flowing so that it cannot block on a full pipe while it ends.
        if (out_ >= 0) {
            char chunk[65536];
            pollfd p{out_, POLLIN, 0};
            // The 20 ms poll also paces the loop while output is open; after that the sleep at the
            // bottom does.
            if (::poll(&p, 1, 20) > 0 && ::read(out_, chunk, sizeof chunk) <= 0) closeFd(out_);
        }
        // WNOHANG returns at once while the child runs, so the loop can go on draining output and
        // watching the deadline. wait4 is used because it also reports the resources of this one
        // child.
        const pid_t done = ::wait4(pid_, &raw, WNOHANG, &usage);
        if (done == pid_) break;
        // With nothing to wait for, the end keeps its default status of -1.
        if (done < 0 && errno != EINTR) {
            closeFd(out_);
            return end_;
        }
        // The loop goes on after the kill, because the child must still be reaped. Its status then
        // normally comes out as 128 + 9 = 137.
        if (!killed && std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            killed = true;
        }
        if (out_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    closeFd(out_);
    // Linux gives ru_maxrss in kilobytes, so no conversion is needed.
    end_.peakKilobytes = usage.ru_maxrss;
    end_.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    end_.err = readFile((fs::path(work_) / "err").string());
    return end_;
}

}  // namespace kelvo::test
