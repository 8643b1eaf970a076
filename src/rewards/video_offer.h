// What the coins windows of the levels and of the menu share: the video offer's
// labels, the video button's network rule and the store link.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/world.h"

namespace level {

// The video button's caption "Watch AD" (font size 40) and the "video" row's
// offer "Watch video AD & get 50 Coins" at x 150, 600 wide, font size 50.
void layoutVideoOffer(eng::GameObject* shopwindow, eng::GameObject* videobutton);

// The device reports some network (carrier or local): a video can be shown.
bool networkReachable(eng::World& w);

// The store's details page of this application: the store's address,
// "/store/apps/details?id=" and the application identifier, last.
std::string storePageLink(eng::World& w);
// Opens that page.
void openStorePage(eng::World& w);

}  // namespace level
