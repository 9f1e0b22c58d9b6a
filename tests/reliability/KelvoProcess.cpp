// Starts `kelvo script` with pipes, reads its answers with a watchdog, and collects its status and peak memory.
#include "KelvoProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace kelvo::reliability {

// Runs a child program over two pipes, one feeding its standard input and one bringing back its
// standard output. The constructor forks and stores the parent's pipe ends only once the fork has
// worked, so a failed start leaves the members at their defaults and started() false. send() and
// readLine() then trade lines, with bytes past the current line kept in buffer_ for the next call.
// finish() closes the input, drains the output and reaps the child; the destructor calls it too,
// so a child nobody finished still gets ended.
KelvoProcess::KelvoProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& errorFile) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0) return;
    if (pipe(fromChild) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    std::vector<std::string> argv{program, "script"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("-");
    std::vector<char*> cargv;
    // These pointers lead into argv's own strings, so argv must be complete by now; a later
    // push_back could move them.
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        // The copies on 0 to 2 stay open. If the child kept toChild[1], it would hold its own
        // input open and never see its end.
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1], err}) {
            if (fd > 2) close(fd);
        }
        execv(program.c_str(), cargv.data());
        // Reached only when execv failed; _exit skips the exit handlers and stdio buffers copied
        // from the parent, and finish() then gives 127.
        _exit(127);
    }
    // While the parent held fromChild[1], readLine() could never see the end of the child's
    // output.
    close(toChild[0]);
    close(fromChild[1]);
    if (pid < 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return;
    }
    pid_ = pid;
    in_ = toChild[1];
    out_ = fromChild[0];
    // A child that dies must not take the driver with it through SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
}

KelvoProcess::~KelvoProcess() { finish(10); }

bool KelvoProcess::send(const std::string& line) {
    if (in_ < 0) return false;
    const std::string text = line + "\n";
    std::size_t done = 0;
    // A pipe may take only part of the text, so the rest is written from where the last write
    // stopped.
    while (done < text.size()) {
        const ssize_t n = write(in_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> KelvoProcess::readLine(double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        // The buffer is searched before the clock or the pipe: after a chunk "a\nb\n" this call
        // gives "a" and the next gives "b" without polling, even if the child has ended.
        if (const std::size_t nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        if (out_ < 0) return std::nullopt;
        // The deadline is fixed at entry, so a chunk without a newline does not extend the wait.
        // Less than a whole millisecond left rounds to 0 and counts as time up.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char chunk[65536];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(out_);
            out_ = -1;
            continue;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

int KelvoProcess::finish(double timeoutSeconds, long* peakKilobytes) {
    // A second call stops here, so the destructor never waits for, or signals, a process id that
    // was already reaped.
    if (pid_ <= 0 || finished_) return -1;
    finished_ = true;
    if (in_ >= 0) close(in_);
    in_ = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    rusage usage{};
    bool killed = false;
    while (true) {
        // Keep the child's output flowing so that it cannot block on a full pipe while it ends.
        if (out_ >= 0) {
            char chunk[65536];
            pollfd p{out_, POLLIN, 0};
            // The bytes are thrown away. The 20 ms poll also paces the loop while the pipe is
            // open; the sleep below takes over once it is closed.
            if (poll(&p, 1, 20) > 0 && read(out_, chunk, sizeof chunk) <= 0) {
                close(out_);
                out_ = -1;
            }
        }
        const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
        if (done == pid_) break;
        if (done < 0 && errno != EINTR) return -1;
        if (!killed && std::chrono::steady_clock::now() > deadline) {
            // Sent once; the loop goes on until wait4 has reaped the child, whose result is then
            // 128 + 9 = 137.
            kill(pid_, SIGKILL);
            killed = true;
        }
        if (out_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (out_ >= 0) close(out_);
    out_ = -1;
    if (peakKilobytes) *peakKilobytes = usage.ru_maxrss;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace kelvo::reliability
