#pragma once
// TankSkin: the colours and movement effects of a tank, a data asset under "Skins/" (one JSON
// record per skin, e.g. "Skins/PlayerSkin"). Tanks copy the record they are given; nothing here
// holds on to the resources.
//
// Record form (members by name, unknown ones ignored, missing ones keep the defaults below):
//   {"baseColor": {"r":1,"g":1,"b":1,"a":1}, "powerUpColor": {...}, "haveParticles": true,
//    "particlesColor": {"colorKeys": [{"color": {...}, "time": 0}], "alphaKeys": [{"alpha": 1,
//    "time": 0}]}, "haveTail": true, "tailColor": {...}, "pattern": "camo"}
// "pattern" names the tank's paint (tank_patterns.h); missing or unknown, the tank is plain.
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/json.h"
#include "engine/math/vec.h"
#include "engine/render/gradient.h"

namespace eng {
class Resources;
}

namespace game {

struct TankSkin {
  eng::Color baseColor = eng::Color::White();
  eng::Color powerUpColor = eng::Color::White();
  bool haveParticles = false;
  eng::Gradient particlesColor;
  bool haveTail = false;
  eng::Color tailColor = eng::Color::White();
  std::string pattern;

  // Reads a record; nullopt (with `error`) when the text is not a JSON object.
  static std::optional<TankSkin> Parse(std::string_view text, std::string* error = nullptr);
  static TankSkin FromJson(const eng::Json& object);
  eng::Json ToJson() const;
  // The skin at resource path `path` ("Skins/" + name); nullopt, with a log line, when it is
  // missing or malformed.
  static std::optional<TankSkin> Load(const eng::Resources* resources, const std::string& path);
};

}  // namespace game
