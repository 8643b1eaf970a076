#include "platform/web/web_services.h"

#include <charconv>
#include <vector>

#include "engine/log.h"
#include "platform/share_request.h"

extern "C" {
int oi_pref_count(const char* prefix);
int oi_pref_entry(const char* prefix, int index, char* key, int keyLen, char* value, int valueLen);
int oi_pref_store(const char* key, const char* value);
void oi_pref_clear(const char* prefix);
int oi_online();
void oi_open_url(const char* url);
void oi_share(const char* subject, const char* text, const char* paths, const char* types);
}

namespace platform {

LocalStoragePrefs::LocalStoragePrefs(std::string prefix) : prefix_(std::move(prefix)) {
    const int n = oi_pref_count(prefix_.c_str());
    std::vector<char> key(4096), value(64);
    for (int i = 0; i < n; ++i) {
        if (!oi_pref_entry(prefix_.c_str(), i, key.data(), static_cast<int>(key.size()), value.data(),
                           static_cast<int>(value.size())))
            break;
        const std::string k = key.data(), v = value.data();
        int32_t parsed = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), parsed);
        if (ec != std::errc() || end != v.data() + v.size() || v.empty()) {
            eng::log("prefs: stored value of " + k + " is not a whole number, left out");
            continue;
        }
        values_[k] = parsed;
    }
}

void LocalStoragePrefs::setInt(const std::string& key, int32_t value) {
    Prefs::setInt(key, value);
    if (!oi_pref_store((prefix_ + key).c_str(), std::to_string(value).c_str()))
        eng::log("prefs: the browser refused to store " + key);
}

void LocalStoragePrefs::clearStored() {
    oi_pref_clear(prefix_.c_str());
    values_.clear();
}

void WebUrlOpener::open(const std::string& url) {
    eng::log("Open URL: " + url);
    if (openExternally_) oi_open_url(url.c_str());
}

eng::Reachability WebNetwork::deviceReachability() const {
    return oi_online() ? eng::Reachability::ViaLocalAreaNetwork : eng::Reachability::NotReachable;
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
