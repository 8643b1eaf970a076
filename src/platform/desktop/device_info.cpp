// The desktop services that need no SDL: reachability from the network
// interfaces, today's date and the application's facts. The browser build uses them too.
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <chrono>
#include <ctime>

#include "engine/log.h"
#include "platform/desktop/desktop_services.h"

namespace platform {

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
    return deviceReachability();
}

eng::Reachability DesktopNetwork::deviceReachability() const {
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    if (reads_ > 0 && now - readAtMs_ < 1000) return cached_;
    ++reads_;
    readAtMs_ = now;
#ifdef __EMSCRIPTEN__
    // A browser shows no interfaces (the browser build asks the page: WebNetwork).
    return cached_ = eng::Reachability::NotReachable;
#endif
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return cached_ = eng::Reachability::NotReachable;
    cached_ = fromInterfaces(list);
    freeifaddrs(list);
    return cached_;
}

eng::CivilDate DesktopCalendar::deviceToday() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return eng::civilFromDays(now / 86400);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

DesktopAppInfo::DesktopAppInfo(std::string identifier, std::string version, std::string dataPath)
    : id_(std::move(identifier)), version_(std::move(version)), dataPath_(std::move(dataPath)) {
    while (dataPath_.size() > 1 && dataPath_.back() == '/') dataPath_.pop_back();
}

void DesktopAppInfo::quit() {
    if (!quit_.exchange(true)) eng::log("Application quit");
}

}  // namespace platform
