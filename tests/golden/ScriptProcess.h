// ScriptProcess: a child `kelvo script` fed commands on one pipe and answering on another, for bots that read
// each dump before they choose what to do.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvo::golden {

// Runs a child program with its standard input and output on two pipes, and wraps the parent's
// ends as stdio streams. `start` must have returned true before `send` or `dump` is called, since
// both use the streams unchecked. Commands gather in the output buffer until `dump` flushes them
// and waits for one line. The destructor ends the child and reaps it.
class ScriptProcess {
public:
    bool start(const std::string& binary, const std::vector<std::string>& args)
    {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            return false;
        }
        _pid = ::fork();
        if (_pid < 0) {
            return false;
        }
        if (_pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            // The child's error output is dropped. It then closes the parent's pipe ends, because
            // holding its own write end of `in` would keep it from ever seeing end of input.
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(binary.c_str()));
            for (const std::string& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            // `execv` finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        _to = ::fdopen(in[1], "w");
        _from = ::fdopen(out[0], "r");
        return _to != nullptr && _from != nullptr;
    }

    ~ScriptProcess()
    {
        // Closing the stream flushes "quit" and ends the child's input; this must come before
        // `waitpid`, which would otherwise wait for a child still waiting for commands.
        if (_to != nullptr) {
            std::fputs("quit\n", _to);
            std::fclose(_to);
        }
        if (_from != nullptr) {
            std::fclose(_from);
        }
        if (_pid > 0) {
            int status = 0;
            ::waitpid(_pid, &status, 0);
        }
    }

    void send(const std::string& line)
    {
        std::fputs(line.c_str(), _to);
        std::fputc('\n', _to);
    }

    // Sends "dump" and reads its answer line; none when the program has ended.
    std::optional<std::string> dump()
    {
        send("dump");
        // Without the flush the child could wait for the command while this side waits for the
        // answer.
        std::fflush(_to);
        std::string line;
        for (int c = std::fgetc(_from); c != EOF && c != '\n'; c = std::fgetc(_from)) {
            line.push_back(static_cast<char>(c));
        }
        if (line.empty()) {
            return std::nullopt;
        }
        return line;
    }

private:
    pid_t _pid = -1;
    FILE* _to = nullptr;
    FILE* _from = nullptr;
};

} // namespace kelvo::golden
