#include "render/sprite_store.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/file_writer.h"
#include "engine/files.h"

namespace platform {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kMappedFrom = size_t{1} << 20;  // blocks this large come from mmap

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

// The header: every field little end first.
//   0  "OISP"          4  format version    8  width     12 height
//   16 flip            20 flags (1: opaque) 24 source hash
//   32 pixel hash      40 pixel bytes       48..63 zero
constexpr char kMagic[4] = {'O', 'I', 'S', 'P'};
constexpr uint32_t kVersion = 2;  // 2: backgrounds' plain rectangles painted by our own code
constexpr size_t kHeader = 64;

void put32(uint8_t* at, uint32_t v) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(v >> (8 * k));
}
void put64(uint8_t* at, uint64_t v) {
    for (int k = 0; k < 8; ++k) at[k] = static_cast<uint8_t>(v >> (8 * k));
}
uint32_t get32(const uint8_t* at) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(at[k]) << (8 * k);
    return v;
}
uint64_t get64(const uint8_t* at) {
    uint64_t v = 0;
    for (int k = 0; k < 8; ++k) v |= static_cast<uint64_t>(at[k]) << (8 * k);
    return v;
}

size_t pictureBytes(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }

}  // namespace

std::shared_ptr<uint8_t> allocatePixels(size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes < kMappedFrom) {
        auto* p = static_cast<uint8_t*>(std::calloc(bytes, 1));
        if (!p) return nullptr;
        return std::shared_ptr<uint8_t>(p, [](uint8_t* q) { std::free(q); });
    }
    // Whole huge pages, aligned to one, so the kernel can back them with huge pages.
    const size_t span = (bytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
    void* m = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    const uintptr_t base = reinterpret_cast<uintptr_t>(m);
    auto* aligned = reinterpret_cast<uint8_t*>((base + kHugePage - 1) & ~(kHugePage - 1));
#ifdef MADV_HUGEPAGE
    ::madvise(aligned, span - kHugePage, MADV_HUGEPAGE);
#endif
    return std::shared_ptr<uint8_t>(aligned, [m, span](uint8_t*) { ::munmap(m, span); });
}

void populatePixels(uint8_t* block, size_t bytes) {
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels refuse it, which costs nothing
#endif
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
    if (from < to) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

namespace {

constexpr size_t kPiece = size_t{1} << 20;

uint64_t pieceHash(const uint8_t* data, size_t n, uint64_t index) {
    // Four independent lanes over 32-byte blocks, so the multiplications overlap.
    uint64_t lane[4] = {0x9e3779b97f4a7c15ull ^ index, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull,
                        0x27d4eb2f165667c5ull};
    constexpr uint64_t k = 0x9fb21c651e98df25ull;
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        for (int l = 0; l < 4; ++l) {
            lane[l] = (lane[l] ^ load64(data + i + 8 * l)) * k;
            lane[l] ^= lane[l] >> 29;
        }
    uint64_t tail = 0;
    for (int shift = 0; i < n; ++i, shift = (shift + 8) & 63) {
        tail ^= static_cast<uint64_t>(data[i]) << shift;
        if (shift == 56) {
            lane[0] = mix(lane[0] ^ tail);
            tail = 0;
        }
    }
    uint64_t h = static_cast<uint64_t>(n) * k;
    for (uint64_t l : lane) h = mix(h ^ mix(l));
    return mix(h ^ tail);
}

// A full-screen picture is checked on several threads: a start reading it waits less.
int checkThreads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

}  // namespace

uint64_t pixelHash(const uint8_t* data, size_t n, int threads) {
    const size_t pieces = std::max<size_t>(1, (n + kPiece - 1) / kPiece);
    std::vector<uint64_t> hashes(pieces);
    const auto hashFrom = [&](size_t first, size_t step) {
        for (size_t p = first; p < pieces; p += step)
            hashes[p] = pieceHash(data + p * kPiece, std::min(kPiece, n - std::min(n, p * kPiece)), p);
    };
    const size_t helpers = std::min<size_t>(pieces, static_cast<size_t>(std::max(threads, 1))) - 1;
    std::vector<std::thread> running;
    for (size_t t = 1; t <= helpers; ++t) running.emplace_back(hashFrom, t, helpers + 1);
    hashFrom(0, helpers + 1);
    for (std::thread& t : running) t.join();
    uint64_t h = mix(static_cast<uint64_t>(n) ^ 0x94d049bb133111ebull);
    for (uint64_t v : hashes) h = mix(h ^ v) * 0xbf58476d1ce4e5b9ull;
    return mix(h);
}

uint64_t pruneSpriteFiles(const std::string& dir, uint64_t maxBytes, uint64_t incoming) {
    namespace fs = std::filesystem;
    struct Entry {
        fs::path path;
        fs::file_time_type used;
        uint64_t bytes;
    };
    std::vector<Entry> files;
    uint64_t total = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        const auto ends = [&](const char* tail) {
            const size_t n = std::strlen(tail);
            return name.size() > n && name.compare(name.size() - n, n, tail) == 0;
        };
        std::error_code e;
        // The entry itself, not what a link points at: a link is removed, never followed.
        const auto status = it->symlink_status(e);
        if (e || !(fs::is_regular_file(status) || fs::is_symlink(status))) continue;
        const auto used = fs::is_symlink(status) ? fs::file_time_type::min() : fs::last_write_time(p, e);
        if (e) continue;
        if (ends(".sp.tmp")) {
            if (now - used > std::chrono::hours(1)) fs::remove(p, e);
            continue;
        }
        if (!ends(".sp")) continue;
        const uint64_t bytes = fs::is_symlink(status) ? 0 : it->file_size(e);
        if (e) continue;
        files.push_back({p, used, bytes});
        total += bytes;
    }
    if (total + incoming <= maxBytes) return total;
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    const uint64_t target = maxBytes / 4 * 3;
    for (const Entry& f : files) {
        if (total + incoming <= target) break;
        std::error_code e;
        if (fs::remove(f.path, e)) total -= f.bytes;
    }
    return total;
}

uint64_t writeSpriteFilesWithin(const std::string& dir, uint64_t maxBytes, const std::vector<SpriteFileToWrite>& files) {
    uint64_t incoming = 0;
    for (const SpriteFileToWrite& f : files) incoming += kHeader + pictureBytes(f.key.w, f.key.h);
    uint64_t held = pruneSpriteFiles(dir, maxBytes, incoming);
    for (const SpriteFileToWrite& f : files) {
        const uint64_t bytes = kHeader + pictureBytes(f.key.w, f.key.h);
        // What does not fit even after pruning is not kept: the bound holds.
        if (held + bytes > maxBytes) continue;
        if (writeSpriteFile(f.path, f.key, f.rgba, f.opaque)) held += bytes;
    }
    return held;
}

bool allOpaque(const uint8_t* rgba, int w, int h, size_t pitch) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

namespace {

// The header of a sprite file for the picture of key.w by key.h pixels.
std::array<uint8_t, kHeader> headerOf(const SpriteFileKey& key, const uint8_t* rgba, bool opaque) {
    const size_t n = pictureBytes(key.w, key.h);
    std::array<uint8_t, kHeader> out{};
    std::memcpy(out.data(), kMagic, 4);
    put32(&out[4], kVersion);
    put32(&out[8], static_cast<uint32_t>(key.w));
    put32(&out[12], static_cast<uint32_t>(key.h));
    put32(&out[16], static_cast<uint32_t>(key.flip));
    put32(&out[20], opaque ? 1u : 0u);
    put64(&out[24], key.source);
    put64(&out[32], pixelHash(rgba, n));
    put64(&out[40], n);
    return out;
}

}  // namespace

std::vector<uint8_t> spriteFileBytes(const SpriteFileKey& key, const uint8_t* rgba, bool opaque) {
    const size_t n = pictureBytes(key.w, key.h);
    const auto header = headerOf(key, rgba, opaque);
    std::vector<uint8_t> out(kHeader + n);
    std::memcpy(out.data(), header.data(), kHeader);
    std::memcpy(out.data() + kHeader, rgba, n);
    return out;
}

bool writeSpriteFile(const std::string& path, const SpriteFileKey& key, const uint8_t* rgba, bool opaque) {
    const auto header = headerOf(key, rgba, opaque);
    return eng::writeFileAtomic(path, {{header.data(), kHeader}, {rgba, pictureBytes(key.w, key.h)}});
}

bool readSpriteFile(const std::string& path, const SpriteFileKey& key, SpritePicture& pic) {
    if (key.w <= 0 || key.h <= 0) return false;
    const size_t n = pictureBytes(key.w, key.h);
    // The file is copied into memory the game owns before anything is checked or
    // drawn: another process may cut or rewrite it at any moment, and a mapping of
    // it would then fault on the next touch.
    std::string why;
    eng::OpenedFile f = eng::openForReading(path, why);
    if (!f.fd || f.size != kHeader + n) return false;
    std::array<uint8_t, kHeader> header{};
    if (!eng::readAt(f.fd.get(), header.data(), kHeader, 0)) return false;
    const uint8_t* b = header.data();
    if (std::memcmp(b, kMagic, 4) != 0 || get32(b + 4) != kVersion || get32(b + 8) != static_cast<uint32_t>(key.w) ||
        get32(b + 12) != static_cast<uint32_t>(key.h) || get32(b + 16) != static_cast<uint32_t>(key.flip) ||
        get32(b + 20) > 1 || get64(b + 24) != key.source || get64(b + 40) != n)
        return false;
    std::shared_ptr<uint8_t> pixels = allocatePixels(n);
    if (!pixels || !eng::readAt(f.fd.get(), pixels.get(), n, kHeader)) return false;
    // The copy is what is checked, so what passes is what is drawn.
    if (get64(b + 32) != pixelHash(pixels.get(), n, checkThreads())) return false;
    // Used now: the folder's pruning keeps what is used.
    ::futimens(f.fd.get(), nullptr);
    pic.pixels = std::move(pixels);
    pic.w = key.w;
    pic.h = key.h;
    pic.opaque = get32(b + 20) == 1;
    return true;
}

}  // namespace platform
