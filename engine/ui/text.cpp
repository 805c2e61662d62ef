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
      shadowColor(o.shadowColor),
      shrinkToFit(o.shrinkToFit) {}

std::unique_ptr<Element> Text::CloneSelf() const {
  return std::unique_ptr<Element>(new Text(*this));
}

TextStyle Text::StyleAtScale(float scale) const {
  TextStyle s = BaseStyle(scale);
  if (shrinkToFit) s.pixelSize = FittedPixelSize(scale);
  return s;
}

int Text::FittedPixelSize(float scale) const {
  const TextStyle base = BaseStyle(scale);
  Canvas* c = GetCanvas();
  if (!c || text.empty()) return base.pixelSize;
  const Rect r = ScreenRect();
  if (fit_.text == text && fit_.width == r.width && fit_.height == r.height &&
      fit_.scale == scale && fit_.fontSize == fontSize && fit_.bold == bold && fit_.wrap == wrap)
    return fit_.pixelSize;
  // Smaller by steps until it fits, never below kMinFit of the size asked for.
  const int least = std::max(1, static_cast<int>(std::floor(base.pixelSize * kMinFit)));
  TextStyle s = base;
  while (s.pixelSize > least) {
    const Vec2 need = MeasureText(c->Fonts(), text, s);
    if (need.x <= r.width + 1 && need.y <= r.height + 1) break;
    s.pixelSize = std::max(least, s.pixelSize - std::max(1, s.pixelSize / 16));
  }
  fit_ = {text, r.width, r.height, scale, fontSize, bold, wrap, s.pixelSize};
  return s.pixelSize;
}

bool Text::FitsRect() const {
  Canvas* c = GetCanvas();
  if (!c || text.empty()) return true;
  const Vec2 need = MeasureText(c->Fonts(), text, StyleAtScale(c->ScaleFactor()));
  const Rect r = ScreenRect();
  return need.x <= r.width + 1 && need.y <= r.height + 1;
}

TextStyle Text::BaseStyle(float scale) const {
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
  // What it wants, before any shrinking to its rect.
  Vec2 px = MeasureText(c->Fonts(), text, BaseStyle(scale));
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
