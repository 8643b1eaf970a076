// The level's picture for sharing: the first frame a level renders is kept as an
// RGBA PNG in the data folder ("/ScreenShot.png"), and the challenge window's two
// buttons send it, with a message and the store link, through the share sheet.
#pragma once

#include <functional>
#include <string>

#include "engine/behaviour.h"
#include "engine/file_writer.h"

namespace tutorial {

class screenshot : public eng::Behaviour {
public:
    // The next frame is captured at the screen's size.
    void onStart() override;
    // Captures the rendered frame when one is pending; the file is written on a
    // short-lived worker, so the frame never waits for the disk.
    void onAfterRender() override;
    // The next rendered frame is captured, passedWidth x passedHeight pixels from
    // the frame's lower-left corner (where the engine's frame capture counts from).
    void TakeScreenShot(int passedWidth, int passedHeight);
    void Challengefriends();
    void helpfromfriends();

    // A share of the scene's own in place of the picture and the two messages
    // (a day's puzzle shares words alone, which give nothing of the board away):
    // when owntext is set both buttons send ownsubject and the text it makes at
    // that moment, which ends with the store link.
    std::string ownsubject;
    std::function<std::string()> owntext;

    static constexpr const char* kFileName = "/ScreenShot.png";
    static constexpr const char* kChallengeSubject = "I CHALLENGE you to solve this puzzle!!!!";
    static constexpr const char* kChallengeText =
        "CHALLENGE FOR U!!! Find the right operators to get the number on the treasure chest \n Download "
        "Now: ";
    static constexpr const char* kHelpSubject = "Please HELP me solve this puzzle!!!!";
    static constexpr const char* kHelpText =
        "HELP ME!!! Find the right operators to get the number on the treasure chest \n Download Now: ";
    // How long a share waits for a capture that is still being written (real time).
    static constexpr float kWriteWait = 2.0f;

private:
    eng::Routine share();
    eng::Routine helpshare();
    eng::Routine send(std::string subject, std::string text);
    void requestCapture(int w, int h);

    bool takeScreenShotOnNextFrame = false;
    int width = 0;
    int height = 0;
    std::string path;           // the data folder; empty until the first capture
    eng::FileWrite lastWrite_;  // the latest capture's write
};

}  // namespace tutorial
