// The level designer behind assets/levels.json: proposes random candidates along
// the difficulty ramp and keeps the first that passes every checker rule and the
// designer's taste rules (docs/levels.md).
#pragma once

#include <ostream>

namespace levelcheck {

// Writes a complete levels file for 80 levels; the same seed gives the same file.
// Returns false when some level found no candidate.
bool designLevels(unsigned seed, std::ostream& out);

}  // namespace levelcheck
