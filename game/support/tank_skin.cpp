/*
 * Turns skin records into TankSkin values and back. Load fetches the text and hands it to Parse,
 * which accepts only a JSON object and passes it to FromJson; ToJson writes the same member names,
 * so a name changed on one side must change on the other. Failures travel up as nullopt with a
 * message, which Load logs.
 */
#include "game/support/tank_skin.h"

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace game {
namespace {

eng::Color ReadColor(const eng::Json& obj, const char* name, eng::Color fallback) {
  const eng::Json* m = eng::json::Member(obj, name);
  if (!m || !m->is_object()) return fallback;
  // Starting from the fallback lets a record give some channels only: {"r": 0.5} over white
  // changes red alone.
  eng::Color c = fallback;
  eng::json::Read(*m, "r", c.r);
  eng::json::Read(*m, "g", c.g);
  eng::json::Read(*m, "b", c.b);
  eng::json::Read(*m, "a", c.a);
  return c;
}

eng::Json WriteColor(eng::Color c) {
  return eng::Json{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
}

// Without alphaKeys, a colour key with alpha 0.5 at time 0.3 also yields an alpha key of 0.5 at
// 0.3. An alphaKeys list that is present but empty stays empty.
eng::Gradient ReadGradient(const eng::Json& obj, const char* name) {
  const eng::Json* m = eng::json::Member(obj, name);
  if (!m || !m->is_object()) return {};
  std::vector<eng::GradientColorKey> colors;
  std::vector<eng::GradientAlphaKey> alphas;
  eng::json::ReadRecords(*m, "colorKeys", colors, [](const eng::Json& e, auto& key) {
    key.color = ReadColor(e, "color", eng::Color::White());
    eng::json::Read(e, "time", key.time);
  });
  eng::json::ReadRecords(*m, "alphaKeys", alphas, [](const eng::Json& e, auto& key) {
    key.alpha = 1;
    eng::json::Read(e, "alpha", key.alpha);
    eng::json::Read(e, "time", key.time);
  });
  // A gradient written with colour keys only takes its alpha from their colours.
  if (!eng::json::Member(*m, "alphaKeys"))
    for (const auto& k : colors) alphas.push_back({k.color.a, k.time});
  return eng::Gradient(std::move(colors), std::move(alphas));
}

}  // namespace

TankSkin TankSkin::FromJson(const eng::Json& object) {
  TankSkin s;
  s.baseColor = ReadColor(object, "baseColor", s.baseColor);
  s.powerUpColor = ReadColor(object, "powerUpColor", s.powerUpColor);
  eng::json::Read(object, "haveParticles", s.haveParticles);
  s.particlesColor = ReadGradient(object, "particlesColor");
  eng::json::Read(object, "haveTail", s.haveTail);
  s.tailColor = ReadColor(object, "tailColor", s.tailColor);
  eng::json::Read(object, "pattern", s.pattern);
  return s;
}

std::optional<TankSkin> TankSkin::Parse(std::string_view text, std::string* error) {
  auto json = eng::json::Parse(text, error);
  if (!json) return std::nullopt;
  // Valid JSON such as a number or an array gets this far, so it needs its own message.
  if (!json->is_object()) {
    if (error) *error = "a skin is a JSON object";
    return std::nullopt;
  }
  return FromJson(*json);
}

// Writes every member, defaults included. Since alphaKeys is always there, reading the record back
// never takes alpha from the colours.
eng::Json TankSkin::ToJson() const {
  // Made as an array so that a gradient without keys is written as [] and not null.
  eng::Json colorKeys = eng::Json::array();
  for (const auto& k : particlesColor.ColorKeys())
    colorKeys.push_back({{"color", WriteColor(k.color)}, {"time", k.time}});
  eng::Json alphaKeys = eng::Json::array();
  for (const auto& k : particlesColor.AlphaKeys())
    alphaKeys.push_back({{"alpha", k.alpha}, {"time", k.time}});
  return eng::Json{{"baseColor", WriteColor(baseColor)},
                   {"powerUpColor", WriteColor(powerUpColor)},
                   {"haveParticles", haveParticles},
                   {"particlesColor", {{"colorKeys", colorKeys}, {"alphaKeys", alphaKeys}}},
                   {"haveTail", haveTail},
                   {"tailColor", WriteColor(tailColor)},
                   {"pattern", pattern}};
}

std::optional<TankSkin> TankSkin::Load(const eng::Resources* resources, const std::string& path) {
  if (!resources) {
    eng::log::Error("Can't load skin " + path + ": no resources");
    return std::nullopt;
  }
  auto text = resources->LoadText(path);
  if (!text) {
    eng::log::Error("Can't load skin " + path + ": the resource is missing");
    return std::nullopt;
  }
  // Parse fills this on both of its failure paths, for the log line below.
  std::string error;
  auto skin = Parse(*text, &error);
  if (!skin) eng::log::Error("Can't load skin " + path + ": " + error);
  return skin;
}

}  // namespace game
