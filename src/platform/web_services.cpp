#include "platform/web_services.h"

#include <charconv>
#include <vector>

#include "engine/log.h"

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
        // A failed read ends the loading, keeping the entries read so far.
        if (!oi_pref_entry(prefix_.c_str(), i, key.data(), static_cast<int>(key.size()), value.data(),
                           static_cast<int>(value.size())))
            break;
        const std::string k = key.data(), v = value.data();
        int32_t parsed = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), parsed);
        // The parse must use up the whole text: "12x" stops at the x and is left out, as is a
        // number beyond 32 bits.
        if (ec != std::errc() || end != v.data() + v.size() || v.empty()) {
            eng::log("prefs: stored value of " + k + " is not a whole number, left out");
            continue;
        }
        values_[k] = parsed;
    }
}

void LocalStoragePrefs::setInt(const std::string& key, int32_t value) {
    // Memory is updated first, so a refused store costs only a log line here.
    Prefs::setInt(key, value);
    if (!oi_pref_store((prefix_ + key).c_str(), std::to_string(value).c_str()))
        eng::log("prefs: the browser refused to store " + key);
}

void LocalStoragePrefs::clearStored() {
    oi_pref_clear(prefix_.c_str());
    // Without this, the values already loaded would outlive the cleared storage.
    values_.clear();
}

void WebUrlOpener::open(const std::string& url) {
    eng::log("Open URL: " + url);
    if (openExternally_) oi_open_url(url.c_str());
}

eng::Reachability WebNetwork::reachability() const {
    switch (override()) {
        case Override::Offline:
            return eng::Reachability::NotReachable;
        case Override::Online:
            return eng::Reachability::ViaLocalAreaNetwork;
        case Override::None:
            break;
    }
    return oi_online() ? eng::Reachability::ViaLocalAreaNetwork : eng::Reachability::NotReachable;
}

namespace {

class WebShareRequest : public eng::ShareRequest {
public:
    explicit WebShareRequest(WebShareSheet& sheet) : sheet_(sheet) {}
    void addFile(const std::string& path, const std::string& mimeType) override {
        what_.files.push_back(path);
        what_.types.push_back(mimeType);
    }
    void setSubject(const std::string& subject) override { what_.subject = subject; }
    void setText(const std::string& text) override { what_.text = text; }
    void share() override {
        if (shared_) return;
        shared_ = true;
        sheet_.share(what_);
    }

private:
    WebShareSheet& sheet_;
    WebShareSheet::Shared what_;
    bool shared_ = false;
};

}  // namespace

std::unique_ptr<eng::ShareRequest> WebShareSheet::createRequest() { return std::make_unique<WebShareRequest>(*this); }

void WebShareSheet::share(const Shared& what) {
    eng::log("Share: " + what.subject);
    eng::log("Share text: " + what.text);
    for (const std::string& file : what.files) eng::log("Share file: " + file);
    if (!showDialog_) return;
    // Paths and types go over one line each (neither holds a line feed).
    std::string files, types;
    for (size_t i = 0; i < what.files.size(); ++i) {
        files += (i ? "\n" : "") + what.files[i];
        types += (i ? "\n" : "") + what.types[i];
    }
    oi_share(what.subject.c_str(), what.text.c_str(), files.c_str(), types.c_str());
}

}  // namespace platform
