// A test world whose services hold the hand-driven ad SDK, with the log cleared and
// not echoed, and the shortcuts both the level and the menu tests use.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/services.h"
#include "support/fake_ads.h"
#include "support/test_world.h"

namespace test {

class AdsWorldTest : public ::testing::Test {
protected:
    // Declared first so that it outlives the world (a controller may hold its ads).
    platform::FakeAdSdk ads;
    TestWorld tw;

    AdsWorldTest() {
        eng::Services s = tw.devices.services();
        s.ads = &ads;
        tw->setServices(s);
        eng::setLogEcho(false);
        eng::clearLog();
    }

    // Enough frames for a window's pop to end.
    void settle() { tw.frames(30); }
    int adsCreated() const { return static_cast<int>(ads.createdUnits().size()); }
    static int logCount(const std::string& line) {
        int n = 0;
        for (auto& l : eng::logLines()) n += l == line;
        return n;
    }

    // Networks in an order that goes away and back twice, with whether a video
    // button must be usable on each.
    struct NetworkCase {
        eng::Reachability network;
        bool usable;
    };
    static constexpr NetworkCase kNetworkSwings[] = {{eng::Reachability::NotReachable, false},
                                                     {eng::Reachability::ViaCarrierDataNetwork, true},
                                                     {eng::Reachability::NotReachable, false},
                                                     {eng::Reachability::ViaLocalAreaNetwork, true}};
};

}  // namespace test
