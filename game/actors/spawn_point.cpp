#include "game/actors/spawn_point.h"

#include <array>

#include "game/level/record_text.h"

namespace game {

namespace {
constexpr std::array<const char*, 8> kSpawnTypeNames = {
    "Player", "Enemy", "Checkpoint", "PowerUp", "KeyRed", "KeyGreen", "KeyBlue", "KeyYellow"};
}

std::string SpawnPoint::SpawnTypeName(SpawnType type) {
  const auto i = static_cast<std::int32_t>(type);
  if (i >= 0 && i < static_cast<std::int32_t>(kSpawnTypeNames.size()))
    return kSpawnTypeNames[static_cast<std::size_t>(i)];
  return std::to_string(i);
}

std::optional<SpawnPoint::SpawnType> SpawnPoint::ParseSpawnType(std::string_view text) {
  const std::string_view t = record::Trim(text);
  for (std::size_t i = 0; i < kSpawnTypeNames.size(); ++i)
    if (t == kSpawnTypeNames[i]) return static_cast<SpawnType>(i);
  std::int32_t value = 0;
  if (record::ParseInt(t, value)) return static_cast<SpawnType>(value);
  return std::nullopt;
}

std::string SpawnPoint::GetData() const {
  std::string out = SpawnTypeName(spawnType);
  auto field = [&out](const std::string& s) {
    out += ';';
    out += s;
  };
  field(record::BoolText(spawnOnce));
  field(record::FloatText(spawnDelay));
  field(std::to_string(powerUpMultiplier));
  field(record::BoolText(powerUpHealth));
  field(record::BoolText(powerUpSpeed));
  field(record::BoolText(powerUpBullet));
  field(record::BoolText(powerUpBombs));
  field(std::to_string(spawnPlayerId));
  return out;
}

bool SpawnPoint::FromData(std::string_view data, std::string* error) {
  const auto parts = record::Split(data, ';', 9);
  auto fail = [&](const std::string& what) {
    if (error) *error = "spawn point record " + what;
    return false;
  };
  if (parts.size() < 8) return fail("has fewer than eight fields");
  const auto type = ParseSpawnType(parts[0]);
  if (!type) return fail("type \"" + std::string(parts[0]) + "\" is not a spawn type");
  spawnType = *type;
  if (!record::ParseBool(parts[1], spawnOnce)) return fail("field 1 is not True or False");
  if (!record::ParseFloat(parts[2], spawnDelay)) return fail("delay is not a number");
  if (!record::ParseInt(parts[3], powerUpMultiplier)) return fail("multiplier is not an integer");
  if (!record::ParseBool(parts[4], powerUpHealth)) return fail("field 4 is not True or False");
  if (!record::ParseBool(parts[5], powerUpSpeed)) return fail("field 5 is not True or False");
  if (!record::ParseBool(parts[6], powerUpBullet)) return fail("field 6 is not True or False");
  if (!record::ParseBool(parts[7], powerUpBombs)) return fail("field 7 is not True or False");
  if (parts.size() > 8 && !record::ParseInt(parts[8], spawnPlayerId))
    return fail("player id is not an integer");
  return true;
}

}  // namespace game
