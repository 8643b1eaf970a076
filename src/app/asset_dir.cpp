/*
 * Probes folders for a regular levels.json; the error code makes an unreadable folder count as a
 * miss instead of throwing.
 */
#include "app/asset_dir.h"

#include <system_error>

namespace fs = std::filesystem;

namespace app {

fs::path findAssetDir(const fs::path& exeDir, const std::string& override, const fs::path& installedDir) {
    // Not probed: a wrong override is returned as given.
    if (!override.empty()) return fs::path(override);
    const fs::path candidates[] = {
        exeDir / "assets", (exeDir / ".." / "share" / "operator-isle").lexically_normal(), installedDir};
    for (const fs::path& dir : candidates) {
        std::error_code ec;
        if (!dir.empty() && fs::is_regular_file(dir / "levels.json", ec)) return dir;
    }
    return candidates[0];
}

}  // namespace app
