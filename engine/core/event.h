#pragma once
// Typed callback lists. A handler may subscribe or unsubscribe any handler (itself included)
// during a call: handlers removed during the call are not called afterwards, handlers added
// during the call are first called on the next raise.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // `owner` lets a behaviour drop all its handlers at once with UnsubscribeAll.
  SubscriptionId Subscribe(Handler handler, const void* owner = nullptr) {
    entries_.push_back({++lastId_, owner, std::move(handler)});
    return lastId_;
  }
  void Unsubscribe(SubscriptionId id) {
    for (auto& e : entries_)
      if (e.id == id) Remove(e);
    Compact();
  }
  void UnsubscribeAll(const void* owner) {
    for (auto& e : entries_)
      if (e.owner == owner) Remove(e);
    Compact();
  }
  void Clear() {
    for (auto& e : entries_) Remove(e);
    Compact();
  }

  void Raise(Args... args) {
    ++depth_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (entries_[i].id == 0) continue;
      Handler h = entries_[i].handler;  // a copy: the handler may unsubscribe itself
      h(args...);
    }
    --depth_;
    Compact();
  }
  void operator()(Args... args) { Raise(args...); }

  std::size_t Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.id != 0; }));
  }
  bool Empty() const { return Count() == 0; }

 private:
  struct Entry {
    SubscriptionId id;
    const void* owner;
    Handler handler;
  };
  void Remove(Entry& e) {
    e.id = 0;
    e.owner = nullptr;
  }
  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
  }
  std::vector<Entry> entries_;
  SubscriptionId lastId_ = 0;
  int depth_ = 0;
};

}  // namespace eng
