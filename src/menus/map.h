// The level map's controller, on the "Map" scene's "Main Camera": shows the coin
// balance, scrolls the map so that the current level's button is in view, and
// goes back to the menu on the back key.
#pragma once

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/object.h"

namespace menus {

class map : public eng::Behaviour {
public:
    eng::CompRef<eng::Text> cointext;               // the coin balance
    eng::CompRef<eng::ScrollView> scrollRect;       // holds the level buttons; scrolls vertically
    eng::CompRef<eng::RectTransform> contentPanel;  // the scroll view's content
    eng::ObjRef levels;                             // the buttons "1".."N", in order, are its direct children

    void onCreate() override;
    void onStart() override;
    void onFrame() override;  // the back key
    void onAppPause(bool paused) override;

    void loadmainmenu();
    void clicksound();
    void rateus();
    void facebook();
    // Moves the content vertically, at once, so that the target stands where the
    // content's anchor point is in the scroll view (its centre on the map), or as
    // near there as the content's ends allow: the content always covers the view.
    void SnapTo(eng::RectTransform* target);

private:
    eng::ObjRef target;  // the current level's button, found when created
    eng::Vec2 localvar;  // the offset of the last snap
    int levelnumber = 0;
};

}  // namespace menus
