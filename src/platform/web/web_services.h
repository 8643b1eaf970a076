// Device services of the browser build: preferences in the page's store, links in a
// new tab, reachability from navigator.onLine and the system share dialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/services.h"
#include "platform/desktop/desktop_services.h"

namespace platform {

// The preferences of the page, in the store every tab of it shares (web/store.js:
// IndexedDB, with a copy in the page that other tabs' changes reach within a few
// milliseconds). A read returns the newest value this tab has seen; a write is
// seen by the next read and stored in the background, and modifyInt's change runs
// again on the stored value in the store's own turn, so a change made by another
// tab meanwhile is kept. When the browser refuses storage the game plays on with
// the copy alone and keepsProgress() turns false.
class BrowserPrefs : public eng::Prefs {
public:
    int32_t getInt(const std::string& key) const override;
    void setInt(const std::string& key, int32_t value) override;
    int32_t modifyInt(const std::string& key, const std::function<int32_t(int32_t)>& change) override;
    bool keepsProgress() const override;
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

// Today as the browser's local Date names it (the page's time zone); the
// scripts' fixed day comes first.
class WebCalendar : public DesktopCalendar {
public:
    using DesktopCalendar::DesktopCalendar;

protected:
    eng::CivilDate deviceToday() const override;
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
