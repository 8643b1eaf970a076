// The log: one line per call, no levels, to standard error. Tests and scripts
// read back what was written.
#pragma once

#include <string>
#include <vector>

namespace eng {

void log(const std::string& line);
// A copy of every line written since the process began (or since clearLog), taken
// under the log's lock: file writers may log from their threads meanwhile.
std::vector<std::string> logLines();
void clearLog();
// Silences standard error (the lines are still recorded); for noisy tests.
void setLogEcho(bool on);

}  // namespace eng
