// The log: one line per call, no levels, to standard error. Tests and scripts
// read back what was written.
#pragma once

#include <string>
#include <vector>

namespace eng {

void log(const std::string& line);
// Every line written since the process began (or since clearLog).
const std::vector<std::string>& logLines();
void clearLog();
// Silences standard error (the lines are still recorded); for noisy tests.
void setLogEcho(bool on);

}  // namespace eng
