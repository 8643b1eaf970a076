#include "platform/desktop/desktop_services.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>

#include "engine/log.h"
#include "platform/share_request.h"

extern char** environ;

namespace platform {

void DesktopUrlOpener::open(const std::string& url) {
    eng::log("Open URL: " + url);
    if (!openExternally_) return;
    if (SDL_OpenURL(url.c_str()) != 0) eng::log("Open URL failed: " + std::string(SDL_GetError()));
}

pid_t spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return -1;
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    return pid;
}

DesktopShareSheet::~DesktopShareSheet() { reap(); }

void DesktopShareSheet::reap() {
    // Children that have not finished are left to run; they are reaped next time or
    // by the system when the game exits.
    std::erase_if(children_, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
}

std::unique_ptr<eng::ShareRequest> DesktopShareSheet::createRequest() {
    return std::make_unique<CollectedShareRequest<DesktopShareSheet>>(*this);
}

std::vector<std::string> DesktopShareSheet::openerCommand(const std::string& filePath) {
    std::error_code ec;
    std::string path = filePath;
    if (!path.empty() && path.front() != '/') {
        const std::filesystem::path abs = std::filesystem::absolute(path, ec);
        path = ec ? "./" + path : abs.string();
    }
    return {"xdg-open", path};
}

void DesktopShareSheet::share(const Shared& what) {
    eng::log("Share: " + what.subject);
    eng::log("Share text: " + what.text);
    for (const std::string& file : what.files) eng::log("Share file: " + file);
    if (useClipboard_ && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetClipboardText((what.subject + "\n" + what.text).c_str());
    if (!openViewer_) return;
    reap();
    for (const std::string& file : what.files) {
        const pid_t pid = spawnDetached(openerCommand(file));
        if (pid > 0)
            children_.push_back(pid);
        else
            eng::log("Share: could not start xdg-open");
    }
}

}  // namespace platform
