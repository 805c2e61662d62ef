#pragma once
// The paint patterns a skin may give its tank ("pattern" in the skin record): painted over the
// plain tank picture, as greys on the base layer (so the skin's colour tints them) or as fixed
// colours on the detail layer (stripes, flames). Each has a picture of its own (game_art.h).
#include <array>
#include <string_view>

#include "engine/render/pixel_canvas.h"

namespace game {

// Every pattern but the plain tank's, in the order of their pictures.
inline constexpr std::array<std::string_view, 8> kTankPatterns = {
    "camo", "dunes", "digital", "engraved", "splinter", "tiger", "racing", "flames"};

// Paints `pattern` (one of kTankPatterns) over a tank already painted on the two layers.
void PaintTankPattern(std::string_view pattern, eng::art::PixelCanvas& base,
                      eng::art::PixelCanvas& detail);

}  // namespace game
