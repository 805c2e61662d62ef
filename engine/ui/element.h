#pragma once
// An interface element: a node of a canvas's tree with a rectangle, an active flag and children.
//
// Ownership: the canvas owns its layer roots, every element owns its children. Others hold raw
// pointers for the life of the scene or a Ref (GetRef) when the element may be destroyed first.
// Destroy() takes the element (and its children) out of hit tests and drawing at once, turns its
// Refs null, and frees it at the canvas's next sweep (never during a click handler).
// Drawing and hit testing go depth-first in child order: later siblings and children are in
// front of earlier ones and of their parent.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/ui/rect.h"

namespace eng {
class Input;
}

namespace eng::ui {

class Canvas;
struct DrawContext;

// A pointer (a finger, or the mouse off mobile) as elements see it; position in screen pixels.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;
};

// Children of an element with a layout group are placed one after another instead of by their
// own anchors: each takes its sizeDelta along the axis and, when `stretchAcross`, the parent's
// full width (or height) minus the padding. Inactive children take no room.
struct LayoutGroup {
  enum class Axis { Vertical, Horizontal };
  Axis axis = Axis::Vertical;  // vertical lists go from the top down, horizontal from the left
  float spacing = 0;
  float padding = 0;
  bool stretchAcross = true;
};

class Element {
 public:
  explicit Element(std::string name = {});
  Element& operator=(const Element&) = delete;
  virtual ~Element();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Layout within the parent, canvas units (see rect.h).
  RectTransform rect;
  // Where the element goes instead while the canvas is taller than wide (a phone held upright),
  // for layouts that must flow differently; unset, `rect` holds in both.
  std::optional<RectTransform> portraitRect;
  // The one of the two in use now.
  const RectTransform& Placement() const;
  RectTransform& Placement();

  // --- activity and hit testing ------------------------------------------------------------
  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active) { active_ = active; }
  // Whether the hit test lists this element (children are tested on their own).
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  // A hit on this element ends the hit test: nothing behind it is listed (modal blockers).
  bool BlocksHitsBelow() const { return blocksBelow_; }
  void SetBlocksHitsBelow(bool on) { blocksBelow_ = on; }

  // --- the tree ----------------------------------------------------------------------------
  Element* Parent() const { return parent_; }
  std::size_t ChildCount() const { return children_.size(); }
  Element* Child(std::size_t i) const { return children_[i].get(); }
  // A new child, in front of the existing ones.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto e = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *e;
    Adopt(std::move(e));
    return ref;
  }
  // A deep copy of `source` (settings, children, handlers) as a new front-most child.
  Element& AddClone(const Element& source);
  template <class T>
  T& AddClone(const T& source) {
    return static_cast<T&>(AddClone(static_cast<const Element&>(source)));
  }
  // Moves this element under `parent`, in front of its children; rect values are kept.
  void SetParent(Element& parent);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  void Destroy();
  bool IsDestroyed() const { return !token_->alive; }
  Ref<Element> GetRef() { return Ref<Element>(this, token_); }
  template <class T>
  Ref<T> GetRefAs(T* self) {
    return Ref<T>(self, token_);
  }

  // Depth-first search below this element (not itself) by name, of a kind.
  template <class T = Element>
  T* Find(std::string_view name) const {
    for (auto& c : children_) {
      if (c->IsDestroyed()) continue;
      if (c->name_ == name)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      if (auto* t = c->template Find<T>(name)) return t;
    }
    return nullptr;
  }
  // This element and everything below it, of a kind; inactive ones only when asked.
  template <class T>
  void FindAll(std::vector<T*>& out, bool includeInactive = false) {
    if (IsDestroyed() || (!includeInactive && !active_)) return;
    if (auto* t = dynamic_cast<T*>(this)) out.push_back(t);
    for (auto& c : children_) c->FindAll<T>(out, includeInactive);
  }

  // --- geometry ------------------------------------------------------------------------------
  Canvas* GetCanvas() const { return canvas_; }
  // In canvas units (origin at the canvas's bottom-left).
  Rect CanvasRect() const;
  // In screen pixels (origin bottom-left).
  Rect ScreenRect() const;
  // The pivot point in screen pixels: what "the element's position" means.
  Vec2 Position() const;
  // Moves the element so its pivot lands on this screen point (changes anchoredPosition).
  void SetPosition(Vec2 screenPixels);
  void SetLayoutGroup(std::optional<LayoutGroup> group) { layout_ = group; }
  const std::optional<LayoutGroup>& GetLayoutGroup() const { return layout_; }

  // --- hooks for element kinds -----------------------------------------------------------------
  // Draws this element only; the canvas draws children after it.
  virtual void Draw(DrawContext&) {}
  // Elements that take pointers (buttons, sliders...). A hit on an element that does not is
  // passed up to the nearest parent that does.
  virtual bool HandlesPointer() const { return false; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerDrag(const PointerEvent&) {}
  // `over`: released over this element (the element the release point resolves to is this).
  virtual void OnPointerUp(const PointerEvent&, bool /*over*/) {}
  // Keyboard focus (text fields): the canvas calls these.
  virtual void OnFocusGained(Input*) {}
  virtual void OnFocusLost(Input*) {}
  virtual void OnFocusedFrame(Input&) {}
  // Called every canvas frame while registered with Canvas::AddTicker.
  virtual void OnCanvasFrame() {}
  // As the scope of keyboard and pad navigation: the control the first move lands on (null:
  // the first or the last in reading order), and what going back does (true: handled here).
  virtual Element* NavigationStart() { return nullptr; }
  virtual bool OnNavigateBack() { return false; }

 protected:
  // Copies settings only: no parent, children, canvas or identity (clones use it).
  Element(const Element& other);
  // The copy of this element alone (no children); every kind overrides it.
  virtual std::unique_ptr<Element> CloneSelf() const;

 private:
  friend class Canvas;
  void Adopt(std::unique_ptr<Element> child);
  void SetCanvasRecursive(Canvas* canvas);
  Rect SlotInLayout(const Element& child, const Rect& own) const;
  void Sweep();  // frees destroyed children, depth-first
  std::unique_ptr<Element> CloneTree() const;

  std::string name_;
  bool active_ = true;
  bool raycastTarget_ = false;
  bool blocksBelow_ = false;
  std::optional<LayoutGroup> layout_;
  Element* parent_ = nullptr;
  Canvas* canvas_ = nullptr;
  std::vector<std::unique_ptr<Element>> children_;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

}  // namespace eng::ui
