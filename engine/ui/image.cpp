/*
 * Draws a texture or a plain rectangle in the colour DrawColor returns, so a derived class can
 * tint it without replacing Draw.
 */
#include "engine/ui/image.h"

#include "engine/ui/draw_context.h"

namespace eng::ui {

Image::Image(std::string name, Color c) : Element(std::move(name)), color(c) {
  SetRaycastTarget(true);
}

std::unique_ptr<Element> Image::CloneSelf() const {
  // Plain new, because std::make_unique could not reach the protected copy constructor.
  return std::unique_ptr<Element>(new Image(*this));
}

void Image::Draw(DrawContext& ctx) {
  Color c = DrawColor();
  if (c.a <= 0) return;
  Rect r = ScreenRect();
  if (texture) {
    if (preserveAspect) {
      int tw = 0, th = 0;
      SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
      if (tw > 0 && th > 0 && r.width > 0 && r.height > 0) {
        // The smaller ratio makes both sides fit: a 200x100 texture in a 100x100 rect gets scale
        // 0.5, becomes 100x50 and is centred with 25 left above and below.
        float s = std::min(r.width / static_cast<float>(tw), r.height / static_cast<float>(th));
        float w = static_cast<float>(tw) * s, h = static_cast<float>(th) * s;
        r = {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
      }
    }
    ctx.DrawTexture(texture, r, c);
    return;
  }
  if (cornerRadius > 0)
    ctx.FillRoundedRect(r, cornerRadius * ctx.scale, c);
  else
    ctx.FillRect(r, c);
}

Panel::Panel(std::string name, Color c) : Image(std::move(name), c) {
  SetRaycastTarget(false);
}

std::unique_ptr<Element> Panel::CloneSelf() const {
  return std::unique_ptr<Element>(new Panel(*this));
}

}  // namespace eng::ui
