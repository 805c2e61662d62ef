#pragma once
// Weak references to scene objects and behaviours. The scene owns them; anyone else holds a Ref,
// which turns null the moment the target is destroyed (also by destroy-at-once).
#include <memory>

#include "engine/core/assert.h"

namespace eng {

// Shared by a target and its Refs; the target resets it when it goes.
struct LifeToken {
  bool alive = true;
};

inline std::shared_ptr<LifeToken> MakeLifeToken() {
  return std::make_shared<LifeToken>();
}

// A target's own side of its Refs: whether it lives, kept inline, and the shared token made only
// when the first Ref is handed out. Most objects and behaviours never hand one out, and a token is
// a heap block of its own that a large scene would otherwise make thousands of.
class Life {
 public:
  bool Alive() const { return alive_; }
  void End() {
    alive_ = false;
    if (token_) token_->alive = false;
  }
  const std::shared_ptr<LifeToken>& Token() const {
    if (!token_) {
      token_ = MakeLifeToken();
      token_->alive = alive_;
    }
    return token_;
  }

 private:
  bool alive_ = true;
  mutable std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target, std::shared_ptr<LifeToken> token) : target_(target), token_(std::move(token)) {}
  template <class U>
  Ref(const Ref<U>& other) : target_(other.target_), token_(other.token_) {}

  T* Get() const { return target_ && token_ && token_->alive ? target_ : nullptr; }
  T* operator->() const {
    ENG_ASSERT(Get(), "a Ref is used only while its target lives");
    return Get();
  }
  T& operator*() const {
    ENG_ASSERT(Get(), "a Ref is used only while its target lives");
    return *Get();
  }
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
