#include "tutorial/screenshot.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/world.h"
#include "rewards/video_offer.h"

namespace tutorial {

void screenshot::onStart() { requestCapture(world().screenWidth(), world().screenHeight()); }

void screenshot::TakeScreenShot(int passedWidth, int passedHeight) {
    requestCapture(passedWidth, passedHeight);
}

void screenshot::requestCapture(int w, int h) {
    width = w;
    height = h;
    takeScreenShotOnNextFrame = true;
    world().services().capture->readRequested = true;
}

void screenshot::onAfterRender() {
    if (!takeScreenShotOnNextFrame) return;
    takeScreenShotOnNextFrame = false;
    eng::FrameCapture& capture = *world().services().capture;
    capture.readRequested = false;
    // The rectangle at (0, 0): the frame's lower-left corner, as the capture counts.
    if (width <= 0 || height <= 0) return;
    std::function<std::vector<uint8_t>()> png = capture.pngOf(0, 0, width, height);
    if (!png) return;
    path = world().services().app->dataPath();
    // Encoded on the writer's thread, so the frame loop does not wait for it; a
    // picture that cannot be encoded writes nothing and the old file stays.
    lastWrite_ = eng::writeFileAsync(path + kFileName, std::move(png));
}

void screenshot::Challengefriends() { startRoutine(share()); }

void screenshot::helpfromfriends() { startRoutine(helpshare()); }

eng::Routine screenshot::share() { co_await send(kChallengeSubject, kChallengeText); }

eng::Routine screenshot::helpshare() { co_await send(kHelpSubject, kHelpText); }

// Shares whatever the last capture wrote. A capture still being written is waited
// for, a frame at a time and for at most kWriteWait seconds, so the shared file is
// whole; the game itself never waits.
eng::Routine screenshot::send(std::string subject, std::string text) {
    co_await eng::EndOfFrame{};
    if (owntext) {
        std::unique_ptr<eng::ShareRequest> request = world().services().share->createRequest();
        request->setSubject(ownsubject);
        request->setText(owntext());
        request->share();
        co_return;
    }
    const double giveUp = world().time().unscaledTime + kWriteWait;
    while (!lastWrite_.finished() && world().time().unscaledTime < giveUp) co_await eng::NextFrame{};
    const std::string file = (path.empty() ? world().services().app->dataPath() : path) + kFileName;
    std::unique_ptr<eng::ShareRequest> request = world().services().share->createRequest();
    request->addFile(file, {});
    request->setSubject(subject);
    request->setText(text + level::storePageLink(world()));
    request->share();
}

}  // namespace tutorial
