#pragma once
// The screen-space interface of one scene: a scene system holding the element tree.
//
// Scale: elements are laid out in canvas units of a reference resolution (1920x1080 by default)
// and drawn at scale = 2^lerp(log2(w / refW), log2(h / refH), match), match 0 = by width,
// 1 = by height (default 0.5), lowered so the canvas holds options.minimumSize. Screen size comes
// from SetScreenSize if called (tests, headless), else the Window service, else the Input service.
// Layers, back to front: Root() (the scene's interface), PopupLayer() (open drop-down lists),
// ModalLayer() (dialogs). Drawing and hit tests go through them in that order.
// Frame: OnFrameBegin (step 1, after Input::BeginFrame) turns touches, and the mouse when not
// in mobile mode, into pointer presses on elements, feeds the keyboard to the focused element,
// lets the navigator take the navigation keys, runs tickers and frees destroyed elements. Render
// (step 6) draws through the window's SDL renderer; headless nothing is drawn.
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/scene_system.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/element.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/font_cache.h"

namespace eng {
class Input;
class Scene;
class Services;
struct Time;
}  // namespace eng

namespace eng::ui {

struct CanvasOptions {
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  // Canvas units the screen always holds each way (0: no floor): on a window much wider or
  // taller than the reference the scale drops so a layout of this size still fits.
  Vec2 minimumSize{0, 0};
};

class Canvas : public SceneSystem {
 public:
  // Uses the scene's services (Input, Window) and its clock.
  explicit Canvas(Scene& scene, CanvasOptions options = {});
  // Services may be empty (tests); `time` may be null.
  Canvas(Services& services, const Time* time, CanvasOptions options = {});
  // The scene's canvas, made (with default options) if it has none yet.
  static Canvas& ForScene(Scene& scene);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas() override;

  Element& Root() { return *root_; }
  Element& PopupLayer() { return *popups_; }
  Element& ModalLayer() { return *modals_; }

  // --- size and scale ------------------------------------------------------------------------
  void SetScreenSize(int pixelWidth, int pixelHeight);
  Vec2 ScreenSize() const { return screen_; }
  float ScaleFactor() const { return scale_; }
  // The whole screen in canvas units.
  Rect CanvasRect() const { return {0, 0, screen_.x / scale_, screen_.y / scale_}; }
  // Taller than wide: elements with a portrait rect use it.
  bool IsPortrait() const { return screen_.y > screen_.x; }
  const CanvasOptions& Options() const { return options_; }
  void SetOptions(CanvasOptions options);

  // --- hit testing -----------------------------------------------------------------------------
  // Active, hit-testable elements whose screen rect holds the point, front-most first; stops
  // after an element that blocks hits below it.
  std::vector<Element*> HitTest(Vec2 screenPoint) const;
  // What a press at this point goes to: the front-most hit, or the nearest parent of it that
  // takes pointers; null when that front-most hit takes none (it swallows the press).
  Element* PointerTarget(Vec2 screenPoint) const;
  // Whether anything of the interface is under the point (so the game can ignore the press).
  bool IsOverInterface(Vec2 screenPoint) const { return !HitTest(screenPoint).empty(); }

  // --- pointers, focus, tickers ----------------------------------------------------------------
  // What OnFrameBegin does with the Input service each frame.
  void ProcessInput(Input& input);
  // Pointer events by hand (ids are finger ids; the mouse off mobile is -1).
  void PointerDown(int pointerId, Vec2 screenPoint);
  void PointerMove(int pointerId, Vec2 screenPoint);
  void PointerUp(int pointerId, Vec2 screenPoint);
  void PointerCancel(int pointerId);
  Element* Hovered() const { return hovered_.Get(); }
  void SetFocus(Element* element);
  Element* Focused() const { return focused_.Get(); }
  // `element` gets OnCanvasFrame every frame while it lives (drop-downs watch their list).
  void AddTicker(Element& element);
  Input* GetInput() const { return input_; }
  // The scene's clock, or null.
  const Time* Clock() const { return time_; }
  // Keyboard and pad control of the screens (see focus_navigator.h).
  FocusNavigator& Navigator() { return navigator_; }

  // --- lookup ----------------------------------------------------------------------------------
  template <class T = Element>
  T* Find(std::string_view name) const {
    for (Element* layer : {root_.get(), popups_.get(), modals_.get()})
      if (T* t = layer->Find<T>(name)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Element* layer : {root_.get(), popups_.get(), modals_.get()})
      layer->FindAll<T>(out, includeInactive);
    return out;
  }

  FontCache& Fonts() { return fonts_; }
  // Frees destroyed elements now.
  void Sweep();
  // Draws into `renderer` (what Render does with the window's renderer); screenshots and
  // tests with a software renderer call it directly.
  void Draw(SDL_Renderer* renderer);

  void OnFrameBegin() override;
  void OnFrameEnd() override { Sweep(); }
  void Render() override;
  void OnSceneClosing() override;

 private:
  struct Pointer {
    Ref<Element> pressed;
    Vec2 position;
  };
  void RefreshScreen();
  void UpdateScale();
  void DrawTree(Element& e, DrawContext& ctx);
  void CollectHits(Element& e, Vec2 canvasPoint, std::vector<Element*>& out) const;
  void ReleasePointer(int pointerId, Vec2 point, bool canceled);

  Services* services_ = nullptr;
  const Time* time_ = nullptr;
  Input* input_ = nullptr;
  CanvasOptions options_;
  bool screenFixed_ = false;
  Vec2 screen_{1920, 1080};
  float scale_ = 1;
  std::unique_ptr<Element> root_, popups_, modals_;
  std::map<int, Pointer> pointers_;
  Ref<Element> hovered_;
  Ref<Element> focused_;
  std::vector<Ref<Element>> tickers_;
  FontCache fonts_;
  ShapeCache shapes_;
  FocusNavigator navigator_{*this};
};

}  // namespace eng::ui
