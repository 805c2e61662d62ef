#include "game/controls/touch_controls.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/base/game_data.h"
#include "game/base/hud.h"
#include "game/controls/buttons_control.h"
#include "game/controls/dpad_control.h"
#include "game/controls/stick_control.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
using eng::ui::Element;
using eng::ui::Image;
using eng::ui::RectTransform;

// Canvas units of the 1920x1080 reference. The controls sit in the bottom corners, clear of
// the middle of the screen where the camera keeps the tank.
constexpr float kMargin = 60;
constexpr float kStickSize = 340;
constexpr float kKnobSize = 150;
constexpr float kFireSize = 230;
constexpr float kPadSize = 390;
constexpr float kZoneSize = 130;
constexpr float kButtonSize = 150;
constexpr float kButtonGap = 10;

constexpr Color kBaseColor{1, 1, 1, 0.16f};
constexpr Color kKnobColor{1, 1, 1, 0.55f};
constexpr Color kKeyColor{1, 1, 1, 0.35f};
constexpr Color kFireColor{0.95f, 0.33f, 0.24f, 0.35f};
constexpr Color kGlyphColor{1, 1, 1, 0.85f};

// Point-anchored at `anchor` of the parent with the pivot at the element's centre, so the
// element's position is its centre and the mirror is exact.
RectTransform Centred(Vec2 anchor, Vec2 size, Vec2 offset) {
  RectTransform t = RectTransform::At(anchor, size, offset);
  t.pivot = {0.5f, 0.5f};
  return t;
}

Image& AddImage(Element& parent, const char* name, RectTransform rect, Color color, bool round) {
  auto& image = parent.Add<Image>(name, color);
  image.rect = rect;
  image.cornerRadius = round ? rect.sizeDelta.x / 2 : rect.sizeDelta.x / 5;
  return image;
}

void AddGlyph(Element& parent, const char* glyph, float size) {
  auto& text = parent.Add<eng::ui::Text>(std::string(parent.Name()) + "Glyph", glyph, size);
  text.rect = RectTransform::Stretch();
  text.align = eng::ui::HAlign::Center;
  text.verticalAlign = eng::ui::VAlign::Middle;
  text.wrap = false;
  text.color = kGlyphColor;
}

// The fire button of every scheme: bottom right, a ring round a dot.
Image& AddFireButton(Element& layout) {
  const float offset = kMargin + kFireSize / 2;
  Image& fire =
      AddImage(layout, "FireButton", Centred({1, 0}, {kFireSize, kFireSize}, {-offset, offset}),
               kFireColor, true);
  auto& dot = AddImage(fire, "FireDot", Centred({0.5f, 0.5f}, {kFireSize / 3, kFireSize / 3}, {}),
                       kGlyphColor, true);
  dot.SetRaycastTarget(false);
  return fire;
}

// The scheme's panel: the interface's (by its field, else by name) or, when it has none, one
// made here, which the interface controller then shows or hides like its own. Returns the
// layout inside it.
Element& Layout(eng::ui::Canvas& canvas, Hud* ui, Element* Hud::*field, std::string_view panelName,
                bool shownBySetting) {
  Element* panel = ui ? ui->*field : nullptr;
  if (!panel) panel = canvas.Find<Element>(panelName);
  if (!panel) {
    Element& parent = ui && ui->touchControls ? *ui->touchControls : canvas.Root();
    panel = &parent.Add<eng::ui::Panel>(std::string(panelName));
    panel->rect = RectTransform::Stretch();
    panel->SetActive(shownBySetting);
  }
  if (ui && !(ui->*field)) ui->*field = panel;
  auto& layout = panel->Add<eng::ui::Panel>(std::string(panelName) + "Layout");
  layout.rect = RectTransform::Stretch();
  layout.SetActive(false);  // until the scheme sees mobile mode
  return layout;
}

StickControl& BuildStick(eng::Scene& scene, eng::ui::Canvas& canvas, Hud* ui) {
  Element& layout =
      Layout(canvas, ui, &Hud::controlStick, kStickPanelName, GameData::controlType == 0);
  auto& stick = scene.CreateObject("StickControl").Add<StickControl>();
  const float offset = kMargin + kStickSize / 2;
  stick.stickPanel =
      &AddImage(layout, "StickPanel", Centred({0, 0}, {kStickSize, kStickSize}, {offset, offset}),
                kBaseColor, true);
  stick.stickButton =
      &AddImage(*stick.stickPanel, "StickButton", Centred({0.5f, 0.5f}, {kKnobSize, kKnobSize}, {}),
                kKnobColor, true);
  stick.stickButton->SetRaycastTarget(false);
  stick.fireButton = &AddFireButton(layout);
  stick.SetPanel(*layout.Parent(), layout);
  return stick;
}

DPadControl& BuildDpad(eng::Scene& scene, eng::ui::Canvas& canvas, Hud* ui) {
  Element& layout =
      Layout(canvas, ui, &Hud::controlDPad, kDpadPanelName, GameData::controlType == 1);
  auto& pad = scene.CreateObject("DPadControl").Add<DPadControl>();
  const float offset = kMargin + kPadSize / 2;
  Image& base = AddImage(layout, "Dpad", Centred({0, 0}, {kPadSize, kPadSize}, {offset, offset}),
                         kBaseColor, false);
  base.SetRaycastTarget(false);
  pad.dpad = &base;
  // Three by three, the middle left empty; each zone anchored at its own corner or edge.
  struct ZoneSpec {
    const char* name;
    Vec2 anchor;
    const char* glyph;
    Image* DPadControl::*field;
  };
  const ZoneSpec zones[] = {
      {"LeftUp", {0, 1}, "\u25E4", &DPadControl::leftUp},
      {"Up", {0.5f, 1}, "\u25B2", &DPadControl::up},
      {"RightUp", {1, 1}, "\u25E5", &DPadControl::rightUp},
      {"Left", {0, 0.5f}, "\u25C0", &DPadControl::left},
      {"Right", {1, 0.5f}, "\u25B6", &DPadControl::right},
      {"LeftDown", {0, 0}, "\u25E3", &DPadControl::leftDown},
      {"Down", {0.5f, 0}, "\u25BC", &DPadControl::down},
      {"RightDown", {1, 0}, "\u25E2", &DPadControl::rightDown},
  };
  for (const ZoneSpec& z : zones) {
    RectTransform rect = RectTransform::At(z.anchor, {kZoneSize, kZoneSize});
    Image& zone = AddImage(base, z.name, rect, kKeyColor, false);
    AddGlyph(zone, z.glyph, 48);
    pad.*z.field = &zone;
  }
  pad.fireButton = &AddFireButton(layout);
  pad.SetPanel(*layout.Parent(), layout);
  return pad;
}

ButtonsControl& BuildButtons(eng::Scene& scene, eng::ui::Canvas& canvas, Hud* ui) {
  Element& layout = Layout(canvas, ui, &Hud::controlButtons, kButtonsPanelName,
                           GameData::controlType != 0 && GameData::controlType != 1);
  auto& buttons = scene.CreateObject("ButtonsControl").Add<ButtonsControl>();
  const Vec2 size{kButtonSize, kButtonSize};
  const float step = kButtonSize + kButtonGap;
  // A split cross in the bottom-left corner: turn buttons either side, drive above and below.
  const float cx = kMargin + kButtonSize / 2 + step;
  const float cy = kMargin + kButtonSize / 2 + step / 2;
  auto button = [&](const char* name, Vec2 anchor, Vec2 offset, const char* glyph) {
    Image& b = AddImage(layout, name, Centred(anchor, size, offset), kKeyColor, false);
    AddGlyph(b, glyph, 60);
    return &b;
  };
  buttons.moveUp = button("MoveUp", {0, 0}, {cx, cy + step / 2}, "\u25B2");
  buttons.moveDown = button("MoveDown", {0, 0}, {cx, cy - step / 2}, "\u25BC");
  buttons.moveLeft = button("MoveLeft", {0, 0}, {cx - step, cy}, "\u25C0");
  buttons.moveRight = button("MoveRight", {0, 0}, {cx + step, cy}, "\u25B6");
  // The same cross in the bottom-right corner, for the right hand.
  buttons.moveLeftForRightHand = button("MoveLeftForRightHand", {1, 0}, {-cx - step, cy}, "\u25C0");
  buttons.moveRightForRightHand =
      button("MoveRightForRightHand", {1, 0}, {-cx + step, cy}, "\u25B6");
  buttons.fireButton = &AddFireButton(layout);
  buttons.SetPanel(*layout.Parent(), layout);
  return buttons;
}

}  // namespace

TouchControls BuildTouchControls(eng::Scene& scene) {
  eng::ui::Canvas& canvas = eng::ui::Canvas::ForScene(scene);
  Hud* ui = scene.Find<Hud>(/*includeInactive=*/true);
  TouchControls controls;
  controls.stick = &BuildStick(scene, canvas, ui);
  controls.dpad = &BuildDpad(scene, canvas, ui);
  controls.buttons = &BuildButtons(scene, canvas, ui);
  return controls;
}

}  // namespace game
