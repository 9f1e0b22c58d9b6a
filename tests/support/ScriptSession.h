// The tests' one interactive run of the real program: `kelvo script` reading commands line by line from a pipe,
// for bots that read each answer before they choose the next command.
#pragma once

#include "Script.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvo::test {

struct SessionOptions : ScriptOptions {
    std::vector<std::string> environment;  // changes to the run's environment: "NAME=value" sets, "-NAME" removes
    std::string program;                   // the program to start (the one under test when empty)
};

// How a session ended.
struct SessionEnd {
    int status = -1;         // exit status; 128 + the signal when a signal ended it; -1 when it never ran
    long peakKilobytes = 0;  // the child's largest resident size
    std::string err;         // its standard error: the log lines and any sanitizer report
};

class ScriptSession {
public:
    // Starts `PROGRAM script [options] -`; standard error goes to a file read back at the end. A fresh data folder,
    // removed with the session, when the options name none.
    explicit ScriptSession(const SessionOptions& options = {});
    ~ScriptSession();
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    bool started() const { return pid_ > 0; }
    // Why the program could not be started ("" once it has).
    const std::string& startError() const { return startError_; }
    // Sends one command line; false once the child has stopped reading.
    bool send(const std::string& line);
    // The next answer line, or none when the child ended or wrote nothing for `timeoutSeconds` of wall time (a
    // watchdog against a hung program, not a measure of the game).
    std::optional<std::string> readLine(double timeoutSeconds = kWatchdogSeconds);
    // Sends "dump" and reads its answer line; none when the program ended, hung or answered with an empty line.
    std::optional<std::string> dumpLine(double timeoutSeconds = kWatchdogSeconds);
    // The same answer parsed; none as above or when the line is not JSON.
    std::optional<Json> dump(double timeoutSeconds = kWatchdogSeconds);
    // Closes the input, waits for the end (killing the child after `timeoutSeconds`) and tells how it went. Later
    // calls give the same end.
    const SessionEnd& finish(double timeoutSeconds = 30);
    const std::string& dataDir() const { return dataDir_; }

    // A frame under the sanitizers is slow, but no command takes two minutes.
    static constexpr double kWatchdogSeconds = 120;

private:
    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::string work_;
    std::string dataDir_;
    std::string startError_;
    bool finished_ = false;
    SessionEnd end_;
};

}  // namespace kelvo::test
