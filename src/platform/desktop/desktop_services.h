// Device services of the desktop build: links, network reachability, application
// facts and the share sheet.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services.h"

struct ifaddrs;

namespace platform {

// Opens links in the system browser; with openExternally off (scripts, headless)
// it only writes the log line "Open URL: <url>", which it writes in every case.
class DesktopUrlOpener : public eng::UrlOpener {
public:
    explicit DesktopUrlOpener(bool openExternally) : openExternally_(openExternally) {}
    void open(const std::string& url) override;

private:
    bool openExternally_;
};

// Reachability: a local area network when any interface other than loopback is up
// with an address; overridable from the command line or a script. The interfaces
// are read at most once a second (buttons ask every frame) and the answer kept.
class DesktopNetwork : public eng::Network {
public:
    enum class Override { None, Offline, Online };
    explicit DesktopNetwork(Override o = Override::None) : override_(o) {}
    // The override when one is set, else what the device reports.
    eng::Reachability reachability() const final;
    uint64_t interfaceReads() const { return reads_; }
    void setOverride(Override o) { override_ = o; }
    Override override() const { return override_; }
    // The rule applied to an interface list (getifaddrs order).
    static eng::Reachability fromInterfaces(const struct ifaddrs* list);

protected:
    // What the device reports: any interface but loopback up, read at most once a second.
    virtual eng::Reachability deviceReachability() const;

private:
    Override override_;
    mutable eng::Reachability cached_ = eng::Reachability::NotReachable;
    mutable int64_t readAtMs_ = 0;
    mutable uint64_t reads_ = 0;
};

// Today from the local clock (the system's time zone, as the player's calendar
// reads), or a day fixed from the command line or a script.
class DesktopCalendar : public eng::Calendar {
public:
    explicit DesktopCalendar(std::optional<eng::CivilDate> fixed = std::nullopt) : fixed_(fixed) {}
    eng::CivilDate today() const final { return fixed_ ? *fixed_ : deviceToday(); }
    void fix(eng::CivilDate day) { fixed_ = day; }

protected:
    virtual eng::CivilDate deviceToday() const;

private:
    std::optional<eng::CivilDate> fixed_;
};

class DesktopAppInfo : public eng::AppInfo {
public:
    DesktopAppInfo(std::string identifier, std::string version, std::string dataPath);
    std::string identifier() const override { return id_; }
    std::string version() const override { return version_; }
    std::string dataPath() const override { return dataPath_; }
    // Writes "Application quit" and raises the flag the frame loop reads.
    void quit() override;
    bool quitRequested() const { return quit_; }

private:
    std::string id_, version_, dataPath_;
    std::atomic<bool> quit_{false};
};

// Shares through the desktop. A request's share() writes three log lines,
// "Share: <subject>", "Share text: <text>" (the text as it is, line feeds
// included) and "Share file: <path>" for each file, then puts the subject and the
// text on the clipboard (when there is a video device) and opens each file with
// the desktop's opener, xdg-open (when allowed). The opener is started with an
// argument vector, never through a shell, and is not waited for.
class DesktopShareSheet : public eng::ShareSheet {
public:
    DesktopShareSheet(bool useClipboard, bool openViewer)
        : useClipboard_(useClipboard), openViewer_(openViewer) {}
    ~DesktopShareSheet() override;
    std::unique_ptr<eng::ShareRequest> createRequest() override;

    // What one request carries when it is shared.
    struct Shared {
        std::string subject, text;
        std::vector<std::string> files;
    };
    void share(const Shared& what);
    // The argument vector that opens a file: a relative path is made absolute, so
    // that no path can read as an option of the opener.
    static std::vector<std::string> openerCommand(const std::string& filePath);

private:
    bool useClipboard_, openViewer_;
    std::vector<pid_t> children_;
    void reap();
};

// Starts a program from the search path with the given arguments (no shell) and
// does not wait for it; returns the child's id or -1.
pid_t spawnDetached(const std::vector<std::string>& argv);

}  // namespace platform
