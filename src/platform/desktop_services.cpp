#include "platform/desktop_services.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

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
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    if (reads_ > 0 && now - readAtMs_ < 1000) return cached_;
    ++reads_;
    readAtMs_ = now;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return cached_ = eng::Reachability::NotReachable;
    cached_ = fromInterfaces(list);
    freeifaddrs(list);
    return cached_;
}

DesktopAppInfo::DesktopAppInfo(std::string identifier, std::string version, std::string dataPath)
    : id_(std::move(identifier)), version_(std::move(version)), dataPath_(std::move(dataPath)) {
    while (dataPath_.size() > 1 && dataPath_.back() == '/') dataPath_.pop_back();
}

void DesktopAppInfo::quit() {
    if (!quit_.exchange(true)) eng::log("Application quit");
}

pid_t spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return -1;
    std::vector<char*> args;
    // posix_spawnp takes non-const pointers but leaves the strings alone. They point into argv,
    // and the list must end with a null.
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    return pid;
}

DesktopShareSheet::~DesktopShareSheet() { reap(); }

// With WNOHANG, waitpid gives 0 while a child runs, its id once it has ended and -1 on error; the
// last two both drop the entry.
void DesktopShareSheet::reap() {
    // Children that have not finished are left to run; they are reaped next time or
    // by the system when the game exits.
    std::erase_if(children_, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
}

namespace {

class DesktopShareRequest : public eng::ShareRequest {
public:
    explicit DesktopShareRequest(DesktopShareSheet& sheet) : sheet_(sheet) {}
    void addFile(const std::string& path, const std::string& /*mimeType*/) override {
        what_.files.push_back(path);
    }
    void setSubject(const std::string& subject) override { what_.subject = subject; }
    void setText(const std::string& text) override { what_.text = text; }
    void share() override {
        if (shared_) return;
        shared_ = true;
        sheet_.share(what_);
    }

private:
    DesktopShareSheet& sheet_;
    DesktopShareSheet::Shared what_;
    bool shared_ = false;
};

}  // namespace

std::unique_ptr<eng::ShareRequest> DesktopShareSheet::createRequest() {
    return std::make_unique<DesktopShareRequest>(*this);
}

std::vector<std::string> DesktopShareSheet::openerCommand(const std::string& filePath) {
    std::error_code ec;
    std::string path = filePath;
    // In /tmp, "-a.png" becomes "/tmp/-a.png", or "./-a.png" if the working directory cannot be
    // read. An empty path is passed on unchanged.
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
