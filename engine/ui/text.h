#pragma once
// A text label: UTF-8 text with `<b>` mark-up, drawn with DejaVu Sans at the canvas's real pixel
// size (so it is crisp at any scale), aligned inside its rect, wrapped at its width.
// The rendered texture is cached and re-made only when the text, size or layout changes;
// colour and alpha changes cost nothing. A text too big for its rect (a longer translation, a
// small window) is drawn smaller, down to kMinFit of its size, unless shrinkToFit is off; a
// one-line label (wrap off) that still needs room once smaller than kWrapBelow of its size
// breaks into lines when its rect is tall enough for them (wrapToFit). Not hit-testable unless
// asked (SetRaycastTarget).
#include <string>
#include <vector>

#include "engine/core/ref.h"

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
  bool shrinkToFit = true;
  bool wrapToFit = true;
  static constexpr float kMinFit = 0.55f;
  static constexpr float kWrapBelow = 0.85f;
  Color shadowColor{0, 0, 0, 0.6f};

  void SetText(std::string t) { text = std::move(t); }
  const std::string& GetText() const { return text; }
  // The size the text needs at its own font size, canvas units (0, 0 without fonts).
  Vec2 PreferredSize() const;
  // The style used at the canvas's current scale (after shrinking to fit).
  TextStyle StyleAtScale(float scale) const;
  // Whether the text, as drawn now, stays inside its rect.
  bool FitsRect() const;
  // Where the drawn text lies, screen pixels (an empty rect at the pivot without fonts).
  Rect InkRect() const;
  // Texts that must stay one size (the columns of a table, whose rows line up): each is fitted
  // to its own box, then all are drawn at the smallest of those sizes.
  void ShareSizeWith(Text& other);
  int RenderCount() const { return cache_.RenderCount(); }

  void Draw(DrawContext& ctx) override;

 protected:
  Text(const Text& other);
  std::unique_ptr<Element> CloneSelf() const override;

 private:
  TextStyle BaseStyle(float scale) const;
  struct Fitted {
    int pixelSize = 0;
    bool wrapped = false;
  };
  Fitted FittedStyle(float scale) const;
  // The drawn text of this size placed in the rect by the alignments.
  Rect Place(Vec2 size) const;
  TextTexture cache_;
  std::vector<Ref<Text>> sizeGroup_;
  // The last fit, so that it is measured again only when something it depends on changes.
  struct Fit {
    std::string text;
    float width = -1, height = -1, scale = -1, fontSize = -1;
    bool bold = false, wrap = false, wrapToFit = false;
    Fitted result;
  };
  mutable Fit fit_;
};

}  // namespace eng::ui
