// A cache of pictures kept to a budget in bytes (what they hold in memory, on the
// GPU or in canvases), least recently used going first. Values are released through
// the function given at construction as they leave: a texture is destroyed, a
// canvas handed back. Lookups may use any key type the hash and equality accept
// (a view of a string key, say), so a lookup copies nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <list>
#include <unordered_map>
#include <utility>

namespace render {

template <class Key, class Value, class Hash = std::hash<Key>, class Eq = std::equal_to<>>
class PictureCache {
public:
    using Release = std::function<void(Value&)>;

    explicit PictureCache(size_t budgetBytes, Release release = {},
                          size_t maxItems = std::numeric_limits<size_t>::max())
        : budget_(budgetBytes), maxItems_(maxItems), release_(std::move(release)) {}
    ~PictureCache() { clear(); }
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The value, marked as used just now; null when not kept.
    template <class K>
    Value* find(const K& key) {
        auto it = items_.find(key);
        if (it == items_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second.at);
        return &it->second.value;
    }
    template <class K>
    bool contains(const K& key) const {
        return items_.find(key) != items_.end();
    }

    // Keeps value (bytes large) under key, first letting go of the least recently
    // used until it fits the budget. A value larger than the whole budget is kept
    // alone, so that the frame that needs it can still draw it. An existing value
    // under key is replaced.
    Value& insert(const Key& key, Value value, size_t bytes) {
        erase(key);
        while (!order_.empty() && (items_.size() + 1 > maxItems_ || bytes_ + bytes > budget_)) dropOldest();
        order_.push_front(key);
        bytes_ += bytes;
        auto [it, fresh] = items_.emplace(key, Entry{std::move(value), bytes, order_.begin()});
        (void)fresh;
        return it->second.value;
    }

    template <class K>
    bool erase(const K& key) {
        auto it = items_.find(key);
        if (it == items_.end()) return false;
        drop(it);
        return true;
    }

    // A smaller budget lets go of pictures at once.
    void setBudget(size_t bytes, size_t maxItems = std::numeric_limits<size_t>::max()) {
        budget_ = bytes;
        maxItems_ = maxItems;
        while (!order_.empty() && (bytes_ > budget_ || items_.size() > maxItems_)) dropOldest();
    }

    void clear() {
        while (!order_.empty()) dropOldest();
    }

    size_t bytes() const { return bytes_; }
    size_t size() const { return items_.size(); }
    size_t budget() const { return budget_; }

    // Every kept value, most recently used first.
    template <class F>
    void forEach(F&& f) {
        for (const Key& k : order_) f(k, items_.find(k)->second.value);
    }

private:
    struct Entry {
        Value value;
        size_t bytes = 0;
        typename std::list<Key>::iterator at;
    };
    using Map = std::unordered_map<Key, Entry, Hash, Eq>;

    void drop(typename Map::iterator it) {
        if (release_) release_(it->second.value);
        bytes_ -= it->second.bytes;
        order_.erase(it->second.at);
        items_.erase(it);
    }
    void dropOldest() { drop(items_.find(order_.back())); }

    std::list<Key> order_;  // most recent first
    Map items_;
    size_t bytes_ = 0;
    size_t budget_;
    size_t maxItems_;
    Release release_;
};

}  // namespace render
