#pragma once
// Lays out and renders interface text: `<b>` runs, line breaks, word wrapping, line alignment.
// Output is white on a transparent surface so a texture of it can be tinted to any colour.
#include <string_view>

#include "engine/math/vec.h"

struct SDL_Surface;

namespace eng::ui {

class FontCache;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  int pixelSize = 24;
  bool bold = false;            // the whole text; `<b>` inside adds bold runs
  bool richText = true;         // false: `<b>` is shown as written
  HAlign align = HAlign::Left;  // of each line within the block
  int wrapWidth = 0;            // pixels; lines break between words to fit; 0 = never
  float lineSpacing = 1;        // times the font's line skip
  bool operator==(const TextStyle&) const = default;
};

// Largest surface side; longer text is cut rather than failing.
inline constexpr int kMaxTextSurface = 4096;

// A new ARGB8888 surface (caller frees it with SDL_FreeSurface), or null for empty text or
// when no font can be opened.
SDL_Surface* RenderTextSurface(FontCache& fonts, std::string_view text, const TextStyle& style);
// The size RenderTextSurface would produce, in pixels (0, 0 for empty text).
Vec2 MeasureText(FontCache& fonts, std::string_view text, const TextStyle& style);

}  // namespace eng::ui
