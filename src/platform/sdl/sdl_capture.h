// Reads back the frame just drawn and encodes pictures as PNG, for the game's
// screenshot (valid from a camera's after-render call until the frame is shown).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/services.h"
#include "platform/png_size.h"

namespace platform {

class SdlRenderer;

class SdlCapture : public eng::FrameCapture {
public:
    explicit SdlCapture(SdlRenderer& renderer) : renderer_(renderer) {}
    // x, y, w, h are pixels of the game's frame (letterbox bars excluded), origin
    // at its lower-left corner; rows come back from the top.
    bool readPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) override;
    // An empty result when the picture cannot be encoded.
    std::vector<uint8_t> encodePng(int w, int h, const std::vector<uint8_t>& rgba) override;
    // The pixels go into memory of their own, quick to fill (see allocatePixels).
    std::function<std::vector<uint8_t>()> pngOf(int x, int y, int w, int h) override;
    // Memory for a first capture of w by h, prepared while the game starts: a level
    // captures its first frame, and fresh memory is slow to touch the first time.
    void keepSpare(int w, int h);

private:
    SdlRenderer& renderer_;
    std::shared_ptr<uint8_t> spare_;
    size_t spareBytes_ = 0;
};

// PNG bytes for an RGBA picture (rows from the top); empty on failure. fast: the
// quickest compression (a capture during play) rather than a smaller file.
std::vector<uint8_t> encodeRgbaPng(int w, int h, const std::vector<uint8_t>& rgba, bool fast = false);
std::vector<uint8_t> encodeRgbaPng(int w, int h, const uint8_t* rgba, bool fast = false);

}  // namespace platform
