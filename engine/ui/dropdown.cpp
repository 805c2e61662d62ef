/*
 * Runs a button that shows one chosen text and opens a scrollable list to change it. Open builds a
 * full-screen blocker in the canvas's popup layer, with one row for each option inside it, and the
 * Ref to that blocker doubles as the open state. Rows outside the current window are kept but
 * inactive; wheel and drag both move the window through Scroll. A click on a row closes the list
 * and then sets the value. While open, the per-frame tick closes the list if the drop-down is no
 * longer active.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/text.h"

namespace eng::ui {

namespace {

// An option of the open list: a click chooses it, a drag scrolls the list instead.
class OptionItem : public Button {
 public:
  OptionItem(std::string name, Color c, Ref<Dropdown> owner)
      : Button(std::move(name), c), owner_(owner) {}
  void OnPointerDown(const PointerEvent& e) override {
    Button::OnPointerDown(e);
    last_ = e.position;
    travel_ = 0;
  }
  void OnPointerDrag(const PointerEvent& e) override {
    float dy = e.position.y - last_.y;
    last_ = e.position;
    // Distances add up whatever their direction: 7 pixels up and 6 down count as 13, though the
    // pointer ends 1 pixel from its start.
    travel_ += std::abs(dy);
    if (Dropdown* d = owner_.Get()) d->DragList(dy);
  }
  void OnPointerUp(const PointerEvent& e, bool over) override {
    // After 12 or more screen pixels of travel the release is passed on as being off the item, so
    // that a scroll doesn't count as a choice.
    Button::OnPointerUp(e, over && travel_ < 12);
  }

 protected:
  OptionItem(const OptionItem&) = default;
  std::unique_ptr<Element> CloneSelf() const override {
    return std::unique_ptr<Element>(new OptionItem(*this));
  }

 private:
  Ref<Dropdown> owner_;
  Vec2 last_;
  float travel_ = 0;
};

}  // namespace

Dropdown::Dropdown(std::string name) : Button(std::move(name)) {
  rect.sizeDelta = {420, 72};
  cornerRadius = 10;
}

// The open list's Refs and scroll state are left at their defaults, so a copy starts closed.
// Sharing list_ would let the copy's destructor destroy the original's list.
Dropdown::Dropdown(const Dropdown& o)
    : Button(o),
      OnValueChanged(o.OnValueChanged),
      listColor(o.listColor),
      itemColor(o.itemColor),
      chosenItemColor(o.chosenItemColor),
      options_(o.options_),
      value_(o.value_) {}

Dropdown::~Dropdown() {
  // The list hangs under the popup layer, not under this element, so it has to be destroyed
  // explicitly.
  if (Element* l = list_.Get()) l->Destroy();
}

std::unique_ptr<Element> Dropdown::CloneSelf() const {
  return std::unique_ptr<Element>(new Dropdown(*this));
}

Text& Dropdown::Caption() {
  // A live Text child is returned as it is, keeping its styling; the defaults below apply only
  // when there is none.
  for (std::size_t i = 0; i < ChildCount(); ++i)
    if (auto* t = dynamic_cast<Text*>(Child(i)); t && !t->IsDestroyed()) return *t;
  Text& t = Label();
  t.richText = false;
  t.align = HAlign::Left;
  t.rect = RectTransform::Stretch();
  t.rect.sizeDelta = {-24 - 64, -8};  // room for the arrow at the right
  t.rect.anchoredPosition = {-20, 0};
  return t;
}

void Dropdown::RefreshCaption() {
  Caption().text = ValueText();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshCaption();
}

void Dropdown::AddOption(std::string text) {
  options_.push_back(std::move(text));
  RefreshCaption();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  options_.insert(options_.end(), texts.begin(), texts.end());
  RefreshCaption();
}

void Dropdown::SetValueWithoutNotify(int index) {
  // With no options last is 0, so value_ becomes 0 and ValueText guards the lookup. With three
  // options, index 7 becomes 2.
  int last = std::max(0, static_cast<int>(options_.size()) - 1);
  value_ = std::clamp(index, 0, last);
  RefreshCaption();
}

void Dropdown::SetValue(int index) {
  int old = value_;
  SetValueWithoutNotify(index);
  // The comparison uses the clamped value: with the last of three options chosen, SetValue(9)
  // raises nothing.
  if (value_ != old) OnValueChanged.Raise(value_);
}

std::string Dropdown::ValueText() const {
  if (value_ < 0 || value_ >= static_cast<int>(options_.size())) return {};
  return options_[static_cast<std::size_t>(value_)];
}

void Dropdown::OnPointerUp(const PointerEvent& e, bool over) {
  // Read before the base class handles the release, since that may change the pressed state.
  bool wasPressed = IsPressed();
  Button::OnPointerUp(e, over);
  if (wasPressed && over && Interactable() && !IsOpen()) Open();
}

void Dropdown::Open() {
  Canvas* canvas = GetCanvas();
  if (!canvas || IsOpen() || options_.empty()) return;
  float scale = canvas->ScaleFactor();
  Rect own = ScreenRect().Scaled(1 / scale);  // canvas units
  Rect screen = canvas->CanvasRect();

  // A clear full-screen catcher: a press anywhere outside the list closes it.
  auto& blocker = canvas->PopupLayer().Add<Button>(Name() + " List", Color::Clear());
  blocker.rect = RectTransform::Stretch();
  blocker.cornerRadius = 0;
  // Handlers capture a Ref because the list stays in memory until a sweep and may outlast the
  // drop-down.
  Ref<Dropdown> self = GetRefAs(this);
  blocker.OnPressChanged.Subscribe([self](bool down) {
    if (down && self) self->Close();
  });

  float itemH = own.height;
  // Example: screen height 1080, own y 500 and height 72 give below 500, above 508 and room 500.
  // Twenty options need 1440, so room grows to 1072 and 14 rows show. With value 10 the window
  // starts at 10 - 7 = 3.
  float below = own.y - screen.y, above = screen.y + screen.height - (own.y + own.height);
  float room = std::max(below, above) - 8;
  int count = static_cast<int>(options_.size());
  // A long list shows what fits and scrolls; it may also cover the drop-down itself then.
  if (itemH * static_cast<float>(count) > room) room = std::max(room, screen.height - 8);
  visible_ = std::clamp(static_cast<int>(room / itemH), 1, count);
  first_ = std::clamp(value_ - visible_ / 2, 0, count - visible_);
  // Drags arrive in screen pixels, so the row height is kept in those and not in canvas units.
  itemPixels_ = itemH * scale;
  dragRest_ = 0;
  float listH = itemH * static_cast<float>(visible_) + 8;
  float y = (below >= listH || below >= above) ? own.y - listH : own.y + own.height;
  // Keeps the list on screen, over the drop-down if need be: in the example above listH is 1016,
  // so y drops from 572 to 64. The inner max keeps the upper bound from falling below the lower
  // one, which std::clamp requires.
  y = std::clamp(y, screen.y, std::max(screen.y, screen.y + screen.height - listH));

  auto& list = blocker.Add<Image>("Options", listColor);
  list.cornerRadius = cornerRadius;
  list.rect = RectTransform::At({0, 0}, {own.width, listH}, {own.x, y});
  list.rect.pivot = {0, 0};
  // The padding of 4 at top and bottom is the 8 added to listH.
  list.SetLayoutGroup(LayoutGroup{LayoutGroup::Axis::Vertical, 0, 4, true});
  for (std::size_t i = 0; i < options_.size(); ++i) {
    int index = static_cast<int>(i);
    auto& item = list.Add<OptionItem>("Option " + std::to_string(i),
                                      index == value_ ? chosenItemColor : itemColor, self);
    item.rect.sizeDelta = {own.width, itemH};
    item.cornerRadius = 6;
    Text& label = item.Label();
    label.text = options_[i];
    label.richText = false;
    label.align = HAlign::Left;
    label.fontSize = Caption().fontSize;
    label.rect = RectTransform::Stretch();
    label.rect.sizeDelta = {-40, -4};
    item.OnClick.Subscribe([self, index] {
      if (!self) return;
      // Closing first lets OnValueChanged handlers find the list closed. Destroy only marks the
      // rows, so this running handler isn't freed under itself.
      self->Close();
      self->SetValue(index);
    });
  }
  // ShowWindow reads items_, so it must be set first.
  items_ = list.GetRef();
  ShowWindow();
  list_ = blocker.GetRef();
  canvas->AddTicker(*this);
}

void Dropdown::ShowWindow() {
  Element* list = items_.Get();
  if (!list) return;
  for (std::size_t i = 0; i < list->ChildCount(); ++i) {
    int index = static_cast<int>(i);
    // Child order equals option order. Inactive rows take no room in the layout, so the visible
    // ones move up to the top.
    list->Child(i)->SetActive(index >= first_ && index < first_ + visible_);
  }
}

void Dropdown::Scroll(int options) {
  if (!IsOpen()) return;
  int count = static_cast<int>(options_.size());
  first_ = std::clamp(first_ + options, 0, std::max(0, count - visible_));
  ShowWindow();
}

void Dropdown::DragList(float pixels) {
  // Dragging up brings later options into view.
  dragRest_ += pixels;
  // The cast drops the fraction and the rest carries over: with 72-pixel rows, two drags of 50
  // give one step and leave 28.
  int steps = static_cast<int>(dragRest_ / itemPixels_);
  if (steps == 0) return;
  dragRest_ -= static_cast<float>(steps) * itemPixels_;
  Scroll(steps);
}

void Dropdown::Close() {
  // Destroy also marks everything below the blocker, so items_ turns null along with it.
  if (Element* l = list_.Get()) l->Destroy();
  list_ = Ref<Element>();
}

void Dropdown::OnCanvasFrame() {
  if (!IsOpen()) return;
  // Hiding the drop-down doesn't hide its list, which sits in another layer, so this is checked
  // each frame.
  if (!ActiveInHierarchy()) {
    Close();
    return;
  }
  Canvas* canvas = GetCanvas();
  if (Input* input = canvas ? canvas->GetInput() : nullptr) {
    float wheel = input->MouseWheel();
    // One option per frame, however far the wheel turned.
    if (wheel != 0) Scroll(wheel > 0 ? -1 : 1);  // wheel away from the user: earlier options
  }
}

void Dropdown::Draw(DrawContext& ctx) {
  Button::Draw(ctx);
  if (!ctx.renderer) return;
  // The arrow: a small downward triangle at the right edge.
  Rect r = ScreenRect();
  float s = std::min(r.height * 0.22f, 24 * ctx.scale);
  Vec2 c{r.x + r.width - r.height * 0.5f, r.y + r.height / 2};
  // Flips to SDL's downward y and centres the triangle: screen height 1080, c.y 540 and s 16 put
  // its top at 532 and its tip at 548.
  float top = static_cast<float>(ctx.screenHeight) - c.y - s / 2;
  Color col = Caption().color;
  SDL_Color sc{ToByte(col.r), ToByte(col.g), ToByte(col.b),
               ToByte(col.a * (Interactable() ? 1 : 0.5f))};
  SDL_Vertex v[3] = {
      {{c.x - s, top}, sc, {0, 0}}, {{c.x + s, top}, sc, {0, 0}}, {{c.x, top + s}, sc, {0, 0}}};
  SDL_RenderGeometry(ctx.renderer, nullptr, v, 3, nullptr, 0);
}

}  // namespace eng::ui
