#pragma once
// A networked variable of bool, int, float, string or colour, declared as a member of a
// NetworkedPart:
//
//   eng::NetVar<int> mp_score{*this, 0, eng::NetWrite::Owner};
//   mp_score.OnChanged.Subscribe([this](const int& old, const int& now) { ... });
//   mp_score = 5;            // or Set(5), which returns false when this peer may not write
//
// Contract: a write by a peer with permission stores the value and raises OnChanged at once on
// that peer; the change travels at the end of the frame (only the last value of the frame), and
// every other peer raises OnChanged when it arrives. The spawn message carries the current
// values, which a new copy takes without raising OnChanged. A refused write changes nothing.
#include <string>

#include "engine/core/event.h"
#include "engine/net/networked_part.h"

namespace eng {

template <class T>
class NetVar : public NetVarBase {
  static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                    std::is_same_v<T, std::string> || std::is_same_v<T, Color>,
                "networked variables are bool, int, float, string or colour");

 public:
  explicit NetVar(NetworkedPart& part, T initial = T{}, NetWrite permission = NetWrite::Owner)
      : NetVarBase(part, NetTypeOf<T>(), permission), value_(std::move(initial)) {}

  const T& Value() const { return value_; }
  operator const T&() const { return value_; }

  bool Set(const T& v) {
    if (!BeginWrite()) return false;
    if (v == value_) return true;
    T old = value_;
    value_ = v;
    Changed();
    OnChanged.Raise(old, value_);
    return true;
  }
  NetVar& operator=(const T& v) {
    Set(v);
    return *this;
  }

  NetValue WireValue() const override { return NetValue(value_); }
  void ApplyWire(const NetValue& v, bool notify) override {
    const T* p = std::get_if<T>(&v);
    if (!p || *p == value_) return;
    T old = value_;
    value_ = *p;
    if (notify) OnChanged.Raise(old, value_);
  }

  // (old value, new value)
  Event<const T&, const T&> OnChanged;

 private:
  T value_;
};

}  // namespace eng
