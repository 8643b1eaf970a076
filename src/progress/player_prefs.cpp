#include "progress/player_prefs.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/log.h"

namespace progress {
namespace {

// The stored value of `key` held to lo..hi, logged once when it had to move.
int readClamped(const eng::Prefs& prefs, const char* key, int lo, int hi, int belowLo) {
    const int32_t stored = prefs.getInt(key);
    const int value = stored < lo ? belowLo : std::min<int>(stored, hi);
    if (value != stored && prefs.firstNotice(key))
        eng::log(std::string("prefs: \"") + key + "\" holds " + std::to_string(stored) + ", read as " +
                 std::to_string(value));
    return value;
}

constexpr int kMaxInt = std::numeric_limits<int32_t>::max();

}  // namespace

int32_t saturatingAdd(int32_t a, int64_t b) {
    // b is clamped first so that the sum itself cannot overflow 64 bits.
    const int64_t lo = std::numeric_limits<int32_t>::min(), hi = kMaxInt;
    const int64_t sum = a + std::clamp(b, lo - hi, hi - lo);
    return static_cast<int32_t>(std::clamp(sum, lo, hi));
}

int currentLevel(const eng::Prefs& prefs) { return readClamped(prefs, kTargetLevelNumber, 1, kLastLevel, 1); }

int totalCoins(const eng::Prefs& prefs) { return readClamped(prefs, kTotalCoins, 0, kMaxInt, 0); }

int gameCount(const eng::Prefs& prefs) {
    const bool started = prefs.getInt(kTargetLevelNumber) != 0;
    return readClamped(prefs, kGameCount, 0, kMaxInt, started ? 1 : 0);
}

void addCoins(eng::Prefs& prefs, int64_t delta) {
    // One turn of the store, so a coin another copy adds meanwhile is kept.
    prefs.modifyInt(kTotalCoins, [delta](int32_t stored) {
        return std::max(saturatingAdd(std::max(stored, 0), delta), 0);
    });
}

void firstRunInit(eng::Prefs& prefs) {
    // Read once: the defaults below would change how a count below 0 reads.
    const int count = gameCount(prefs);
    if (count == 0) {
        prefs.setInt(kTargetLevelNumber, 1);
        prefs.setInt(kTotalCoins, kFirstRunCoins);
        prefs.setInt(kMusic, 0);
        prefs.setInt(kSound, 0);
    }
    // The count goes up in one turn of the store, from what is stored then: two
    // copies starting their menus at once both count.
    // (A count below 0 reads as `count` did, before the defaults above.)
    prefs.modifyInt(kGameCount, [count](int32_t stored) { return saturatingAdd(stored < 0 ? count : stored, 1); });
}

}  // namespace progress
