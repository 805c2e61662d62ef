#pragma once
// The textures of the procedural art (and of any PNG images) on one SDL renderer. Made on first
// use and kept until the cache goes; the window owns it and frees it before its renderer.
#include <SDL.h>

#include <map>
#include <memory>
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

  // A texture to draw into, owned by the cache until FreeTarget (or the cache goes). Holders
  // that may outlive the cache check Life() before freeing theirs.
  SDL_Texture* MakeTarget(int width, int height);
  void FreeTarget(SDL_Texture* texture);
  std::weak_ptr<void> Life() const { return life_; }

 private:
  SDL_Texture* Upload(const Pixmap& p);
  SDL_Renderer* renderer_;
  std::map<std::pair<int, int>, Entry> shapes_;
  std::map<std::string, SDL_Texture*> images_;
  std::vector<SDL_Texture*> targets_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace eng
