// What a scene's controller knows of the coins its balance already holds, asked
// by a coin float before it credits its amount. The controller on "Main Camera"
// answers it (the level's: its victory window's coins were paid as it opened), so
// the coin needs nothing of the level.
#pragma once

#include "engine/object.h"

namespace level {

class CoinCreditKeeper {
public:
    virtual ~CoinCreditKeeper() = default;
    // Whether coin's flight shows coins the balance holds already.
    virtual bool holdsCoinsOf(const eng::GameObject& coin) const = 0;
};

}  // namespace level
