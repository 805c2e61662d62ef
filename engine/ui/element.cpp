/*
 * Keeps the element tree and works out where each element lies. Children enter through Adopt,
 * which sets the parent and hands the canvas down the subtree. Destroy only marks elements through
 * the life token they share with their Refs; Sweep frees them later. Rectangles aren't stored:
 * CanvasRect climbs to the layer root on each call, so changes to a parent show at once.
 */
#include "engine/ui/element.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"

namespace eng::ui {

Element::Element(std::string name) : name_(std::move(name)) {}

// The token isn't copied: the new element makes its own, so Refs to the original never refer to
// the copy.
Element::Element(const Element& other)
    : rect(other.rect),
      portraitRect(other.portraitRect),
      name_(other.name_),
      active_(other.active_),
      raycastTarget_(other.raycastTarget_),
      blocksBelow_(other.blocksBelow_),
      layout_(other.layout_) {}

Element::~Element() {
  // Covers elements freed without Destroy, such as those below a swept parent, so their Refs turn
  // null too.
  token_->alive = false;
}

std::unique_ptr<Element> Element::CloneSelf() const {
  return std::unique_ptr<Element>(new Element(*this));
}

std::unique_ptr<Element> Element::CloneTree() const {
  std::unique_ptr<Element> copy = CloneSelf();
  for (auto& c : children_)
    if (!c->IsDestroyed()) copy->Adopt(c->CloneTree());
  return copy;
}

bool Element::ActiveInHierarchy() const {
  for (const Element* e = this; e; e = e->parent_)
    if (!e->active_ || e->IsDestroyed()) return false;
  return true;
}

void Element::Adopt(std::unique_ptr<Element> child) {
  child->parent_ = this;
  child->SetCanvasRecursive(canvas_);
  children_.push_back(std::move(child));
}

void Element::SetCanvasRecursive(Canvas* canvas) {
  canvas_ = canvas;
  for (auto& c : children_) c->SetCanvasRecursive(canvas);
}

Element& Element::AddClone(const Element& source) {
  // The copy is complete before it is adopted, so the source may even be this element or one of
  // its parents.
  std::unique_ptr<Element> copy = source.CloneTree();
  Element& ref = *copy;
  Adopt(std::move(copy));
  return ref;
}

void Element::SetParent(Element& parent) {
  if (&parent == parent_) {
    SetAsLastSibling();
    return;
  }
  // Climbs from the new parent; meeting this element on the way would mean a cycle in which the
  // subtree owns itself.
  for (const Element* e = &parent; e; e = e->parent_) {
    if (e == this) {
      log::Error("UI: an element can't become a child of itself or of its children");
      return;
    }
  }
  if (!parent_) {
    log::Error("UI: a layer root can't be moved");
    return;
  }
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::unique_ptr<Element>& c) { return c.get() == this; });
  // Ownership is taken out before the erase, which would otherwise free this element.
  std::unique_ptr<Element> self = std::move(*it);
  siblings.erase(it);
  parent.Adopt(std::move(self));
}

void Element::SetAsLastSibling() {
  if (!parent_) return;
  auto& s = parent_->children_;
  auto it = std::find_if(s.begin(), s.end(),
                         [this](const std::unique_ptr<Element>& c) { return c.get() == this; });
  // Moves one entry and keeps the order of the rest: B in A B C D gives A C D B.
  std::rotate(it, it + 1, s.end());
}

void Element::SetAsFirstSibling() {
  if (!parent_) return;
  auto& s = parent_->children_;
  auto it = std::find_if(s.begin(), s.end(),
                         [this](const std::unique_ptr<Element>& c) { return c.get() == this; });
  // C in A B C D gives C A B D.
  std::rotate(s.begin(), it, it + 1);
}

void Element::Destroy() {
  if (!parent_) {
    log::Error("UI: a layer root can't be destroyed");
    return;
  }
  token_->alive = false;
  // Each child has its own token, so marking the parent alone would leave Refs to its children
  // valid until the sweep.
  for (auto& c : children_) c->Destroy();
}

void Element::Sweep() {
  // Destroyed children go first, with their whole subtrees, so the recursion visits only
  // survivors.
  std::erase_if(children_, [](const std::unique_ptr<Element>& c) { return c->IsDestroyed(); });
  for (auto& c : children_) c->Sweep();
}

const RectTransform& Element::Placement() const {
  return portraitRect && canvas_ && canvas_->IsPortrait() ? *portraitRect : rect;
}

RectTransform& Element::Placement() {
  return portraitRect && canvas_ && canvas_->IsPortrait() ? *portraitRect : rect;
}

Rect Element::SlotInLayout(const Element& child, const Rect& own) const {
  const LayoutGroup& g = *layout_;
  bool vertical = g.axis == LayoutGroup::Axis::Vertical;
  float offset = g.padding;
  for (auto& c : children_) {
    if (c.get() == &child) break;
    // Skipped children add neither size nor spacing, so the later ones close the gap.
    if (!c->active_ || c->IsDestroyed()) continue;
    const Vec2 size = c->Placement().sizeDelta;
    offset += (vertical ? size.y : size.x) + g.spacing;
  }
  Vec2 size = child.Placement().sizeDelta;
  if (vertical) {
    float w = g.stretchAcross ? own.width - 2 * g.padding : size.x;
    // Offset counts down from the top edge while y points up: in a 300-high parent at y 0 with
    // padding 4, the third 72-high row has offset 148 and y 80.
    return {own.x + g.padding, own.y + own.height - offset - size.y, w, size.y};
  }
  float h = g.stretchAcross ? own.height - 2 * g.padding : size.y;
  return {own.x + offset, own.y + own.height - g.padding - h, size.x, h};
}

Rect Element::CanvasRect() const {
  // A layer root fills the whole canvas, whatever its own rect says.
  if (!parent_) return canvas_ ? canvas_->CanvasRect() : Rect{};
  Rect parentRect = parent_->CanvasRect();
  if (parent_->layout_) return parent_->SlotInLayout(*this, parentRect);
  return Placement().Compute(parentRect);
}

Rect Element::ScreenRect() const {
  return CanvasRect().Scaled(canvas_ ? canvas_->ScaleFactor() : 1.0f);
}

Vec2 Element::Position() const {
  Rect r = ScreenRect();
  const Vec2 pivot = Placement().pivot;
  return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

void Element::SetPosition(Vec2 screenPixels) {
  float scale = canvas_ ? canvas_->ScaleFactor() : 1.0f;
  if (scale <= 0) return;
  // Screen pixels become canvas units: at scale 0.5, a move of 30 pixels adds 60. Under a parent
  // with a layout group anchoredPosition isn't read, so the element stays in its slot.
  Vec2 delta = (screenPixels - Position()) / scale;
  Placement().anchoredPosition += delta;
}

}  // namespace eng::ui
