// The coins window's labels and the three buttons of a level that are only usable
// sometimes: "next" on the last level, the video button without a network, and
// the hint button once every hint is shown. Sits on "Main Camera".
#pragma once

#include "engine/behaviour.h"
#include "engine/object.h"

namespace level {

class button_interface : public eng::Behaviour {
public:
    eng::ObjRef videobutton;      // designer: plays a video; has a child "text"
    eng::ObjRef tipbutton;        // designer: the hint button
    eng::ObjRef nextlevelbutton;  // the victory window's "next", found at start
    eng::ObjRef shopwindow;       // "Canvas/shopwindow", found at start

    void onStart() override;
    void onFrame() override;
};

}  // namespace level
