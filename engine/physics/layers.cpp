/*
 * Holds layer names and a symmetric collision matrix, one 32-bit row per layer. Names resolve to
 * indices by linear search, and masks are built from those indices. Naming rejects a bad index,
 * while the matrix calls clamp it to layer 0.
 */
#include "engine/physics/layers.h"

#include "engine/core/log.h"

namespace eng {

LayerTable::LayerTable() {
  matrix_.fill(kAll);
  names_[kDefault] = "Default";
  names_[kIgnoreRaycast] = "IgnoreRaycast";
}

bool LayerTable::Define(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) {
    log::Error("physics layer index " + std::to_string(layer) + " is outside 0..31");
    return false;
  }
  if (name.empty()) {
    log::Error("a physics layer needs a name");
    return false;
  }
  int existing = NameToLayer(name);
  // Giving a layer the name it already has passes.
  if (existing >= 0 && existing != layer) {
    log::Error("physics layer name \"" + name + "\" is already layer " + std::to_string(existing));
    return false;
  }
  names_[static_cast<std::size_t>(layer)] = std::move(name);
  return true;
}

int LayerTable::NameToLayer(std::string_view name) const {
  // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

const std::string& LayerTable::LayerName(int layer) const {
  // Static, so the returned reference outlives the call.
  static const std::string kNone;
  return layer >= 0 && layer < kCount ? names_[static_cast<std::size_t>(layer)] : kNone;
}

std::uint32_t LayerTable::MaskOf(std::initializer_list<std::string_view> names) const {
  std::uint32_t mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l < 0)
      log::Error("no physics layer named \"" + std::string(n) + "\"");
    else
      mask |= Bit(l);
  }
  return mask;
}

void LayerTable::SetCollision(int a, int b, bool collide) {
  a = Clamp(a);
  b = Clamp(b);
  // Both rows change together because Collides reads only a's row: clearing (0, 2) drops bit 2
  // from row 0 and bit 0 from row 2.
  auto& ma = matrix_[static_cast<std::size_t>(a)];
  auto& mb = matrix_[static_cast<std::size_t>(b)];
  if (collide) {
    ma |= Bit(b);
    mb |= Bit(a);
  } else {
    ma &= ~Bit(b);
    mb &= ~Bit(a);
  }
}

bool LayerTable::Collides(int a, int b) const {
  return (CollisionMask(a) & Bit(b)) != 0;
}

}  // namespace eng
