#include "progress/player_prefs.h"

namespace progress {

void firstRunInit(eng::Prefs& prefs) {
    if (prefs.getInt(kGameCount) == 0) {
        prefs.setInt(kTargetLevelNumber, 1);
        prefs.setInt(kTotalCoins, kFirstRunCoins);
        prefs.setInt(kMusic, 0);
        prefs.setInt(kSound, 0);
    }
    prefs.setInt(kGameCount, prefs.getInt(kGameCount) + 1);
}

}  // namespace progress
