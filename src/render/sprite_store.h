// Pixel memory for rasterised sprites and the files that keep them between starts.
//
// A sprite file is a 64-byte header and the picture's RGBA rows (straight alpha,
// from the top, no padding). A later start copies it into memory of its own and
// draws from that; the file is never trusted: the header names what the picture
// was made from (the SVG file's hash, the size, the mirroring) and carries a hash
// of the pixels, checked on the copy, so a file that is short, of another picture,
// from another version, damaged anywhere or cut while it is read reads as a miss.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Memory for a picture's pixels. Large blocks come straight from the system on
// whole pages (in huge pages where it grants them, which makes first touching a
// full-screen picture several times cheaper); small ones from the heap. Zeroed.
std::shared_ptr<uint8_t> allocatePixels(size_t bytes);
// Has the system back the whole pages of a block now, writing nothing to it, so
// that touching it later costs nothing; run on a helper thread while the frame's
// thread does other work (the block must stay allocated meanwhile).
void populatePixels(uint8_t* block, size_t bytes);

// A fast 64-bit hash of a block of bytes (not cryptographic), taken over 1 MiB
// pieces; with threads > 1, large blocks are hashed on that many threads at once
// (the same hash).
uint64_t pixelHash(const uint8_t* data, size_t n, int threads = 1);

// What a kept picture was made from.
struct SpriteFileKey {
    uint64_t source = 0;  // hash of the SVG file's bytes
    int w = 0, h = 0;
    int flip = 0;  // bit 0 left-right, bit 1 upside down
};

// A picture read from a sprite file: its pixels stay valid while `pixels` is held.
struct SpritePicture {
    std::shared_ptr<const uint8_t> pixels;  // w * h RGBA pixels, rows w * 4 bytes apart
    int w = 0, h = 0;
    bool opaque = false;  // no pixel is transparent at all
};

// The bytes of a sprite file for a picture of key.w by key.h pixels.
std::vector<uint8_t> spriteFileBytes(const SpriteFileKey& key, const uint8_t* rgba, bool opaque);
// Writes one durably (as eng::writeFileAtomic does) straight from the picture's
// memory, with no copy of it; false when the write failed.
bool writeSpriteFile(const std::string& path, const SpriteFileKey& key, const uint8_t* rgba, bool opaque);
// Reads a sprite file into memory of its own; false, with pic untouched, unless it
// holds exactly the picture key asks for, intact. A regular file only (a pipe or
// a device in its place is a miss at once). A file read is marked as used now.
bool readSpriteFile(const std::string& path, const SpriteFileKey& key, SpritePicture& pic);

// Keeps a folder of sprite files within maxBytes, counting `incoming` bytes about
// to be written: when the two come to more, the files used least lately (by
// modification time, which a successful read renews) go first, until they come
// to three quarters of it. Besides sprite files ("*.sp") it removes only what a
// writer stopped by a crash left ("*.sp.tmp" older than an hour). Returns the
// bytes of sprite files the folder then holds.
uint64_t pruneSpriteFiles(const std::string& dir, uint64_t maxBytes, uint64_t incoming = 0);

// One picture to keep.
struct SpriteFileToWrite {
    std::string path;
    SpriteFileKey key;
    const uint8_t* rgba;
    bool opaque;
};
// Writes pictures into a folder and keeps it within maxBytes as it does: the
// folder is pruned for all of them first, and one that would still take it past
// the bound is not written. Returns the bytes the folder then holds.
uint64_t writeSpriteFilesWithin(const std::string& dir, uint64_t maxBytes, const std::vector<SpriteFileToWrite>& files);

// True when no pixel of a w by h RGBA picture (rows pitch bytes apart) is transparent.
bool allOpaque(const uint8_t* rgba, int w, int h, size_t pitch);

}  // namespace platform
