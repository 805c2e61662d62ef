/*
 * Walks the element trees once to collect screen rectangles, then checks that flat list against
 * the window and pair by pair. Texts too big for their box are noted during the walk, so "cut"
 * entries come first, followed by "outside" and then "overlap". Whether an overlap is intended is
 * decided from the kinds of the two boxes, their containment and their place in the tree, not from
 * drawing order.
 */
#include "engine/ui/layout_audit.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace eng::ui {

namespace {

// A pixel of give everywhere: edges that touch are not an overlap.
constexpr float kSlack = 1;

enum class Kind { Text, Control, Surface };

struct Box {
  const Element* element;
  Rect rect;
  Kind kind;
};

std::string Where(const Rect& r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) +
         " " + std::to_string(static_cast<int>(r.width)) + "x" +
         std::to_string(static_cast<int>(r.height)) + ")";
}

std::string PathOf(const Element* e) {
  std::string path = e->Name().empty() ? "?" : e->Name();
  // Stops before the topmost ancestor, whose name is left out: Title in Card in Page in a root
  // gives "Page/Card/Title".
  for (const Element* p = e->Parent(); p && p->Parent(); p = p->Parent())
    path = (p->Name().empty() ? "?" : p->Name()) + "/" + path;
  return path;
}

bool Contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

bool Overlap(const Rect& a, const Rect& b) {
  // Negative when the two lie apart. Spans 0..100 and 99..150 share 1, which is not more than
  // kSlack, while 98..150 shares 2 and counts if the height does too.
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > kSlack && h > kSlack;
}

bool IsAncestor(const Element* a, const Element* b) {
  for (const Element* p = b->Parent(); p; p = p->Parent())
    if (p == a) return true;
  return false;
}

void Collect(const Element& e, std::vector<Box>& out, std::vector<LayoutProblem>& problems) {
  // The element's own flag is enough here, because AuditLayout has checked the root's ancestors
  // and returning skips the whole subtree.
  if (e.IsDestroyed() || !e.ActiveSelf()) return;
  // The order of the casts matters: InputField derives from Image, so controls must be tried
  // before the plain Image case or a field would count as a surface.
  if (const auto* t = dynamic_cast<const Text*>(&e)) {
    if (!t->text.empty() && t->color.a > 0) {
      out.push_back({&e, t->InkRect(), Kind::Text});
      if (!t->FitsRect()) problems.push_back({"cut", PathOf(&e) + " " + Where(t->InkRect()), {}});
    }
  } else if (dynamic_cast<const Button*>(&e) || dynamic_cast<const InputField*>(&e) ||
             dynamic_cast<const Slider*>(&e) || dynamic_cast<const Toggle*>(&e)) {
    out.push_back({&e, e.ScreenRect(), Kind::Control});
  } else if (const auto* image = dynamic_cast<const Image*>(&e)) {
    if (image->color.a > 0 || image->texture) out.push_back({&e, e.ScreenRect(), Kind::Surface});
  }
  for (std::size_t i = 0; i < e.ChildCount(); ++i) Collect(*e.Child(i), out, problems);
}

// The nearest parent that is not a picture itself.
const Element* GroupOf(const Box& b) {
  const Element* p = b.element->Parent();
  while (p && p->Parent()) {
    const auto* image = dynamic_cast<const Image*>(p);
    // The negation of the test in Collect, so a picture that got a box is climbed past and a clear
    // one ends the climb. Keep the two in step.
    if (!image || (image->color.a <= 0 && !image->texture)) break;
    p = p->Parent();
  }
  return p;
}

// Whether `a` may hold `b`: a surface holds anything inside it, a control only its own parts.
bool Holds(const Box& a, const Box& b) {
  // Pictures in one clear group are the layers of one drawing (a padlock's shackle and body);
  // cards right on a layer are not.
  if (a.kind == Kind::Surface && b.kind == Kind::Surface && GroupOf(a) == GroupOf(b) &&
      GroupOf(a)->Parent())
    return true;
  if (!Contains(a.rect, b.rect)) return false;
  if (a.kind == Kind::Surface) return true;
  // Texts end up false here, so two overlapping texts are reported even when one lies inside the
  // other.
  return a.kind == Kind::Control && IsAncestor(a.element, b.element);
}

}  // namespace

std::string LayoutProblem::Describe() const {
  if (what == "overlap") return first + " overlaps " + second;
  if (what == "cut") return first + ": the text does not fit its box";
  return first + " is outside the window";
}

std::vector<LayoutProblem> AuditLayout(const Canvas& canvas, const std::vector<Element*>& roots) {
  std::vector<Box> boxes;
  std::vector<LayoutProblem> problems;
  for (const Element* root : roots)
    if (root && root->ActiveInHierarchy()) Collect(*root, boxes, problems);
  const Rect window{0, 0, canvas.ScreenSize().x, canvas.ScreenSize().y};
  for (const Box& b : boxes)
    if (!Contains(window, b.rect))
      problems.push_back({"outside", PathOf(b.element) + " " + Where(b.rect), {}});
  // Each pair is visited once, which is why Holds is asked both ways below. The work grows with
  // the square of the number of boxes.
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const Box &a = boxes[i], &b = boxes[j];
      if (!Overlap(a.rect, b.rect) || Holds(a, b) || Holds(b, a)) continue;
      problems.push_back({"overlap", PathOf(a.element) + " " + Where(a.rect),
                          PathOf(b.element) + " " + Where(b.rect)});
    }
  return problems;
}

}  // namespace eng::ui
