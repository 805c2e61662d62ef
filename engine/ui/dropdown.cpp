#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/text.h"

namespace eng::ui {

Dropdown::Dropdown(std::string name) : Button(std::move(name)) {
  rect.sizeDelta = {420, 72};
  cornerRadius = 10;
}

Dropdown::Dropdown(const Dropdown& o)
    : Button(o),
      OnValueChanged(o.OnValueChanged),
      listColor(o.listColor),
      itemColor(o.itemColor),
      chosenItemColor(o.chosenItemColor),
      options_(o.options_),
      value_(o.value_) {}

Dropdown::~Dropdown() {
  if (Element* l = list_.Get()) l->Destroy();
}

std::unique_ptr<Element> Dropdown::CloneSelf() const {
  return std::unique_ptr<Element>(new Dropdown(*this));
}

Text& Dropdown::Caption() {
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
  int last = std::max(0, static_cast<int>(options_.size()) - 1);
  value_ = std::clamp(index, 0, last);
  RefreshCaption();
}

void Dropdown::SetValue(int index) {
  int old = value_;
  SetValueWithoutNotify(index);
  if (value_ != old) OnValueChanged.Raise(value_);
}

std::string Dropdown::ValueText() const {
  if (value_ < 0 || value_ >= static_cast<int>(options_.size())) return {};
  return options_[static_cast<std::size_t>(value_)];
}

void Dropdown::OnPointerUp(const PointerEvent& e, bool over) {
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
  Ref<Dropdown> self = GetRefAs(this);
  blocker.OnPressChanged.Subscribe([self](bool down) {
    if (down && self) self->Close();
  });

  float itemH = own.height;
  float listH = itemH * static_cast<float>(options_.size()) + 8;
  float below = own.y - screen.y, above = screen.y + screen.height - (own.y + own.height);
  float y = (below >= listH || below >= above) ? own.y - listH : own.y + own.height;
  y = std::clamp(y, screen.y, std::max(screen.y, screen.y + screen.height - listH));

  auto& list = blocker.Add<Image>("Options", listColor);
  list.cornerRadius = cornerRadius;
  list.rect = RectTransform::At({0, 0}, {own.width, listH}, {own.x, y});
  list.rect.pivot = {0, 0};
  list.SetLayoutGroup(LayoutGroup{LayoutGroup::Axis::Vertical, 0, 4, true});
  for (std::size_t i = 0; i < options_.size(); ++i) {
    int index = static_cast<int>(i);
    auto& item = list.Add<Button>("Option " + std::to_string(i),
                                  index == value_ ? chosenItemColor : itemColor);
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
      self->Close();
      self->SetValue(index);
    });
  }
  list_ = blocker.GetRef();
  canvas->AddTicker(*this);
}

void Dropdown::Close() {
  if (Element* l = list_.Get()) l->Destroy();
  list_ = Ref<Element>();
}

void Dropdown::OnCanvasFrame() {
  if (IsOpen() && !ActiveInHierarchy()) Close();
}

void Dropdown::Draw(DrawContext& ctx) {
  Button::Draw(ctx);
  if (!ctx.renderer) return;
  // The arrow: a small downward triangle at the right edge.
  Rect r = ScreenRect();
  float s = std::min(r.height * 0.22f, 24 * ctx.scale);
  Vec2 c{r.x + r.width - r.height * 0.5f, r.y + r.height / 2};
  float top = static_cast<float>(ctx.screenHeight) - c.y - s / 2;
  Color col = Caption().color;
  SDL_Color sc{ToByte(col.r), ToByte(col.g), ToByte(col.b),
               ToByte(col.a * (Interactable() ? 1 : 0.5f))};
  SDL_Vertex v[3] = {
      {{c.x - s, top}, sc, {0, 0}}, {{c.x + s, top}, sc, {0, 0}}, {{c.x, top + s}, sc, {0, 0}}};
  SDL_RenderGeometry(ctx.renderer, nullptr, v, 3, nullptr, 0);
}

}  // namespace eng::ui
