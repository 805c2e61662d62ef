#pragma once
// A rendered text kept as a texture until its text or style changes, so labels are not
// re-rendered every frame. Colour is applied when drawing (the texture is white).
#include <SDL.h>

#include <string>
#include <string_view>

#include "engine/ui/text_render.h"

namespace eng::ui {

struct DrawContext;

class TextTexture {
 public:
  TextTexture() = default;
  TextTexture(const TextTexture&) = delete;
  TextTexture& operator=(const TextTexture&) = delete;
  ~TextTexture();

  // The texture for this text and style (rendered now if they changed), or null for empty
  // text. `size` gets its pixel size.
  SDL_Texture* Get(const DrawContext& ctx, std::string_view text, const TextStyle& style,
                   Vec2* size = nullptr);
  void Release();
  // How many times the text was rendered (the cache working means this stays put).
  int RenderCount() const { return renders_; }

 private:
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::string text_;
  TextStyle style_;
  bool valid_ = false;
  Vec2 size_;
  int renders_ = 0;
};

}  // namespace eng::ui
