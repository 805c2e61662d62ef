#pragma once
// Named physics layers and the collision matrix of one physics world.
//
// A scene object's layer (SceneObject::Layer, 0..31) decides which colliders its colliders meet:
// two colliders collide (or trigger) when the matrix says their layers do. Ray casts take a mask
// of layers and never hit the ignore-ray layer. Layer 0 is "Default" and layer 2 "IgnoreRaycast";
// the game names its own layers with Define. A layer outside 0..31 counts as "Default".
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class LayerTable {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr std::uint32_t kAll = 0xFFFFFFFFu;

  // "Default" and "IgnoreRaycast" named; every pair of layers collides.
  LayerTable();

  // Names a layer. False, with an error line, for an index outside 0..31 or a name already used
  // by another layer. Renaming a layer is allowed.
  bool Define(int layer, std::string name);
  // The layer with that name, or -1.
  int NameToLayer(std::string_view name) const;
  // The name of a layer, or empty.
  const std::string& LayerName(int layer) const;
  // The mask of the named layers; unknown names add nothing (with an error line).
  std::uint32_t MaskOf(std::initializer_list<std::string_view> names) const;

  // Collision matrix, symmetric.
  void SetCollision(int a, int b, bool collide);
  bool Collides(int a, int b) const;
  // The layers that `layer` collides with, as a bit mask.
  std::uint32_t CollisionMask(int layer) const { return matrix_[Clamp(layer)]; }

  // The layer that ray casts never hit.
  int IgnoreRayLayer() const { return ignoreRay_; }
  void SetIgnoreRayLayer(int layer) { ignoreRay_ = Clamp(layer); }

  // A valid layer index for any int (outside 0..31 gives "Default").
  static int Clamp(int layer) { return layer >= 0 && layer < kCount ? layer : kDefault; }
  static std::uint32_t Bit(int layer) { return 1u << Clamp(layer); }

 private:
  std::array<std::string, kCount> names_;
  std::array<std::uint32_t, kCount> matrix_;
  int ignoreRay_ = kIgnoreRaycast;
};

}  // namespace eng
