/*
 * Opens a font on its first request and hands out the same pointer until the destructor closes it,
 * so callers must not close it or keep it longer than the cache. Get tries the map, then asks
 * FontPath for a file and stores the outcome. Entries are not dropped, so a later SetFontFolder
 * affects only sizes and weights not yet requested.
 */
#include "engine/ui/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/log.h"

namespace eng::ui {

namespace {
bool FileExists(const std::string& path) {
  SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb");
  if (!f) return false;
  SDL_RWclose(f);
  return true;
}
}  // namespace

FontCache::FontCache() {
  if (TTF_Init() == 0)
    ttfReady_ = true;
  else
    log::Error(std::string("Can't start the font renderer: ") + TTF_GetError());
}

FontCache::~FontCache() {
  // Fonts are closed before TTF_Quit because SDL_ttf must still be running to free them; failed
  // entries are null.
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

void FontCache::SetFontFolder(std::string folder) {
  folder_ = std::move(folder);
}

std::string FontCache::FontPath(bool bold) const {
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::vector<std::string> folders;
  if (!folder_.empty()) folders.push_back(folder_);
  if (const char* assets = std::getenv("TANKS_ASSETS"))
    folders.push_back(std::string(assets) + "/Fonts");
  folders.push_back("assets/Fonts");
  folders.push_back("/usr/share/fonts/truetype/dejavu");
  for (const std::string& f : folders) {
    std::string path = f + "/" + file;
    if (FileExists(path)) return path;
  }
  return {};
}

TTF_Font* FontCache::Get(int pixelSize, bool bold) {
  if (!ttfReady_) return nullptr;
  // Clamped before the key is made, so requests for 600 and 512 share one entry.
  pixelSize = std::clamp(pixelSize, 4, 512);
  auto key = std::make_pair(pixelSize, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* font = nullptr;
  std::string path = FontPath(bold);
  if (path.empty()) {
    // Indexed by weight, so a missing face is logged once however many sizes are requested.
    if (!reportedMissing_[bold]) {
      log::Error(std::string("Can't find font ") +
                 (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"));
      reportedMissing_[bold] = true;
    }
  } else {
    font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font)
      log::Error("Can't open font " + path + ": " + TTF_GetError());
    else
      TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  }
  fonts_[key] = font;  // a failure is remembered too, so it is not retried every frame
  return font;
}

}  // namespace eng::ui
