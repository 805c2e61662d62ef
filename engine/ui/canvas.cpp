/*
 * Runs a UI of three element trees: the root, popups above it and modals on top. Drawing goes
 * through them in that order and hit testing in reverse, so what is seen on top is hit first. Each
 * frame OnFrameBegin updates the screen size and scale, feeds touches and mouse to the pointer
 * methods, lets go of hidden elements, then serves focus, navigation and tickers before sweeping.
 * Pressed, focused, hovered and ticking elements are held as Ref and looked up again at use, since
 * an element may be gone by then.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/window.h"

namespace eng::ui {

namespace {
constexpr int kMousePointer = -1;
}  // namespace

Canvas::Canvas(Scene& scene, CanvasOptions options)
    : Canvas(scene.GetServices(), &scene.GetTime(), options) {}

Canvas::Canvas(Services& services, const Time* time, CanvasOptions options)
    : services_(&services), time_(time), options_(options) {
  input_ = services.Get<Input>();
  root_ = std::make_unique<Element>("Canvas");
  popups_ = std::make_unique<Element>("Popups");
  modals_ = std::make_unique<Element>("Modals");
  for (Element* layer : {root_.get(), popups_.get(), modals_.get()})
    layer->SetCanvasRecursive(this);
  RefreshScreen();
}

Canvas& Canvas::ForScene(Scene& scene) {
  // Reuses the scene's canvas if it has one, so repeated calls share the same trees.
  if (Canvas* c = scene.System<Canvas>()) return *c;
  return scene.AddSystem<Canvas>(scene);
}

Canvas::~Canvas() {
  // Elements free their text textures, which need the renderer: it outlives every scene.
  root_.reset();
  popups_.reset();
  modals_.reset();
}

void Canvas::SetOptions(CanvasOptions options) {
  options_ = options;
  RefreshScreen();
}

void Canvas::SetScreenSize(int pixelWidth, int pixelHeight) {
  // From here on RefreshScreen no longer asks the window or the input for a size. The minimum of 1
  // keeps the logarithms in UpdateScale finite.
  screenFixed_ = true;
  screen_ = {static_cast<float>(std::max(1, pixelWidth)),
             static_cast<float>(std::max(1, pixelHeight))};
  RefreshScreen();
}

void Canvas::RefreshScreen() {
  if (!screenFixed_) {
    Window* window = services_->Get<Window>();
    int w = 0, h = 0;
    if (window && window->IsOpen() && window->Renderer() &&
        SDL_GetRendererOutputSize(window->Renderer(), &w, &h) == 0 && w > 0 && h > 0) {
      screen_ = {static_cast<float>(w), static_cast<float>(h)};
    } else if (input_) {
      screen_ = input_->ScreenSize();
    }
  }
  UpdateScale();
}

void Canvas::UpdateScale() {
  Vec2 ref = options_.referenceResolution;
  if (ref.x <= 0 || ref.y <= 0) ref = {1920, 1080};
  float m = std::clamp(options_.matchWidthOrHeight, 0.0f, 1.0f);
  float logW = std::log2(screen_.x / ref.x), logH = std::log2(screen_.y / ref.y);
  // Blends the two ratios as logarithms, so doubling one side and halving the other cancel out at
  // 0.5. A 3840x1080 screen against 1920x1080 gives logW = 1 and logH = 0, so a match of 0.5
  // scales by 2^0.5, about 1.41.
  scale_ = std::exp2(logW + (logH - logW) * m);
  // Caps the scale so that at least minimumSize units fit: 1280 pixels with a minimum width of
  // 1600 allow at most 0.8.
  if (options_.minimumSize.x > 0) scale_ = std::min(scale_, screen_.x / options_.minimumSize.x);
  if (options_.minimumSize.y > 0) scale_ = std::min(scale_, screen_.y / options_.minimumSize.y);
  // Written this way round to catch NaN as well as zero.
  if (!(scale_ > 0)) scale_ = 1;
}

// --- hit testing --------------------------------------------------------------------------

void Canvas::CollectHits(Element& e, Vec2 p, std::vector<Element*>& out) const {
  if (!e.active_ || e.IsDestroyed()) return;
  // Goes from the last child to the first because DrawTree paints later children on top; the
  // parent follows its children, so `out` runs from the topmost hit down.
  for (std::size_t i = e.children_.size(); i-- > 0;) {
    CollectHits(*e.children_[i], p, out);
    // A blocking hit ends the search at each level of the recursion, which also leaves out its
    // ancestors.
    if (!out.empty() && out.back()->blocksBelow_) return;
  }
  if (e.raycastTarget_ && e.ScreenRect().Contains(p)) out.push_back(&e);
}

std::vector<Element*> Canvas::HitTest(Vec2 screenPoint) const {
  std::vector<Element*> out;
  for (Element* layer : {modals_.get(), popups_.get(), root_.get()}) {
    CollectHits(*layer, screenPoint, out);
    if (!out.empty() && out.back()->blocksBelow_) break;
  }
  return out;
}

Element* Canvas::PointerTarget(Vec2 screenPoint) const {
  std::vector<Element*> hits = HitTest(screenPoint);
  if (hits.empty()) return nullptr;
  // Only the topmost hit counts. A label over a button passes the press up to the button, but if
  // no ancestor handles pointers the result is null, even with a button underneath.
  for (Element* e = hits.front(); e; e = e->Parent())
    if (e->HandlesPointer()) return e;
  return nullptr;
}

// --- pointers ------------------------------------------------------------------------------

void Canvas::PointerDown(int pointerId, Vec2 p) {
  // The old press ends as canceled, so it cannot click.
  if (pointers_.count(pointerId)) ReleasePointer(pointerId, p, true);  // a missed release
  Element* target = PointerTarget(p);
  Element* focused = focused_.Get();
  // The old element loses focus before the new target hears of the press.
  if (focused && focused != target) SetFocus(nullptr);
  Pointer& ptr = pointers_[pointerId];
  ptr.position = p;
  navigator_.OnPointerPress();
  // A press on nothing keeps its entry with an empty ref; its moves and release then reach no
  // element.
  if (!target) return;
  ptr.pressed = target->GetRef();
  target->OnPointerDown({pointerId, p});
}

void Canvas::PointerMove(int pointerId, Vec2 p) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  it->second.position = p;
  if (Element* e = it->second.pressed.Get()) e->OnPointerDrag({pointerId, p});
}

void Canvas::ReleasePointer(int pointerId, Vec2 p, bool canceled) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Ref<Element> pressed = it->second.pressed;
  // The entry goes before OnPointerUp runs, so a handler that calls back into the canvas finds the
  // pointer already released. The ref was copied out for this.
  pointers_.erase(it);
  Element* e = pressed.Get();
  if (!e) return;
  // Counts as over only if the pressed element is still what a new press at this point would
  // reach; something now covering it prevents the click.
  bool over = !canceled && e->ActiveInHierarchy() && PointerTarget(p) == e;
  e->OnPointerUp({pointerId, p}, over);
}

void Canvas::PointerUp(int pointerId, Vec2 p) {
  ReleasePointer(pointerId, p, false);
}

void Canvas::PointerCancel(int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it != pointers_.end()) ReleasePointer(pointerId, it->second.position, true);
}

void Canvas::SetFocus(Element* element) {
  Element* old = focused_.Get();
  if (old == element) return;
  // Changed before the callbacks, so both of them already see the new focus. input_ may be null
  // when they get it.
  focused_ = element ? element->GetRef() : Ref<Element>();
  if (old) old->OnFocusLost(input_);
  if (element) element->OnFocusGained(input_);
}

void Canvas::AddTicker(Element& element) {
  for (auto& t : tickers_)
    if (t.Get() == &element) return;
  tickers_.push_back(element.GetRef());
}

void Canvas::ProcessInput(Input& input) {
  for (const Touch& t : input.Touches()) {
    switch (t.phase) {
      case TouchPhase::Began:
        PointerDown(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
        PointerMove(t.fingerId, t.position);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
        PointerUp(t.fingerId, t.position);
        break;
      case TouchPhase::Canceled:
        PointerCancel(t.fingerId);
        break;
    }
  }
  if (!input.IsMobile()) {
    Vec2 m = input.MousePosition();
    // Down, move, up in this order lets a press and release within one frame still make a click.
    if (input.GetMouseButtonDown(MouseButton::Left)) PointerDown(kMousePointer, m);
    if (input.GetMouseButton(MouseButton::Left)) PointerMove(kMousePointer, m);
    if (input.GetMouseButtonUp(MouseButton::Left)) PointerUp(kMousePointer, m);
    // Looked up after the mouse events, whose handlers may have changed what lies under the
    // cursor.
    Element* over = PointerTarget(m);
    hovered_ = over ? over->GetRef() : Ref<Element>();
  } else {
    hovered_ = Ref<Element>();
  }
}

void Canvas::OnFrameBegin() {
  if (!input_) input_ = services_->Get<Input>();  // registered after the scene was built
  RefreshScreen();
  if (input_) ProcessInput(*input_);
  // Pressed elements that were hidden let go without a click.
  std::vector<int> lost;
  // Ids are gathered first because PointerCancel erases from pointers_, which must not happen
  // during this loop.
  for (auto& [id, p] : pointers_)
    if (Element* e = p.pressed.Get(); e && !e->ActiveInHierarchy()) lost.push_back(id);
  for (int id : lost) PointerCancel(id);
  Element* focused = focused_.Get();
  if (focused && !focused->ActiveInHierarchy())
    SetFocus(nullptr);
  else if (focused && input_)
    focused->OnFocusedFrame(*input_);
  if (input_) navigator_.Process(*input_);
  std::erase_if(tickers_, [](const Ref<Element>& t) { return !t; });
  // Iterates over a copy, since OnCanvasFrame may call AddTicker and reallocate tickers_. An
  // element added there first ticks next frame.
  std::vector<Ref<Element>> ticking = tickers_;
  for (auto& t : ticking)
    if (Element* e = t.Get()) e->OnCanvasFrame();
  Sweep();
}

void Canvas::Sweep() {
  for (Element* layer : {root_.get(), popups_.get(), modals_.get()}) layer->Sweep();
}

void Canvas::OnSceneClosing() {
  if (focused_) SetFocus(nullptr);
  // Presses are dropped without an OnPointerUp, so nothing is clicked or released while the scene
  // closes.
  pointers_.clear();
  Sweep();
}

// --- drawing -------------------------------------------------------------------------------

void Canvas::DrawTree(Element& e, DrawContext& ctx) {
  if (!e.active_ || e.IsDestroyed()) return;
  // Painted before its children, which therefore appear on top; a hidden element hides its whole
  // subtree.
  e.Draw(ctx);
  for (std::size_t i = 0; i < e.children_.size(); ++i) DrawTree(*e.children_[i], ctx);
}

void Canvas::Draw(SDL_Renderer* renderer) {
  if (!renderer) return;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
  // Draw at the size of what we draw into, whatever the canvas was told.
  if (screen_.x != static_cast<float>(w) || screen_.y != static_cast<float>(h)) {
    screen_ = {static_cast<float>(w), static_cast<float>(h)};
    UpdateScale();
  }
  DrawContext ctx;
  ctx.renderer = renderer;
  ctx.screenWidth = w;
  ctx.screenHeight = h;
  ctx.scale = scale_;
  // A canvas built from services alone may have no clock, and then draws at time 0.
  ctx.time = time_ ? time_->unscaledTime : 0;
  ctx.fonts = &fonts_;
  ctx.shapes = &shapes_;
  for (Element* layer : {root_.get(), popups_.get(), modals_.get()}) DrawTree(*layer, ctx);
  // Comes after the three layers so that the ring is not covered by them.
  navigator_.DrawRing(ctx);
}

void Canvas::Render() {
  Window* window = services_->Get<Window>();
  if (!window || !window->IsOpen() || !window->Renderer()) return;
  Draw(window->Renderer());
}

}  // namespace eng::ui
