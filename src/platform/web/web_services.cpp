#include "platform/web/web_services.h"

#include <emscripten.h>

#include <functional>
#include <map>
#include <vector>

#include "engine/log.h"
#include "platform/share_request.h"

extern "C" {
int32_t oi_pref_get(const char* key, int* found);
void oi_pref_set(const char* key, int32_t value);
int32_t oi_pref_modify(const char* key, int handle);
int oi_pref_refused();
int oi_online();
int oi_today();
void oi_open_url(const char* url);
void oi_share(const char* subject, const char* text, const char* paths, const char* types);
int32_t oi_pref_change(int handle, int32_t stored);
void oi_pref_release(int handle);
}

namespace platform {

// The changes of modifyInt calls whose turn in the store is still to come, by handle.
static std::map<int, std::function<int32_t(int32_t)>>& waitingChanges() {
    static std::map<int, std::function<int32_t(int32_t)>> changes;
    return changes;
}

int32_t BrowserPrefs::getInt(const std::string& key) const {
    int found = 0;
    const int32_t v = oi_pref_get(key.c_str(), &found);
    if (found)
        values_[key] = v;
    else
        values_.erase(key);
    return found ? v : 0;
}

void BrowserPrefs::setInt(const std::string& key, int32_t value) {
    Prefs::setInt(key, value);
    oi_pref_set(key.c_str(), value);
}

int32_t BrowserPrefs::modifyInt(const std::string& key, const std::function<int32_t(int32_t)>& change) {
    static int next = 1;
    const int handle = next++;
    waitingChanges()[handle] = change;
    const int32_t value = oi_pref_modify(key.c_str(), handle);
    values_[key] = value;
    return value;
}

bool BrowserPrefs::keepsProgress() const { return oi_pref_refused() == 0; }

void WebUrlOpener::open(const std::string& url) {
    eng::log("Open URL: " + url);
    if (openExternally_) oi_open_url(url.c_str());
}

eng::Reachability WebNetwork::deviceReachability() const {
    return oi_online() ? eng::Reachability::ViaLocalAreaNetwork : eng::Reachability::NotReachable;
}

eng::CivilDate WebCalendar::deviceToday() const {
    const int ymd = oi_today();  // year * 10000 + month * 100 + day
    return {ymd / 10000, ymd / 100 % 100, ymd % 100};
}

std::unique_ptr<eng::ShareRequest> WebShareSheet::createRequest() {
    return std::make_unique<CollectedShareRequest<WebShareSheet>>(*this);
}

void WebShareSheet::share(const Shared& what) {
    eng::log("Share: " + what.subject);
    eng::log("Share text: " + what.text);
    for (const std::string& file : what.files) eng::log("Share file: " + file);
    if (!showDialog_) return;
    // The paths go over one a line (none holds a line feed); the page takes each
    // file's type from its name.
    std::string files;
    for (size_t i = 0; i < what.files.size(); ++i) files += (i ? "\n" : "") + what.files[i];
    oi_share(what.subject.c_str(), what.text.c_str(), files.c_str(), "");
}

}  // namespace platform

extern "C" {
// Called by the store (web/store.js) to run a waiting change, and when its turn is over.
EMSCRIPTEN_KEEPALIVE int32_t oi_pref_change(int handle, int32_t stored) {
    auto& changes = platform::waitingChanges();
    auto it = changes.find(handle);
    return it == changes.end() ? stored : it->second(stored);
}
EMSCRIPTEN_KEEPALIVE void oi_pref_release(int handle) { platform::waitingChanges().erase(handle); }
}
