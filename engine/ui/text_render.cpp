/*
 * Lays out text as lines of same-style pieces and paints them onto a surface. Text is split by
 * style, then into paragraphs, words and, where a word is too wide, parts of words; these fill
 * lines up to the wrap width. Measuring and rendering run the same layout, so for the same fonts,
 * text and style the measured size is the size of the surface. Widths are taken with the font that
 * later draws the piece, falling back to the other weight when one is missing.
 */
#include "engine/ui/text_render.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/font_cache.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/utf8.h"

namespace eng::ui {

namespace {

struct Piece {
  std::string text;
  bool bold = false;
  int width = 0;
};

// A word can hold several pieces, since a style change alone does not end it: in "ab<b>cd</b>" no
// line break falls at the tag unless the word is too wide for a line.
struct Word {
  std::vector<Piece> pieces;
  int width = 0;     // with trailing spaces
  int inkWidth = 0;  // without them
};

struct Line {
  std::vector<Piece> pieces;
  int width = 0;  // without trailing spaces
};

struct Layout {
  std::vector<Line> lines;
  int width = 0, height = 0;
  int lineSkip = 0;
  int ascent = 0;
};

int TextWidth(TTF_Font* font, const std::string& s) {
  if (s.empty() || !font) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Splits one paragraph (no '\n') into words: non-spaces followed by their spaces.
std::vector<Word> SplitWords(const std::vector<TextRun>& runs, TTF_Font* regular, TTF_Font* bold) {
  std::vector<Word> words;
  Word current;
  bool inSpaces = false;
  auto finish = [&] {
    if (current.pieces.empty()) return;
    for (Piece& p : current.pieces) {
      p.width = TextWidth(p.bold ? bold : regular, p.text);
      current.width += p.width;
    }
    const Piece& last = current.pieces.back();
    std::size_t end = last.text.find_last_not_of(' ');
    std::string spaces = end == std::string::npos ? last.text : last.text.substr(end + 1);
    current.inkWidth = current.width - TextWidth(last.bold ? bold : regular, spaces);
    words.push_back(std::move(current));
    current = Word{};
    inSpaces = false;
  };
  for (const TextRun& run : runs) {
    for (char c : run.text) {
      // A word ends at the first non-space after spaces, so leading spaces form a word of their
      // own with an ink width of 0.
      if (c != ' ' && inSpaces) finish();
      if (c == ' ') inSpaces = true;
      if (current.pieces.empty() || current.pieces.back().bold != run.bold)
        current.pieces.push_back({{}, run.bold, 0});
      current.pieces.back().text.push_back(c);
    }
  }
  finish();
  return words;
}

// A word wider than the wrap width, cut between letters into parts that fit (the last keeps the
// word's trailing spaces); a word that fits comes back whole.
std::vector<Word> BreakLongWord(const Word& w, int wrapWidth, TTF_Font* regular, TTF_Font* bold) {
  if (wrapWidth <= 0 || w.inkWidth <= wrapWidth) return {w};
  std::vector<Word> parts(1);
  auto close = [&](Word& part) {
    part.width = 0;
    for (Piece& p : part.pieces) {
      p.width = TextWidth(p.bold ? bold : regular, p.text);
      part.width += p.width;
    }
    part.inkWidth = part.width;
  };
  for (const Piece& piece : w.pieces) {
    TTF_Font* font = piece.bold ? bold : regular;
    std::size_t i = 0;
    while (i < piece.text.size()) {
      const std::size_t n = utf8::SequenceLength(piece.text, i);
      const std::string letter = piece.text.substr(i, n);
      Word& part = parts.back();
      int used = 0;
      for (const Piece& p : part.pieces) used += TextWidth(p.bold ? bold : regular, p.text);
      const bool space = letter == " ";
      // An empty part takes its letter whatever the width, so the loop cannot produce empty parts.
      // A space never opens a new part. With a limit of 100 and letters 30 wide, three make 90 and
      // the fourth starts the next part.
      if (!space && !part.pieces.empty() && used + TextWidth(font, letter) > wrapWidth) {
        close(part);
        parts.emplace_back();
      }
      // Fetched anew because emplace_back may have moved the parts, leaving the earlier reference
      // dangling.
      Word& into = parts.back();
      if (into.pieces.empty() || into.pieces.back().bold != piece.bold)
        into.pieces.push_back({{}, piece.bold, 0});
      into.pieces.back().text += letter;
      i += n;
    }
  }
  close(parts.back());
  // The trailing spaces do not count as ink.
  const Piece& last = parts.back().pieces.back();
  const std::size_t end = last.text.find_last_not_of(' ');
  if (end != std::string::npos && end + 1 < last.text.size())
    parts.back().inkWidth -= TextWidth(last.bold ? bold : regular, last.text.substr(end + 1));
  return parts;
}

void AppendWord(Line& line, int& cursor, const Word& w) {
  for (const Piece& p : w.pieces) {
    if (!line.pieces.empty() && line.pieces.back().bold == p.bold) {
      line.pieces.back().text += p.text;
      line.pieces.back().width += p.width;
    } else {
      line.pieces.push_back(p);
    }
  }
  // The line's width leaves out the last word's spaces, while cursor keeps them for the next word.
  // With "ab " 30 wide, 24 of it ink, then "cd" of 20, the width goes to 24 and then to 50.
  line.width = cursor + w.inkWidth;
  cursor += w.width;
}

bool BuildLayout(FontCache& fonts, std::string_view text, const TextStyle& style, Layout& out) {
  if (text.empty()) return false;
  TTF_Font* regular = fonts.Get(style.pixelSize, false);
  TTF_Font* bold = fonts.Get(style.pixelSize, true);
  if (!bold) bold = regular;
  if (!regular) regular = bold;
  if (!regular) return false;

  std::vector<TextRun> runs = style.richText
                                  ? ParseRichText(text, style.bold)
                                  : std::vector<TextRun>{{std::string(text), style.bold}};
  // Paragraphs at '\n' (a "\r\n" counts as one break).
  std::vector<std::vector<TextRun>> paragraphs(1);
  for (const TextRun& r : runs) {
    std::size_t start = 0;
    while (true) {
      std::size_t nl = r.text.find('\n', start);
      std::string part =
          r.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (!part.empty() && part.back() == '\r') part.pop_back();
      if (!part.empty()) paragraphs.back().push_back({part, r.bold});
      if (nl == std::string::npos) break;
      paragraphs.emplace_back();
      start = nl + 1;
    }
  }

  for (const auto& para : paragraphs) {
    Line line;
    int cursor = 0;
    for (const Word& whole : SplitWords(para, regular, bold)) {
      for (const Word& w : BreakLongWord(whole, style.wrapWidth, regular, bold)) {
        // Ink width is compared, so trailing spaces may hang over the edge: at limit 100 and
        // cursor 60, a word with 40 of ink and 46 in all stays. An empty line accepts a word of
        // any width.
        if (style.wrapWidth > 0 && !line.pieces.empty() && cursor + w.inkWidth > style.wrapWidth) {
          out.lines.push_back(std::move(line));
          line = Line{};
          cursor = 0;
        }
        AppendWord(line, cursor, w);
      }
    }
    // Reached for an empty paragraph too, so a blank line in the text keeps its place in the
    // height.
    out.lines.push_back(std::move(line));
  }

  out.ascent = TTF_FontAscent(regular);
  out.lineSkip = std::max(
      1,
      static_cast<int>(static_cast<float>(TTF_FontLineSkip(regular)) * style.lineSpacing + 0.5f));
  int fontHeight = TTF_FontHeight(regular);
  for (const Line& l : out.lines) out.width = std::max(out.width, l.width);
  // The last line counts with the font's height, not the skip: 3 lines with skip 22 and height 20
  // give 22 * 2 + 20 = 64.
  out.height = out.lineSkip * (static_cast<int>(out.lines.size()) - 1) + fontHeight;
  out.width = std::min(out.width, kMaxTextSurface);
  out.height = std::min(out.height, kMaxTextSurface);
  // Text with no width, such as line breaks alone, counts as no layout, so callers get an empty
  // size or null.
  return out.width > 0 && out.height > 0;
}

}  // namespace

Vec2 MeasureText(FontCache& fonts, std::string_view text, const TextStyle& style) {
  Layout layout;
  if (!BuildLayout(fonts, text, style, layout)) return {};
  return {static_cast<float>(layout.width), static_cast<float>(layout.height)};
}

// The caller owns the returned surface and must free it. Null means there was nothing to lay out
// or the surface could not be made.
SDL_Surface* RenderTextSurface(FontCache& fonts, std::string_view text, const TextStyle& style) {
  Layout layout;
  if (!BuildLayout(fonts, text, style, layout)) return nullptr;
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!target) return nullptr;
  // White with zero alpha: blending white glyphs onto it keeps the colour white at the edges.
  SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 255, 255, 255, 0));
  TTF_Font* regular = fonts.Get(style.pixelSize, false);
  TTF_Font* bold = fonts.Get(style.pixelSize, true);
  const SDL_Color white{255, 255, 255, 255};
  int y = 0;
  for (const Line& line : layout.lines) {
    // Lines that would start below a height cut to kMaxTextSurface are not rendered.
    if (y >= layout.height) break;
    int x = 0;
    if (style.align == HAlign::Center)
      x = (layout.width - line.width) / 2;
    else if (style.align == HAlign::Right)
      x = layout.width - line.width;
    for (const Piece& p : line.pieces) {
      TTF_Font* font = p.bold && bold ? bold : (regular ? regular : bold);
      if (x >= layout.width) break;
      SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, p.text.c_str(), white);
      if (glyphs) {
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
        // Puts both weights on one baseline: with a layout ascent of 28 and a bold font's ascent
        // of 30, the bold piece starts 2 pixels higher.
        SDL_Rect dst{x, y + layout.ascent - TTF_FontAscent(font), glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, target, &dst);
        SDL_FreeSurface(glyphs);
      }
      // Moves on by the measured width even when rendering failed, so the following pieces stay
      // where the layout put them.
      x += p.width;
    }
    y += layout.lineSkip;
  }
  return target;
}

}  // namespace eng::ui
