/*
 * Chooses a pixel size and wrap width for a label, then measures, places and draws with that
 * style. BaseStyle gives the wanted style, FittedStyle shrinks it to the rect and remembers the
 * last result, and StyleAtScale combines that with the sizes of linked texts. Drawing and the fit
 * and ink queries go through StyleAtScale and so agree at the same scale, while PreferredSize
 * stays with the unshrunk style.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/draw_context.h"

namespace eng::ui {

Text::Text(std::string name, std::string t, float size)
    : Element(std::move(name)), text(std::move(t)), fontSize(size) {}

// The texture cache, the last fit and the size group are left out, so a clone starts with its own
// empty ones and is linked to no other text. A new setting must be added to this list to survive
// cloning.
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
      shrinkToFit(o.shrinkToFit),
      wrapToFit(o.wrapToFit),
      shadowColor(o.shadowColor) {}

std::unique_ptr<Element> Text::CloneSelf() const {
  return std::unique_ptr<Element>(new Text(*this));
}

TextStyle Text::StyleAtScale(float scale) const {
  TextStyle s = BaseStyle(scale);
  if (!shrinkToFit) return s;
  const Fitted f = FittedStyle(scale);
  s.pixelSize = f.pixelSize;
  // Asks partners for FittedStyle, not StyleAtScale: links run both ways, so the latter would
  // recurse without end.
  for (const Ref<Text>& other : sizeGroup_)
    if (const Text* t = other.Get())
      s.pixelSize = std::min(s.pixelSize, t->FittedStyle(scale).pixelSize);
  if (f.wrapped) s.wrapWidth = std::max(1, static_cast<int>(std::floor(ScreenRect().width)));
  return s;
}

Text::Fitted Text::FittedStyle(float scale) const {
  const TextStyle base = BaseStyle(scale);
  Canvas* c = GetCanvas();
  if (!c || text.empty()) return {base.pixelSize, false};
  const Rect r = ScreenRect();
  if (fit_.text == text && fit_.width == r.width && fit_.height == r.height &&
      fit_.scale == scale && fit_.fontSize == fontSize && fit_.bold == bold && fit_.wrap == wrap &&
      fit_.wrapToFit == wrapToFit)
    return fit_.result;
  const auto fits = [&](const TextStyle& s) {
    const Vec2 need = MeasureText(c->Fonts(), text, s);
    // FitsRect allows the same pixel of give; keep the two equal.
    return need.x <= r.width + 1 && need.y <= r.height + 1;
  };
  // Smaller by steps until it fits, never below kMinFit of the size asked for. A label tries
  // one line first; lines only once shrinking alone has cost it a good part of its size.
  const int least = std::max(1, static_cast<int>(std::floor(base.pixelSize * kMinFit)));
  // With a base of 36 pixels, least is 19 (19.8 cut) and wrapFrom is 30 (30.6 cut); the sizes
  // tried are 36, 34, 32, 30, 29 and then one less each time.
  const int wrapFrom = static_cast<int>(std::floor(base.pixelSize * kWrapBelow));
  TextStyle s = base;
  // What is returned when no size fits: the least size, with no extra wrapping.
  Fitted result{least, false};
  while (true) {
    if (fits(s)) {
      result = {s.pixelSize, false};
      break;
    }
    if (!wrap && wrapToFit && s.pixelSize <= wrapFrom) {
      TextStyle lines = s;
      lines.wrapWidth = std::max(1, static_cast<int>(std::floor(r.width)));
      if (fits(lines)) {
        result = {s.pixelSize, true};
        break;
      }
    }
    if (s.pixelSize <= least) break;
    s.pixelSize = std::max(least, s.pixelSize - std::max(1, s.pixelSize / 16));
  }
  fit_ = {text, r.width, r.height, scale, fontSize, bold, wrap, wrapToFit, result};
  return result;
}

void Text::ShareSizeWith(Text& other) {
  if (&other == this) return;
  // Linked both ways, but only directly: joining A to B and B to C does not make A follow C.
  sizeGroup_.push_back(other.GetRefAs(&other));
  other.sizeGroup_.push_back(GetRefAs(this));
}

bool Text::FitsRect() const {
  Canvas* c = GetCanvas();
  if (!c || text.empty()) return true;
  const Vec2 need = MeasureText(c->Fonts(), text, StyleAtScale(c->ScaleFactor()));
  const Rect r = ScreenRect();
  return need.x <= r.width + 1 && need.y <= r.height + 1;
}

Rect Text::InkRect() const {
  Canvas* c = GetCanvas();
  if (!c || text.empty()) return {Position().x, Position().y, 0, 0};
  return Place(MeasureText(c->Fonts(), text, StyleAtScale(c->ScaleFactor())));
}

Rect Text::Place(Vec2 size) const {
  const Rect r = ScreenRect();
  // The y axis points up, so top alignment puts the lower edge at the rect's top minus the text
  // height.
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
  return {std::round(x), std::round(y), size.x, size.y};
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
  const Rect at = Place(size);
  if (shadow) {
    // The offset grows with the font: size 36 at scale 1 gives 2.25, rounded to 2 pixels, and it
    // is at least 1. Subtracting it from y moves the shadow down.
    float off = std::max(1.0f, std::round(fontSize * ctx.scale / 16));
    Color sc = shadowColor;
    sc.a *= color.a;
    ctx.DrawTexture(tex, {at.x + off, at.y - off, at.width, at.height}, sc);
  }
  ctx.DrawTexture(tex, at, color);
}

}  // namespace eng::ui
