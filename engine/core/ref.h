#pragma once
// Weak references to scene objects and behaviours. The scene owns them; anyone else holds a Ref,
// which turns null the moment the target is destroyed (also by destroy-at-once).
#include <cstddef>
#include <memory>
#include <new>

namespace eng {

// Shared by a target and its Refs; the target resets it when it goes.
struct LifeToken {
  bool alive = true;
};

namespace detail {

// Every object and behaviour makes a token, and a level load makes and frees thousands of them:
// their blocks (all of one size) are kept on a per-thread free list instead of going back to the
// general heap. A block freed on another thread joins that thread's list. The list itself is
// plain data, valid to the thread's very end; a reaper empties and closes it when the thread's
// locals are destroyed, and tokens freed after that (by statics) go straight to the heap.
struct TokenBlock {
  TokenBlock* next;
};
struct TokenBlockList {
  TokenBlock* free = nullptr;
  std::size_t count = 0;
  bool closed = false;
};
inline thread_local TokenBlockList tokenBlocks;

class TokenBlocks {
 public:
  static void* Take(std::size_t size) {
    List& l = Open();
    if (size > kBlockSize || l.closed) return ::operator new(size);
    if (Block* b = l.free) {
      l.free = b->next;
      --l.count;
      return b;
    }
    return ::operator new(kBlockSize);
  }
  static void Give(void* p, std::size_t size) {
    List& l = Open();
    if (size > kBlockSize || l.closed || l.count >= kMaxKept) {
      ::operator delete(p);
      return;
    }
    auto* b = static_cast<Block*>(p);
    b->next = l.free;
    l.free = b;
    ++l.count;
  }

 private:
  static constexpr std::size_t kBlockSize = 32;  // a token's shared block (counts and flag)
  static constexpr std::size_t kMaxKept = 1 << 16;
  using Block = TokenBlock;
  using List = TokenBlockList;
  struct Reaper {
    ~Reaper() {
      List& l = tokenBlocks;
      while (Block* b = l.free) {
        l.free = b->next;
        ::operator delete(b);
      }
      l.count = 0;
      l.closed = true;
    }
  };
  static List& Open() {
    thread_local Reaper reaper;
    (void)reaper;
    return tokenBlocks;
  }
};

template <class T>
struct TokenAllocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t));
  TokenAllocator() = default;
  template <class U>
  TokenAllocator(const TokenAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(TokenBlocks::Take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { TokenBlocks::Give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const TokenAllocator<U>&) const {
    return true;
  }
};

}  // namespace detail

inline std::shared_ptr<LifeToken> MakeLifeToken() {
  return std::allocate_shared<LifeToken>(detail::TokenAllocator<LifeToken>());
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target, std::shared_ptr<LifeToken> token) : target_(target), token_(std::move(token)) {}
  template <class U>
  Ref(const Ref<U>& other) : target_(other.target_), token_(other.token_) {}

  T* Get() const { return target_ && token_ && token_->alive ? target_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  template <class U>
  friend class Ref;
  T* target_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace eng
