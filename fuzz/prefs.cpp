// Fuzzes the preferences file. Its text form: any file that reads, written out
// again, reads back as the same map, and any map built from the input survives
// being written and read. The store itself: whatever file is found in the folder,
// opening never fails, and what the store then writes, a fresh open reads back.
#include "engine/prefs.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

// A folder of our own ($OI_FUZZ_DIR, else one on a memory file system where there
// is one, since the store syncs every write), removed at exit.
const fs::path& folder() {
    static const fs::path dir = [] {
        const char* given = std::getenv("OI_FUZZ_DIR");
        const fs::path base = given && *given                ? fs::path(given)
                              : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                             : fs::temp_directory_path();
        fs::path d = base / ("oi-fuzz-prefs-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(folder(), ec);
        });
        return d;
    }();
    return dir;
}

// Keys and values from the input: 5 bytes a value, the next byte a key length.
std::map<std::string, int32_t> mapFrom(const uint8_t* data, size_t size) {
    std::map<std::string, int32_t> m;
    size_t i = 0;
    while (i + 5 <= size) {
        const int32_t v = static_cast<int32_t>(uint32_t{data[i]} | uint32_t{data[i + 1]} << 8 |
                                               uint32_t{data[i + 2]} << 16 | uint32_t{data[i + 3]} << 24);
        const size_t len = std::min<size_t>(data[i + 4] % 16, size - i - 5);
        m[std::string(reinterpret_cast<const char*>(data + i + 5), len)] = v;
        i += 5 + len;
    }
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::setLogEcho(false);
    eng::clearLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::map<std::string, int32_t> read;
    std::string why;
    if (eng::prefs_file::parse(text, read, why)) {
        std::map<std::string, int32_t> again;
        check(eng::prefs_file::parse(eng::prefs_file::serialise(read), again, why),
              "what reads, written, reads");
        check(again == read, "and reads as the same map");
    } else {
        check(read.empty(), "a failed read leaves the map alone");
    }

    const std::map<std::string, int32_t> built = mapFrom(data, size);
    std::map<std::string, int32_t> back;
    check(eng::prefs_file::parse(eng::prefs_file::serialise(built), back, why),
          "every map writes a readable file");
    check(back == built, "and reads back whole");

    // The store on disk, starting from the input as its file.
    const fs::path& dir = folder();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    std::ofstream(dir / "prefs.txt", std::ios::binary) << text;
    std::map<std::string, int32_t> written;
    {
        eng::FilePrefs p(dir.string());
        p.setInt("fuzz", static_cast<int32_t>(size));
        written = p.values();
    }
    eng::FilePrefs q(dir.string());
    check(q.values() == written, "the store reads back what it wrote");
    return 0;
}
