// The day's boards over a range of dates, checked by the level rules.
#pragma once

#include <ostream>
#include <string>

namespace levelcheck {

// Prints the table date | weekday | like level | operators | lines | target |
// solutions | status for every date from..to and names each failure on `err`.
// Returns the exit status: 0 when every board passes, 1 when one fails, 2 for
// dates that do not read (or to before from).
int checkDailyRange(const std::string& from, const std::string& to, std::ostream& out, std::ostream& err);

}  // namespace levelcheck
