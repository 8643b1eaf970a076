// Where the game's read-only files (art, sounds, fonts, levels.json) are found.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// In order: `override` when it is not empty (the OI_ASSET_DIR variable); "assets"
// beside the executable (a build tree); "../share/operator-isle" from the
// executable's folder (an installed tree, whatever its prefix, also when it was
// installed into a staging folder with DESTDIR); else `installedDir` (the data
// folder the build was configured to install into). The first folder that holds
// a levels.json wins; when none does, the build tree's path is returned so that
// the error names a path a developer recognises.
std::filesystem::path findAssetDir(const std::filesystem::path& exeDir, const std::string& override,
                                   const std::filesystem::path& installedDir);

}  // namespace app
