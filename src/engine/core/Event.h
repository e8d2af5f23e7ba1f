#pragma once
// A multicast callback list. Callbacks run in the order they were added. Adding or removing
// replaces the list as a whole, so a callback may add or remove listeners (itself included)
// while the event is being raised: the raise in progress finishes on the list it started with.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// Identifies one subscription; pass it back to Remove. 0 is never issued.
using ListenerId = uint64_t;

template <class... Args>
class Event {
  public:
    using Callback = std::function<void(Args...)>;

    /// Adds `fn`, optionally tagged with an owner so RemoveAll(owner) can drop it.
    ListenerId Add(Callback fn, const void* owner = nullptr) {
        if (!fn) return 0;
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        ListenerId id = ++lastId_;
        next->push_back({id, owner, std::move(fn)});
        list_ = std::move(next);
        return id;
    }
    ListenerId operator+=(Callback fn) { return Add(std::move(fn)); }

    /// Removes one subscription; unknown ids are ignored.
    void Remove(ListenerId id) {
        replaceWhere([id](const Entry& e) { return e.id == id; });
    }
    void operator-=(ListenerId id) { Remove(id); }
    /// Removes every subscription added with this owner.
    void RemoveAll(const void* owner) {
        if (!owner) return;
        replaceWhere([owner](const Entry& e) { return e.owner == owner; });
    }
    void Clear() { list_.reset(); }

    bool empty() const { return !list_ || list_->empty(); }
    size_t size() const { return list_ ? list_->size() : 0; }

    void Invoke(Args... args) const {
        auto snapshot = list_;  // keeps the list alive while callbacks change subscriptions
        if (!snapshot) return;
        for (const Entry& e : *snapshot) e.fn(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

  private:
    struct Entry {
        ListenerId id;
        const void* owner;
        Callback fn;
    };
    using List = std::vector<Entry>;

    template <class Pred>
    void replaceWhere(Pred pred) {
        if (!list_) return;
        auto next = std::make_shared<List>();
        next->reserve(list_->size());
        for (const Entry& e : *list_)
            if (!pred(e)) next->push_back(e);
        list_ = std::move(next);
    }

    std::shared_ptr<const List> list_;
    ListenerId lastId_ = 0;
};

}  // namespace engine
