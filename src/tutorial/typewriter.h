// The pirate's narration inside a level: eight sentences typed one character at
// a time into a speech cloud, each with the pointing hands at what it talks
// about, while the board ignores taps. Between sentences it holds while the pause,
// coins or challenge window is open. At its end the pirate, the cloud and the
// hands are hidden and the board plays.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace tutorial {

class Typewriter : public eng::Behaviour {
public:
    eng::ObjRef text;         // the cloud's label (a Text) showing the typed characters
    std::string DisplayText;  // the sentence being typed; the scene sets the first one
    eng::ObjRef hand1, hand2, hand3, hand4, hand5;
    eng::ObjRef cloud;  // the speech cloud, with an Image
    eng::ObjRef pirate;
    eng::ObjRef hands;  // hidden at the end along with the hands

    // Schedules the typing, starts the narration, then freezes the board.
    void onStart() override;
    // Shows one more character of DisplayText, until the whole of it shows.
    void AnimateText();
    // Unfreezes the board (unless an end window shows) and hides the hands, the
    // cloud and the pirate.
    void deactivateall();

    // The eight sentences, in the order they are typed.
    static const char* const kSentences[8];
    static constexpr float kTypingStep = 0.054f;  // seconds of game time per character

private:
    eng::Routine content();
    // Returns once no window holds the narration, looking again every frame.
    eng::Routine hold();
    eng::Routine tell(float shown, float gap);
    void hidecloud();
    void begin(const std::string& sentence);
    void showLabel(bool on);
    void showCloudImage(bool on);

    int i = 0;  // how many characters of DisplayText the next step shows
};

}  // namespace tutorial
