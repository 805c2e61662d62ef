#pragma once
// A text label: UTF-8 text with `<b>` mark-up, drawn with DejaVu Sans at the canvas's real pixel
// size (so it is crisp at any scale), aligned inside its rect, wrapped at its width.
// The rendered texture is cached and re-made only when the text, size or layout changes;
// colour and alpha changes cost nothing. Not hit-testable unless asked (SetRaycastTarget).
#include <string>

#include "engine/ui/element.h"
#include "engine/ui/text_render.h"
#include "engine/ui/text_texture.h"

namespace eng::ui {

class Text : public Element {
 public:
  explicit Text(std::string name = {}, std::string text = {}, float fontSize = 36);

  std::string text;
  float fontSize = 36;  // canvas units
  bool bold = false;
  Color color = Color::White();
  HAlign align = HAlign::Left;
  VAlign verticalAlign = VAlign::Top;
  bool richText = true;
  bool wrap = true;
  float lineSpacing = 1;
  bool shadow = false;  // a soft drop shadow for text over the game world
  Color shadowColor{0, 0, 0, 0.6f};

  void SetText(std::string t) { text = std::move(t); }
  const std::string& GetText() const { return text; }
  // The size the text needs, canvas units (0, 0 without fonts).
  Vec2 PreferredSize() const;
  // The style used at the canvas's current scale.
  TextStyle StyleAtScale(float scale) const;
  int RenderCount() const { return cache_.RenderCount(); }

  void Draw(DrawContext& ctx) override;

 protected:
  Text(const Text& other);
  std::unique_ptr<Element> CloneSelf() const override;

 private:
  TextTexture cache_;
};

}  // namespace eng::ui
