#pragma once
// Open fonts by pixel size and weight. One TTF_Font per (size, bold): the bold face is the real
// bold file, never synthetic bold.
//
// The font files are looked up once: a folder given with SetFontFolder, then
// $TANKS_ASSETS/Fonts, assets/Fonts, then the system's DejaVu folder. A missing file is logged
// once and text is then not drawn (the game keeps running). The cache initialises SDL_ttf for
// its own life (SDL_ttf counts its users).
#include <map>
#include <string>
#include <utility>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace eng::ui {

class FontCache {
 public:
  FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache();

  // Looks for DejaVuSans.ttf and DejaVuSans-Bold.ttf in `folder` first.
  void SetFontFolder(std::string folder);
  // Sizes are clamped to 4..512 pixels. Null when the font can't be opened.
  TTF_Font* Get(int pixelSize, bool bold);
  bool Ready() const { return ttfReady_; }
  // The path a face resolves to, or empty.
  std::string FontPath(bool bold) const;

 private:
  std::string folder_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  bool ttfReady_ = false;
  bool reportedMissing_[2] = {false, false};
};

}  // namespace eng::ui
