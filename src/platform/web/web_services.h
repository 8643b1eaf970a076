// Device services of the browser build: preferences in localStorage, links in a
// new tab, reachability from navigator.onLine and the system share dialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/services.h"
#include "platform/desktop/desktop_services.h"

namespace platform {

// Preferences kept in the page's localStorage, one entry per key named
// "<prefix><key>" holding the value in decimal. Every write is handed to
// localStorage before setInt returns, so a reload (or a later visit) reads it;
// the browser writes its storage to disk shortly after, on its own schedule. A
// write lost to a crash in that moment loses only that one value. An entry that
// is not a whole 32-bit number is left out with a log line.
class LocalStoragePrefs : public eng::Prefs {
public:
    static constexpr const char* kPrefix = "operator-isle:";
    explicit LocalStoragePrefs(std::string prefix = kPrefix);
    void setInt(const std::string& key, int32_t value) override;
    // Removes every entry under the prefix (a scripted run starts from none).
    void clearStored();

private:
    std::string prefix_;
};

// Opens links in a new tab; with openExternally off (scripts) it only writes the
// log line "Open URL: <url>", which it writes in every case.
class WebUrlOpener : public eng::UrlOpener {
public:
    explicit WebUrlOpener(bool openExternally) : openExternally_(openExternally) {}
    void open(const std::string& url) override;

private:
    bool openExternally_;
};

// Reachable while the browser says it is online (its online and offline events
// keep the answer current); the scripts' override comes first.
class WebNetwork : public DesktopNetwork {
public:
    using DesktopNetwork::DesktopNetwork;

protected:
    eng::Reachability deviceReachability() const override;
};

// The system share dialog with the files where the browser can share them,
// otherwise the subject and text copied to the clipboard and each file offered as
// a download. A request's share() writes the same log lines as the desktop's:
// "Share: <subject>", "Share text: <text>" and "Share file: <path>" for each file.
class WebShareSheet : public eng::ShareSheet {
public:
    explicit WebShareSheet(bool showDialog) : showDialog_(showDialog) {}
    std::unique_ptr<eng::ShareRequest> createRequest() override;

    struct Shared {
        std::string subject, text;
        std::vector<std::string> files;
    };
    void share(const Shared& what);

private:
    bool showDialog_;
};

}  // namespace platform
