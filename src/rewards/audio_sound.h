// A level's music and sound buttons on "Main Camera": applies the stored choices
// when the level starts (the level music on the camera's own audio source) and
// switches them, each button's picture showing the choice.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/object.h"
#include "progress/audio_choice.h"

namespace menus {

class audio_sound : public eng::Behaviour {
public:
    eng::ObjRef musicbutton;  // its Image shows the music choice
    std::string musiconbutton;
    std::string musicoffbutton;
    eng::ObjRef soundbutton;  // its Image shows the sound choice
    std::string soundonbutton;
    std::string soundoffbutton;
    eng::CompRef<eng::AudioSource> musicsource;  // the level music, on "Main Camera"

    void onStart() override;
    void togglemusic();
    void togglesound();

private:
    void applyMusic(progress::AudioChoice c);
};

}  // namespace menus
