#pragma once
// Interface rectangles: where an element sits inside its parent.
//
// Units are canvas units (reference pixels); the canvas multiplies by its scale factor to get
// screen pixels. The origin is bottom-left, y up. Layout of one element from its parent's rect:
//   anchor rect   = parent.min + anchorMin * parent.size .. parent.min + anchorMax * parent.size
//   size          = anchor rect size + sizeDelta
//   pivot point   = anchor rect min + anchor rect size * pivot + anchoredPosition
//   rect.min      = pivot point - size * pivot
// So with equal anchors (a point anchor) sizeDelta is the size and anchoredPosition the offset
// of the pivot from the anchor point; with anchors 0..1 the element stretches and sizeDelta is
// how much larger than the parent it is.
#include "engine/math/vec.h"

namespace eng::ui {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner

  constexpr Vec2 Min() const { return {x, y}; }
  constexpr Vec2 Max() const { return {x + width, y + height}; }
  constexpr Vec2 Size() const { return {width, height}; }
  constexpr Vec2 Center() const { return {x + width / 2, y + height / 2}; }
  // Edges count as inside.
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  constexpr Rect Scaled(float s) const { return {x * s, y * s, width * s, height * s}; }
  constexpr bool operator==(const Rect&) const = default;
};

struct RectTransform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};

  // The element's rect inside `parent`.
  Rect Compute(const Rect& parent) const;
  // The pivot point inside `parent` (an element's "position").
  Vec2 PivotPoint(const Rect& parent) const;
  bool IsPointAnchored() const { return anchorMin == anchorMax; }

  // Left-right mirror within the parent: pivot x and both anchors' x -> 1 - x (the anchors
  // trade places), position x -> -x; y stays. An exact mirror image for any anchors.
  void MirrorX();

  // Shorthands for common set-ups.
  static RectTransform Stretch(float inset = 0);  // fills the parent, `inset` from each edge
  // Anchored at a point of the parent (0..1 each), pivot there too, with a size and offset.
  static RectTransform At(Vec2 anchor, Vec2 size, Vec2 offset = {});
};

}  // namespace eng::ui
