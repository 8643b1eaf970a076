#include "platform/desktop_services.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>

#include "engine/log.h"

extern char** environ;

namespace platform {

void DesktopUrlOpener::open(const std::string& url) {
    eng::log("Open URL: " + url);
    if (!openExternally_) return;
    if (SDL_OpenURL(url.c_str()) != 0) eng::log("Open URL failed: " + std::string(SDL_GetError()));
}

eng::Reachability DesktopNetwork::fromInterfaces(const struct ifaddrs* list) {
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        if ((i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP)) continue;
        return eng::Reachability::ViaLocalAreaNetwork;
    }
    return eng::Reachability::NotReachable;
}

eng::Reachability DesktopNetwork::reachability() const {
    switch (override_) {
        case Override::Offline:
            return eng::Reachability::NotReachable;
        case Override::Online:
            return eng::Reachability::ViaLocalAreaNetwork;
        case Override::None:
            break;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return eng::Reachability::NotReachable;
    const eng::Reachability r = fromInterfaces(list);
    freeifaddrs(list);
    return r;
}

DesktopAppInfo::DesktopAppInfo(std::string identifier, std::string version, std::string dataPath)
    : id_(std::move(identifier)), version_(std::move(version)), dataPath_(std::move(dataPath)) {
    while (dataPath_.size() > 1 && dataPath_.back() == '/') dataPath_.pop_back();
}

void DesktopAppInfo::quit() {
    if (!quit_.exchange(true)) eng::log("Application quit");
}

pid_t spawnDetached(const std::vector<std::string>& argv) {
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

void DesktopShareSheet::share(const std::string& subject, const std::string& text,
                              const std::string& filePath) {
    eng::log("Share: " + subject);
    eng::log("Share text: " + text);
    eng::log("Share file: " + filePath);
    if (useClipboard_ && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText((subject + "\n" + text).c_str());
    if (openViewer_) {
        reap();
        const pid_t pid = spawnDetached({"xdg-open", filePath});
        if (pid > 0)
            children_.push_back(pid);
        else
            eng::log("Share: could not start xdg-open");
    }
}

}  // namespace platform
