// Arbitrary bytes as interface text: the `<b>` parser, the UTF-8 helpers and text layout must
// never crash, and keep their promises (no empty runs, cuts on character boundaries, bounded
// surfaces).
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_render.h"
#include "engine/ui/utf8.h"

using namespace eng::ui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built on the first input and kept for the whole process, so later inputs share the same cache.
  static FontCache* fonts = [] {
    eng::log::SetQuiet(true);
    return new FontCache();
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<TextRun> runs = ParseRichText(text);
  std::string joined;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].text.empty()) std::abort();
    // Neighbouring runs must differ in weight, so `a<b></b>b` has to come back as one run.
    if (i > 0 && runs[i].bold == runs[i - 1].bold) std::abort();
    joined += runs[i].text;
  }
  if (joined != StripRichText(text)) std::abort();

  std::size_t chars = utf8::CharCount(text);
  std::string_view cut = utf8::Prefix(text, 5);
  // A text of 3 characters must come back with 3, one of 9 with 5.
  if (utf8::CharCount(cut) != std::min<std::size_t>(chars, 5)) std::abort();
  std::string popped(text);
  utf8::PopBack(popped);
  // Empty text is exempt: its count stays 0, and 0 + 1 would not match.
  if (!text.empty() && utf8::CharCount(popped) + 1 != chars) std::abort();
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and fail the
  // check.
  for (char c : utf8::StripControls(text))
    if (static_cast<unsigned char>(c) < 0x20) std::abort();

  if (size <= 512) {
    TextStyle style;
    // Sizes run from 8 to 31: 100 bytes give 12 pixels, wrap width 60 and alignment 1.
    style.pixelSize = 8 + static_cast<int>(size % 24);
    style.wrapWidth = static_cast<int>(size % 3) * 60;
    style.align = static_cast<HAlign>(size % 3);
    // A null surface is accepted; any other is freed here.
    if (SDL_Surface* s = RenderTextSurface(*fonts, text, style)) {
      if (s->w > kMaxTextSurface || s->h > kMaxTextSurface) std::abort();
      SDL_FreeSurface(s);
    }
  }
  return 0;
}
