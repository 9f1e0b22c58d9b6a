// A running `kelvo script` child: commands go to its standard input, answers come back line by line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvo::reliability {

class KelvoProcess {
public:
    // Starts `program script [args...] -` with standard error written to `errorFile`.
    KelvoProcess(const std::string& program, const std::vector<std::string>& args, const std::string& errorFile);
    ~KelvoProcess();
    KelvoProcess(const KelvoProcess&) = delete;
    KelvoProcess& operator=(const KelvoProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Sends one command line; false once the child has stopped reading.
    bool send(const std::string& line);
    // The next answer line, or none when the child ended or sent nothing for `timeoutSeconds` of wall time
    // (a watchdog against a hung program, not a measure of the game).
    std::optional<std::string> readLine(double timeoutSeconds);
    // Closes the input, waits for the end (killing the child after `timeoutSeconds`) and gives the exit status
    // (128 + signal when it was killed); `peakKilobytes` is the child's largest resident size.
    int finish(double timeoutSeconds, long* peakKilobytes = nullptr);

private:
    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool finished_ = false;
};

// The whole of a file, or empty when it cannot be read.
std::string readWholeFile(const std::string& path);

}  // namespace kelvo::reliability
