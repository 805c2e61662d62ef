#include "engine/ui/text.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/draw_context.h"

namespace eng::ui {

Text::Text(std::string name, std::string t, float size)
    : Element(std::move(name)), text(std::move(t)), fontSize(size) {}

Text::Text(const Text& o)
    : Element(o),
      text(o.text),
      fontSize(o.fontSize),
      bold(o.bold),
      color(o.color),
      align(o.align),
      verticalAlign(o.verticalAlign),
      richText(o.richText),
      wrap(o.wrap),
      lineSpacing(o.lineSpacing),
      shadow(o.shadow),
      shadowColor(o.shadowColor) {}

std::unique_ptr<Element> Text::CloneSelf() const {
  return std::unique_ptr<Element>(new Text(*this));
}

TextStyle Text::StyleAtScale(float scale) const {
  TextStyle s;
  s.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  s.bold = bold;
  s.richText = richText;
  s.align = align;
  s.lineSpacing = lineSpacing;
  if (wrap) s.wrapWidth = std::max(1, static_cast<int>(std::floor(ScreenRect().width)));
  return s;
}

Vec2 Text::PreferredSize() const {
  Canvas* c = GetCanvas();
  if (!c || text.empty()) return {};
  float scale = c->ScaleFactor();
  Vec2 px = MeasureText(c->Fonts(), text, StyleAtScale(scale));
  return scale > 0 ? px / scale : Vec2{};
}

void Text::Draw(DrawContext& ctx) {
  if (text.empty() || color.a <= 0) return;
  Vec2 size;
  SDL_Texture* tex = cache_.Get(ctx, text, StyleAtScale(ctx.scale), &size);
  if (!tex) return;
  Rect r = ScreenRect();
  float x = r.x, y = r.y + r.height - size.y;
  if (align == HAlign::Center)
    x = r.x + (r.width - size.x) / 2;
  else if (align == HAlign::Right)
    x = r.x + r.width - size.x;
  if (verticalAlign == VAlign::Middle)
    y = r.y + (r.height - size.y) / 2;
  else if (verticalAlign == VAlign::Bottom)
    y = r.y;
  // Whole pixels: a texture drawn 1:1 at a fractional place would be resampled and blur.
  Rect at{std::round(x), std::round(y), size.x, size.y};
  if (shadow) {
    float off = std::max(1.0f, std::round(fontSize * ctx.scale / 16));
    Color sc = shadowColor;
    sc.a *= color.a;
    ctx.DrawTexture(tex, {at.x + off, at.y - off, at.width, at.height}, sc);
  }
  ctx.DrawTexture(tex, at, color);
}

}  // namespace eng::ui
