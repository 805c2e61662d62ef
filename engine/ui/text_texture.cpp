/*
 * Keeps one rendered text as a texture and compares renderer, text and style on each Get to decide
 * whether to render again.
 */
#include "engine/ui/text_texture.h"

#include "engine/ui/draw_context.h"

namespace eng::ui {

TextTexture::~TextTexture() {
  Release();
}

void TextTexture::Release() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  valid_ = false;
}

SDL_Texture* TextTexture::Get(const DrawContext& ctx, std::string_view text, const TextStyle& style,
                              Vec2* size) {
  if (!valid_ || renderer_ != ctx.renderer || text != text_ || !(style == style_)) {
    Release();
    renderer_ = ctx.renderer;
    text_ = std::string(text);
    style_ = style;
    // Set before rendering, so empty text or a failed render is remembered too: later calls with
    // the same inputs return null without a retry until Release.
    valid_ = true;
    size_ = {};
    if (ctx.fonts && ctx.renderer && !text.empty()) {
      ++renders_;
      if (SDL_Surface* s = RenderTextSurface(*ctx.fonts, text, style)) {
        texture_ = SDL_CreateTextureFromSurface(ctx.renderer, s);
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        size_ = {static_cast<float>(s->w), static_cast<float>(s->h)};
        SDL_FreeSurface(s);
      }
    }
  }
  if (size) *size = size_;
  return texture_;
}

}  // namespace eng::ui
