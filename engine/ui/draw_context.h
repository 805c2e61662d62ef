#pragma once
// What elements draw with: the SDL renderer, the screen size for the y flip, shared caches.
// Rects given here are screen pixels with the origin bottom-left; corners are rounded to whole
// pixels so text and edges stay crisp.
#include <SDL.h>

#include <map>

#include "engine/math/vec.h"
#include "engine/ui/rect.h"

namespace eng::ui {

class FontCache;

// Anti-aliased circle textures by pixel radius, for rounded corners and knobs. Belongs to one
// renderer; freed before it.
class ShapeCache {
 public:
  ShapeCache() = default;
  ShapeCache(const ShapeCache&) = delete;
  ShapeCache& operator=(const ShapeCache&) = delete;
  ~ShapeCache();
  SDL_Texture* Circle(SDL_Renderer* renderer, int radius);
  void Clear();

 private:
  SDL_Renderer* renderer_ = nullptr;
  std::map<int, SDL_Texture*> circles_;
};

// Screen space only; the world draws through eng::WorldDrawContext.
struct DrawContext {
  SDL_Renderer* renderer = nullptr;
  int screenWidth = 0;
  int screenHeight = 0;
  float scale = 1;  // screen pixels per canvas unit
  double time = 0;  // real seconds (caret blink)
  FontCache* fonts = nullptr;
  ShapeCache* shapes = nullptr;

  SDL_Rect ToSdl(const Rect& r) const;
  void FillRect(const Rect& r, Color c) const;
  void FillRoundedRect(const Rect& r, float radius, Color c) const;
  void FillCircle(Vec2 center, float radius, Color c) const;
  void Outline(const Rect& r, float thickness, Color c) const;
  // Stretches `texture` (or its `src` part) over `r`, tinted by `tint`.
  void DrawTexture(SDL_Texture* texture, const Rect& r, Color tint,
                   const SDL_Rect* src = nullptr) const;
};

// Colour channels 0..1 to 0..255.
Uint8 ToByte(float v);

}  // namespace eng::ui
