#include "engine/ui/rect.h"

namespace eng::ui {

Rect RectTransform::Compute(const Rect& parent) const {
  Vec2 aMin{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
  Vec2 aMax{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
  Vec2 anchorSize = aMax - aMin;
  Vec2 size = anchorSize + sizeDelta;
  Vec2 pivotPoint{aMin.x + anchorSize.x * pivot.x + anchoredPosition.x,
                  aMin.y + anchorSize.y * pivot.y + anchoredPosition.y};
  return {pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y, size.x, size.y};
}

Vec2 RectTransform::PivotPoint(const Rect& parent) const {
  Rect r = Compute(parent);
  return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

void RectTransform::MirrorX() {
  // The anchors' x become 1 - x and trade places, so a stretched element keeps min <= max and
  // is mirrored exactly as well; for a point anchor the swap changes nothing.
  pivot.x = 1 - pivot.x;
  float newMin = 1 - anchorMax.x;
  anchorMax.x = 1 - anchorMin.x;
  anchorMin.x = newMin;
  anchoredPosition.x = -anchoredPosition.x;
}

RectTransform RectTransform::Stretch(float inset) {
  RectTransform t;
  t.anchorMin = {0, 0};
  t.anchorMax = {1, 1};
  t.sizeDelta = {-2 * inset, -2 * inset};
  return t;
}

RectTransform RectTransform::At(Vec2 anchor, Vec2 size, Vec2 offset) {
  RectTransform t;
  t.anchorMin = anchor;
  t.anchorMax = anchor;
  t.pivot = anchor;
  t.sizeDelta = size;
  t.anchoredPosition = offset;
  return t;
}

}  // namespace eng::ui
