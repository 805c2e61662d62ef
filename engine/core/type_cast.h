#pragma once
// MemoCast<T>(p): dynamic_cast<T*>(p) for engine parts (behaviours, scene systems), remembered
// per dynamic type.
//
// Whether a downcast or cross-cast succeeds depends only on the object's dynamic type, but each
// dynamic_cast walks the class hierarchy again; finds over scenes of thousands of behaviours
// were spending most of their time there. Each target type keeps a small table (per thread) of
// the dynamic types it has met and whether they convert: a miss then costs a typeid and a
// lookup, a hit a static_cast where the language allows one (the result is the same object:
// every part derives from its base once, or it could not have been stored as one).
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace eng {

namespace detail {

struct CastMemo {
  static constexpr std::size_t kSlots = 64;  // a power of two
  const std::type_info* types[kSlots] = {};
  bool converts[kSlots] = {};
  std::size_t used = 0;

  // 1: converts, 0: does not, -1: not known yet.
  int Find(const std::type_info* type) const {
    for (std::size_t i = Slot(type), n = 0; n < kSlots; i = (i + 1) & (kSlots - 1), ++n) {
      if (types[i] == type) return converts[i] ? 1 : 0;
      if (!types[i]) return -1;
    }
    return -1;
  }
  void Remember(const std::type_info* type, bool yes) {
    if (used >= kSlots / 2) return;  // full enough: plain dynamic_cast from here on
    std::size_t i = Slot(type);
    while (types[i]) i = (i + 1) & (kSlots - 1);
    types[i] = type;
    converts[i] = yes;
    ++used;
  }
  static std::size_t Slot(const std::type_info* type) {
    const auto bits = reinterpret_cast<std::uintptr_t>(type);
    return static_cast<std::size_t>((bits >> 4) ^ (bits >> 10)) & (kSlots - 1);
  }
};

}  // namespace detail

template <class T, class Base>
T* MemoCast(Base* p) {
  if constexpr (std::is_base_of_v<T, Base>) {
    return p;
  } else {
    if (!p) return nullptr;
    thread_local detail::CastMemo memo;
    const std::type_info* type = &typeid(*p);
    const int known = memo.Find(type);
    if (known == 0) return nullptr;
    if (known == 1) {
      if constexpr (std::is_base_of_v<Base, T> && requires { static_cast<T*>(p); })
        return static_cast<T*>(p);
      else
        return dynamic_cast<T*>(p);
    }
    T* t = dynamic_cast<T*>(p);
    memo.Remember(type, t != nullptr);
    return t;
  }
}

}  // namespace eng
