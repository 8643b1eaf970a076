/*
 * Keeps each logged line in memory and, while echo is on, also writes it to standard error; one
 * mutex guards the lines and the echo flag.
 */
#include "engine/log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::string> lines;
    bool echo = true;
};

LogState& state() {
    // Built on first use, so logging works even during static initialisation.
    static LogState s;
    return s;
}

}  // namespace

void log(const std::string& line) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.push_back(line);
    if (s.echo) {
        // One write per line so lines from different threads never interleave.
        std::string out = line + "\n";
        std::fwrite(out.data(), 1, out.size(), stderr);
        std::fflush(stderr);
    }
}

std::vector<std::string> logLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The copy is made before the lock is released.
    return s.lines;
}

void clearLog() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.clear();
}

void setLogEcho(bool on) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = on;
}

}  // namespace eng
