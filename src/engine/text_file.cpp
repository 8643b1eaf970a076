#include "engine/text_file.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/files.h"

namespace eng {
namespace {

std::string sizeText(size_t bytes) {
    if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

// A pipe that gives nothing for this long is given up on: a writer that never
// writes must not hold the game for ever.
constexpr int kPipeWaitMs = 10000;

}  // namespace

std::string readTextFile(const std::string& path, std::string& text, size_t maxBytes) {
    text.clear();
    std::string why;
    OpenedFile f = openForReading(path, why, /*allowPipe=*/true);
    if (!f.fd) return why;
    const std::string tooLarge = "is larger than " + sizeText(maxBytes);
    if (f.size > maxBytes) return tooLarge;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(f.fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (f.pipe && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The writer has not written yet: wait for it, within a bound.
                pollfd p{f.fd.get(), POLLIN, 0};
                const int ready = ::poll(&p, 1, kPipeWaitMs);
                if (ready < 0 && errno == EINTR) continue;
                if (ready <= 0) {
                    text.clear();
                    return "cannot be read (a pipe that gave nothing for " + std::to_string(kPipeWaitMs / 1000) +
                           " s)";
                }
                continue;
            }
            const std::string reason = std::strerror(errno);
            text.clear();
            return "cannot be read (" + reason + ")";
        }
        if (n == 0) break;
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            text.clear();
            return tooLarge;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    // A named pipe nobody writes to reads as ended at once: say so rather than
    // take it for an empty file.
    if (f.pipe && text.empty()) return "is a pipe with nothing to read (no writer)";
    return "";
}

std::string clipped(std::string_view s, size_t maxBytes) {
    if (s.size() <= maxBytes) return std::string(s);
    size_t cut = maxBytes;
    // Back off over UTF-8 continuation bytes so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return std::string(s.substr(0, cut)) + "... (" + std::to_string(s.size()) + " bytes)";
}

}  // namespace eng
