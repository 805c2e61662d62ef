/*
 * Turns painted pixmaps and image files into SDL textures and keeps them by key, so each is made
 * once. Get draws a shape through DrawArt and uploads its layers; Image does the same for a path.
 * Targets for drawing into are kept in a separate list, since they can be freed one at a time.
 */
#include "engine/render/art_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/art.h"

namespace eng {

ArtCache::~ArtCache() {
  for (auto& [key, e] : shapes_) {
    for (SDL_Texture* t : e.frames) SDL_DestroyTexture(t);
    if (e.detail) SDL_DestroyTexture(e.detail);
  }
  for (auto& [path, t] : images_)
    if (t) SDL_DestroyTexture(t);
  for (SDL_Texture* t : targets_) SDL_DestroyTexture(t);
}

SDL_Texture* ArtCache::MakeTarget(int width, int height) {
  if (!renderer_ || width <= 0 || height <= 0) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     width, height);
  if (!t) {
    log::Error(std::string("cannot make a texture to draw into: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  targets_.push_back(t);
  return t;
}

void ArtCache::FreeTarget(SDL_Texture* texture) {
  // Only textures in this list are destroyed, so null or an unknown pointer does nothing. The last
  // entry fills the hole, which means the list keeps no order.
  auto it = std::find(targets_.begin(), targets_.end(), texture);
  if (it == targets_.end()) return;
  SDL_DestroyTexture(texture);
  *it = targets_.back();
  targets_.pop_back();
}

SDL_Texture* ArtCache::Upload(const Pixmap& p) {
  if (p.Empty() || !renderer_) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     p.width, p.height);
  if (!t) {
    log::Error(std::string("cannot make a texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(t, nullptr, p.rgba.data(), p.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

const ArtCache::Entry& ArtCache::Get(SpriteShape shape, float aspect) {
  // Rounded boxes are shared by quarter steps of proportion. An aspect of 2.6 gives bucket 10, so
  // a = 2.5, and the picture is 51 high and 128 wide. Other shapes all use bucket 4, which is an
  // aspect of 1.
  int bucket = 4;
  if (shape == SpriteShape::RoundedRect)
    bucket = std::clamp(static_cast<int>(std::lround(aspect * 4)), 1, 64);
  auto key = std::make_pair(static_cast<int>(shape), bucket);
  auto it = shapes_.find(key);
  if (it != shapes_.end()) return it->second;
  int size = DefaultArtSize(shape);
  float a = static_cast<float>(bucket) / 4.0f;
  // Long rounded boxes keep their corner pixels: size by the shorter side.
  if (shape == SpriteShape::RoundedRect && a > 1) size = std::max(16, static_cast<int>(128 / a));
  ArtImage img = DrawArt(shape, size, a);
  Entry e;
  // A frame that fails to upload stays in the list as null, so the later frames keep their
  // numbers.
  for (const Pixmap& f : img.frames) e.frames.push_back(Upload(f));
  e.detail = Upload(img.detail);
  e.framesPerSecond = img.framesPerSecond;
  // References into a std::map survive later insertions, so callers may hold the entry while other
  // shapes are added.
  return shapes_.emplace(key, std::move(e)).first->second;
}

SDL_Texture* ArtCache::Image(const std::string& path) {
  auto it = images_.find(path);
  if (it != images_.end()) return it->second;
  SDL_Texture* t = nullptr;
  if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
    // The final 1 makes SDL_image close `rw`, also when loading fails.
    t = IMG_LoadTexture_RW(renderer_, rw, 1);
  }
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  } else {
    log::Error("cannot read image " + path);
  }
  // A failure is stored as null too, so the file is not tried or logged again.
  images_[path] = t;
  return t;
}

void ArtCache::Preload() {
  // Rounded boxes are made here only at an aspect of 1; other proportions are still drawn at their
  // first Get.
  for (int s = 0; s < ArtShapeCount(); ++s) Get(static_cast<SpriteShape>(s));
}

}  // namespace eng
