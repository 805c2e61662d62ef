#pragma once
// The behaviours of one object, in the order they were added: the usual few inline, more on the
// heap. A scene holds hundreds of objects with one to three behaviours each, and a list on the
// heap of its own was one more block for each to make, to read in every pass and to free.
// Like a vector, adding may move the items (indices stay valid, pointers to items do not).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace eng {

class Behaviour;

class BehaviourList {
 public:
  using Item = std::unique_ptr<Behaviour>;
  static constexpr std::uint32_t kInline = 3;

  BehaviourList() = default;
  BehaviourList(const BehaviourList&) = delete;
  BehaviourList& operator=(const BehaviourList&) = delete;
  // First to last, as a vector destroys its items.
  ~BehaviourList() {
    for (std::size_t i = 0; i < size_; ++i) data_[i].~Item();
    if (data_ != Inline()) ::operator delete(static_cast<void*>(data_));
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Item& operator[](std::size_t i) { return data_[i]; }
  const Item& operator[](std::size_t i) const { return data_[i]; }
  Item* begin() { return data_; }
  Item* end() { return data_ + size_; }
  const Item* begin() const { return data_; }
  const Item* end() const { return data_ + size_; }

  void push_back(Item item) {
    if (size_ == capacity_) Grow();
    new (data_ + size_) Item(std::move(item));
    ++size_;
  }
  // Removes the item at `at`, the later ones moving up by one.
  void erase(const Item* at) {
    Item* p = data_ + (at - data_);
    std::move(p + 1, end(), p);
    data_[--size_].~Item();
  }

 private:
  Item* Inline() { return reinterpret_cast<Item*>(inline_); }
  void Grow() {
    const std::uint32_t capacity = capacity_ * 2;
    Item* bigger = static_cast<Item*>(::operator new(capacity * sizeof(Item)));
    for (std::size_t i = 0; i < size_; ++i) {
      new (bigger + i) Item(std::move(data_[i]));
      data_[i].~Item();
    }
    if (data_ != Inline()) ::operator delete(static_cast<void*>(data_));
    data_ = bigger;
    capacity_ = capacity;
  }

  Item* data_ = Inline();
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = kInline;
  alignas(Item) unsigned char inline_[kInline * sizeof(Item)];
};

}  // namespace eng
