#pragma once
// The content checker behind "tanks-tool validate": whether a level document (story level,
// deathmatch map or generated co-operative level) is one a player can use. The level is loaded
// into a headless level scene, so the check sees exactly what the game makes of the document.
//
// A story level has one "Player" entity; a map or a generated level has player spawn points
// (at least four). Keys come from key entities, key spawn points and the boss (who drops red).
// Each finding names the tile it is about, as the document counts tiles (row 0 at the bottom).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/json/json.h"
#include "engine/resources/resources.h"
#include "game/level/level_manager.h"

namespace game {

struct LevelFinding {
  std::string check;  // short stable name of the check, for scripts ("sight", "gate-key", ...)
  std::string message;
  std::optional<Vector2Int> tile;
};

// Every check on a level already loaded into `scene`; empty when the level passes.
std::vector<LevelFinding> CheckLevel(const eng::Scene& scene, const LevelManager& level);

// Loads `bytes` (text or byte form) into a fresh headless level scene and checks it; a document
// that fails to load, or logs an error line while loading, is a finding of its own.
std::vector<LevelFinding> CheckLevelDocument(const std::vector<std::uint8_t>& bytes,
                                             eng::Resources* resources = nullptr);
// The same for a file; an unreadable file is a finding.
std::vector<LevelFinding> CheckLevelFile(const std::string& path,
                                         eng::Resources* resources = nullptr);

// "FILE: message" lines, one per finding.
std::string FormatFindings(const std::string& file, const std::vector<LevelFinding>& findings);
// {"file": ..., "ok": ..., "findings": [{"check", "message", "x", "y"}]}
eng::Json FindingsToJson(const std::string& file, const std::vector<LevelFinding>& findings);

}  // namespace game
