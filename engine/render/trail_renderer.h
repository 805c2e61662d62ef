#pragma once
// A trail: a ribbon through the places its object has been during the last `time` seconds
// (scaled time), `startWidth` wide at the object narrowing to `endWidth` at the oldest point,
// coloured by `colorGradient` from 0 at the object to 1 at the end: track marks, the tails of
// fast things.
//
// Lifecycle: the point buffer (`capacity`) is made once, at the first step (creation stays cheap
// for the many trails a level makes at once); when it is full the oldest point goes. Points are
// recorded after every frame (headless too) whenever the object has moved `minVertexDistance` from
// the newest one. Enabling and disabling clear the trail (a pooled object starts without a tail).
// Clear() drops every point, so a jump leaves no streak.
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/gradient.h"
#include "engine/render/renderable.h"
#include "engine/render/sprite_shape.h"

namespace eng {

class TrailRenderer : public Renderable {
 public:
  float time = 1;
  float startWidth = 0.2f, endWidth = 0.0f;
  float minVertexDistance = 0.1f;
  Gradient colorGradient;
  bool emitting = true;
  int capacity = 256;
  // Soft edges fade across the width (glows); otherwise the edges are crisp.
  bool softEdges = false;
  bool additive = false;

  void Clear();
  int PointCount() const { return count_; }
  void SetColorGradient(const Gradient& g) { colorGradient = g; }
  // The colour at `t` (0 at the object, 1 at the oldest end).
  Color ColorAt(float t) const { return colorGradient.Evaluate(t); }
  // The recorded points, newest first (the object's current position is not among them).
  std::vector<Vec2> Points() const;

  // One step of `dt` scaled seconds: ages the points and records the object's position.
  void Simulate(float dt);

  void OnCreate() override;
  void OnEnable() override { Clear(); }
  void OnDisable() override { Clear(); }
  void OnAfterFrame() override;
  void Draw(WorldDrawContext& ctx) override;

 private:
  struct Point {
    Vec2 position;
    float born;
  };
  void Reserve();
  const Point& At(int i) const;  // 0 = newest
  std::vector<Point> ring_;
  int newest_ = -1;
  int count_ = 0;
  float clock_ = 0;
  Vec2 last_;
  bool haveLast_ = false;
  std::vector<Vec2> scratch_;
  std::vector<float> scratchAge_;
};

}  // namespace eng
