// A share request that collects what it is given and hands it to its sheet once,
// when shared: Sheet::Shared holds subject, text and files; Sheet::share takes it.
#pragma once

#include <string>

#include "engine/services.h"

namespace platform {

template <class Sheet>
class CollectedShareRequest : public eng::ShareRequest {
public:
    explicit CollectedShareRequest(Sheet& sheet) : sheet_(sheet) {}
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
    Sheet& sheet_;
    typename Sheet::Shared what_;
    bool shared_ = false;
};

}  // namespace platform
