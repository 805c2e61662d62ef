#pragma once
// The textures of the procedural art (and of any PNG images) on one SDL renderer. Made on first
// use and kept until the cache goes; the window owns it and frees it before its renderer.
#include <SDL.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/sprite_shape.h"

namespace eng {

struct Pixmap;

class ArtCache {
 public:
  struct Entry {
    std::vector<SDL_Texture*> frames;  // base layer, one per animation frame
    SDL_Texture* detail = nullptr;     // may be null
    float framesPerSecond = 0;
  };

  explicit ArtCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ArtCache(const ArtCache&) = delete;
  ArtCache& operator=(const ArtCache&) = delete;
  ~ArtCache();

  // The textures of a shape; rounded boxes are made per proportion (width / height).
  const Entry& Get(SpriteShape shape, float aspect = 1);
  // A PNG file, or null (logged once) when it cannot be read.
  SDL_Texture* Image(const std::string& path);
  // Makes every shape now, so that play never waits for a picture.
  void Preload();

 private:
  SDL_Texture* Upload(const Pixmap& p);
  SDL_Renderer* renderer_;
  std::map<std::pair<int, int>, Entry> shapes_;
  std::map<std::string, SDL_Texture*> images_;
};

}  // namespace eng
