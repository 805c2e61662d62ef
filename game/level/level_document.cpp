// The level document of LevelManager: loading (by number, name, text, bytes, document, file),
// stamping blocks, clearing, the entities and the document and byte form of the current level.
//
// Loads run as a sequence of steps that throw Failure at the first fault; the public entry
// points catch it, log "Can't load level <source>: <fault>" and return false without raising
// OnLevelLoaded. What was built before the fault stays, as the level format asks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/quaternion.h"
#include "engine/resources/resources.h"
#include "engine/tilemap/tilemap.h"
#include "game/base/hud.h"
#include "game/level/level_manager.h"
#include "game/level/level_values.h"
#include "game/level/record_text.h"
#include "game/support/pool_manager.h"

namespace game {

using TileType = LevelManager::TileType;

namespace {

using Failure = std::runtime_error;

// Being noreturn lets callers use a value straight after the check without an else branch, as
// Member does when it dereferences its iterator.
[[noreturn]] void Fail(const std::string& what) {
  throw Failure(what);
}

// Level files larger than this are not level files.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// For members a document must have: absence throws, while ReadInt and ReadFloat let it pass with a
// default. The result refers into obj, so obj has to outlive it.
const eng::Json& Member(const eng::Json& obj, const char* name, const std::string& where) {
  auto it = obj.find(name);
  if (it == obj.end()) Fail(where + " has no \"" + name + "\"");
  return *it;
}

// Any JSON number, truncated towards zero, within the 32-bit range.
std::int32_t ReadInt(const eng::Json& obj, const char* name, const std::string& where) {
  auto it = obj.find(name);
  // Absence is not a fault here: a "size" of {"x": 5} reads as 5 by 0.
  if (it == obj.end()) return 0;
  if (!it->is_number()) Fail(where + " member \"" + name + "\" is not a number");
  if (it->is_number_integer()) {
    // Unsigned values are compared in their own type, because one above the signed 64-bit maximum
    // would turn negative if it were read as int64 and could slip past the range test.
    if (it->is_number_unsigned()) {
      const auto v = it->get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        Fail(where + " member \"" + name + "\" is out of range");
      return static_cast<std::int32_t>(v);
    }
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
      Fail(where + " member \"" + name + "\" is out of range");
    return static_cast<std::int32_t>(v);
  }
  // Truncating before the range test lets 2147483647.9 pass as 2147483647, and turns -0.5 into 0.
  // NaN and infinity come through trunc unchanged and are stopped by isfinite.
  const double d = std::trunc(it->get<double>());
  if (!std::isfinite(d) || d < std::numeric_limits<std::int32_t>::min() ||
      d > std::numeric_limits<std::int32_t>::max())
    Fail(where + " member \"" + name + "\" is out of range");
  return static_cast<std::int32_t>(d);
}

// Any JSON number that fits a float; a missing member reads as `fallback`.
float ReadFloat(const eng::Json& obj, const char* name, const std::string& where, float fallback) {
  auto it = obj.find(name);
  if (it == obj.end()) return fallback;
  if (!it->is_number()) Fail(where + " member \"" + name + "\" is not a number");
  const double d = it->get<double>();
  // A float holds values up to about 3.4e38, so the 1e30 bound keeps the narrowing below from
  // overflowing to infinity.
  if (!std::isfinite(d) || std::fabs(d) > 1e30)
    Fail(where + " member \"" + name + "\" is out of range");
  return static_cast<float>(d);
}

// The number of characters of a row: UTF-8 continuation bytes do not start a character.
std::size_t RowLength(std::string_view row) {
  // Has to count exactly the columns that ForEachTile visits, since ReadTilemap and PutFromJson
  // size or check the grid by this number before tiles are written. "WéW" is four bytes but three
  // columns.
  std::size_t n = 0;
  for (unsigned char c : row)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Tiles that become scene objects of their own (walls are painted, not objects).
bool IsPropTile(char c) {
  // A character without a tile type of its own maps to EMPTY, so it never counts as a prop.
  switch (LevelManager::GetTileTypeFromChar(c)) {
    case LevelManager::TileType::EMPTY:
    case LevelManager::TileType::SOLID:
      return false;
    default:
      return true;
  }
}

bool IsTankTag(std::string_view tag) {
  return tag == "Player" || tag == "Enemy" || tag == "Boss";
}

// The level's bounds (see LevelManager::kMaxEntities): throws with the reason when a document
// asks for more. `rows` and `tags` visit the document's tile rows and entity tags.
void CheckLimits(std::size_t entities, std::size_t tanks, std::int64_t propTiles) {
  // The bounds are inclusive: a document with exactly the maximum of each count passes.
  if (entities > LevelManager::kMaxEntities)
    Fail(std::to_string(entities) + " entities, more than the " +
         std::to_string(LevelManager::kMaxEntities) + " a level may have");
  if (tanks > LevelManager::kMaxTanks)
    Fail(std::to_string(tanks) + " tanks, more than the " +
         std::to_string(LevelManager::kMaxTanks) + " a level may have");
  if (propTiles > LevelManager::kMaxPropTiles)
    Fail(std::to_string(propTiles) + " hazard, barrel and gate tiles, more than the " +
         std::to_string(LevelManager::kMaxPropTiles) + " a level may have");
}

// Walks bytes rather than characters. That gives the right count because every byte of a
// multi-byte UTF-8 character maps to EMPTY.
std::int64_t PropTilesIn(std::string_view row) {
  std::int64_t n = 0;
  for (char c : row) n += IsPropTile(c) ? 1 : 0;
  return n;
}

// Calls f(column, type) for each character of a row; characters beyond ASCII are EMPTY.
template <class F>
void ForEachTile(std::string_view row, F&& f) {
  // Starts at -1 because the column advances on the lead byte of a character, before f is called:
  // "Wé" gives (0, SOLID) and then (1, EMPTY).
  std::int32_t column = -1;
  for (unsigned char c : row) {
    if ((c & 0xC0) == 0x80) continue;
    ++column;
    f(column, c < 0x80 ? LevelManager::GetTileTypeFromChar(static_cast<char>(c)) : TileType::EMPTY);
  }
}

// Checks every row up front, so PutFromJson can take each one as a string twice without testing
// again, and a malformed row is reported before the grid has grown.
const eng::Json& Rows(const eng::Json& document, const std::string& where) {
  const eng::Json& rows = Member(document, "tiles", where);
  if (!rows.is_array()) Fail("\"tiles\" is not an array");
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (!rows[k].is_string()) Fail("tile row " + std::to_string(k) + " is not a string");
  return rows;
}

eng::Json Vec3Json(eng::Vec3 v) {
  return {{"x", record::CleanDouble(v.x)},
          {"y", record::CleanDouble(v.y)},
          {"z", record::CleanDouble(v.z)}};
}

}  // namespace

// --- entry points --------------------------------------------------------------------------------

bool LevelManager::Load(int levelNumber) {
  // Level 3 is looked up as "Levels/level_3".
  return LoadResource("Levels/level_" + std::to_string(levelNumber));
}

bool LevelManager::Load(const std::string& name) {
  return LoadResource("Levels/" + name);
}

bool LevelManager::LoadFromString(std::string_view data) {
  return LoadTextFrom(data, "from text");
}

// Takes BSON only. Unlike LoadBytesFrom, it does not try the bytes as text when they don't have
// the byte form.
bool LevelManager::Load(const std::vector<std::uint8_t>& bytes) {
  // An engaged result is final even when it is false: the direct reader accepted the input and the
  // load itself failed. Only nullopt goes on to the BSON parser.
  if (auto loaded = LoadDirect(bytes, "from bytes")) return *loaded;
  std::string error;
  auto json = eng::json::FromBson(bytes, &error);
  if (!json) {
    eng::log::Error("Can't load level from bytes: not a BSON document (" + error + ")");
    return false;
  }
  return LoadJsonFrom(*json, "from bytes");
}

bool LevelManager::Load(const eng::Json& json) {
  return LoadJsonFrom(json, "document");
}

// Tells BSON from text by its frame: a BSON document opens with its own total length and closes
// with a zero byte, so the shortest is five bytes. 05 00 00 00 00 declares 5 and has 5 bytes, so
// it passes. The content is not looked at, so a match can still fail to parse.
bool LevelManager::IsByteForm(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 5 || bytes.back() != 0) return false;
  // The length is little-endian. Each byte is widened to 32 unsigned bits before its shift, so a
  // top byte of 0x80 or more doesn't run into the sign bit of an int.
  const std::uint32_t declared =
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return declared == bytes.size();
}

bool LevelManager::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    eng::log::Error("Can't load level " + path + ": the file can't be opened");
    return false;
  }
  std::vector<std::uint8_t> bytes;
  char buffer[65536];
  // The last chunk is usually short, which makes read() fail although it delivered data, so
  // gcount() decides whether there is something to keep. A file of 70000 bytes arrives as 65536
  // and then 4464.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    // Tested after each chunk, so an oversized file is given up at most one chunk past the limit
    // instead of being read whole.
    if (bytes.size() > kMaxFileBytes) {
      eng::log::Error("Can't load level " + path + ": the file is too large for a level");
      return false;
    }
  }
  return LoadBytesFrom(bytes, path);
}

// A level that isn't there returns false like a failed load, but is logged as information rather
// than as an error.
bool LevelManager::LoadResource(const std::string& path) {
  const auto* resources = GetScene().Service<eng::Resources>();
  if (!resources) {
    eng::log::Error("Can't load level " + path + ": no resources in this scene");
    return false;
  }
  auto bytes = resources->LoadBytes(path);
  if (!bytes) {
    eng::log::Info("Level " + path + " does not exist");
    return false;
  }
  return LoadBytesFrom(*bytes, path);
}

// The common end of LoadFile and LoadResource, which know nothing about the format. Once the bytes
// have the BSON frame, a parse failure is final and they are not retried as text.
bool LevelManager::LoadBytesFrom(const std::vector<std::uint8_t>& bytes,
                                 const std::string& source) {
  if (IsByteForm(bytes)) {
    if (auto loaded = LoadDirect(bytes, source)) return *loaded;
    std::string error;
    auto json = eng::json::FromBson(bytes, &error);
    if (!json) {
      eng::log::Error("Can't load level " + source + ": not a BSON document (" + error + ")");
      return false;
    }
    return LoadJsonFrom(*json, source);
  }
  // The view shares the storage of bytes, which has to stay alive and unchanged until the load
  // returns.
  return LoadTextFrom(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                      source);
}

bool LevelManager::LoadTextFrom(std::string_view text, const std::string& source) {
  if (auto loaded = LoadDirect(text, source)) return *loaded;
  std::string error;
  auto json = eng::json::Parse(text, &error);
  if (!json) {
    eng::log::Error("Can't load level " + source + ": not JSON (" + error + ")");
    return false;
  }
  return LoadJsonFrom(*json, source);
}

// The order of steps decides what a fault costs. Up to ClearLevel the current level is untouched,
// so a document over the limits leaves it standing. After that the old level is gone: if entity 3
// is bad, the new tiles and entities 0 to 2 remain.
bool LevelManager::LoadJsonFrom(const eng::Json& json, const std::string& source) {
  try {
    if (!json.is_object()) Fail("the document is not a JSON object");
    CheckDocumentLimits(json);
    // The Hud is optional; a scene without one loads its level all the same.
    if (auto* ui = GetScene().Find<Hud>()) ui->UpdateInterface();
    ClearLevel();
    ReadTilemap(json);
    // Comes before the entities are read, so a fault in one of them leaves the tiles already
    // refreshed.
    RefreshTiles();
    const eng::Json& entities = Member(json, "entities", "the document");
    if (!entities.is_array()) Fail("\"entities\" is not an array");
    for (std::size_t i = 0; i < entities.size(); ++i) SpawnEntity(entities[i], i);
  } catch (const std::exception& e) {
    eng::log::Error("Can't load level " + source + ": " + e.what());
    return false;
  }
  // Raised outside the try block, so an exception from a listener is not caught here and logged as
  // a fault of the level.
  OnLevelLoaded.Raise();
  return true;
}

// The constructor and destructor are defined here because level_values.h makes LevelValues a
// complete type in this place, which the unique_ptr in values_ needs to destroy it.
LevelManager::LevelManager() = default;
LevelManager::~LevelManager() = default;

// The direct reader first; nullopt when the document path must read the input. The values are
// kept from load to load, so that a level of the same size allocates nothing to read.
template <class Input, class Read>
std::optional<bool> LevelManager::LoadDirectWith(const Input& input, Read read,
                                                 const std::string& source) {
  // With directReading off, every load goes through the parsed JSON document.
  if (!directReading) return std::nullopt;
  std::unique_ptr<LevelValues> values = std::move(values_);  // a nested load makes its own
  if (!values) values = std::make_unique<LevelValues>();
  std::optional<bool> loaded;
  // When the reader declines the input, loaded stays nullopt and the caller parses the document.
  // When the reader accepts it, the outcome is returned as it is, so a failed load is not run a
  // second time.
  if (read(input, *values)) loaded = LoadValuesFrom(*values, source);
  // A listener of OnLevelLoaded can start another load inside this one, which leaves its own
  // values here. They are released now and the outer ones are kept for the next load.
  values_ = std::move(values);
  return loaded;
}

std::optional<bool> LevelManager::LoadDirect(std::string_view text, const std::string& source) {
  return LoadDirectWith(text, ReadLevelText, source);
}

std::optional<bool> LevelManager::LoadDirect(const std::vector<std::uint8_t>& bytes,
                                             const std::string& source) {
  return LoadDirectWith(bytes, ReadLevelBytes, source);
}

// The same steps as LoadJsonFrom, on values whose form the direct reader has checked: only the
// entities' records can still fail here, at the same point and with the same message.
bool LevelManager::LoadValuesFrom(const LevelValues& values, const std::string& source) {
  try {
    std::size_t tanks = 0;
    // Counts everything before anything is cleared, so a level over the limits fails with the
    // current one still in place, as in LoadJsonFrom.
    for (const LevelValues::Entity& e : values.entities) tanks += IsTankTag(e.tag) ? 1 : 0;
    std::int64_t propTiles = 0;
    for (std::string_view row : values.rows) propTiles += PropTilesIn(row);
    CheckLimits(values.entities.size(), tanks, propTiles);
    if (auto* ui = GetScene().Find<Hud>()) ui->UpdateInterface();
    ClearLevel();
    // Sets the dimensions and fills the grid with EMPTY before any row is written, so short or
    // absent rows need no padding.
    ResetGrid(values.size, values.offset);
    for (std::size_t k = 0; k < values.rows.size(); ++k)
      WriteRow(static_cast<std::int32_t>(k), values.rows[k]);
    RefreshTiles();
    for (std::size_t i = 0; i < values.entities.size(); ++i) {
      const LevelValues::Entity& e = values.entities[i];
      // The true stands for dataIsString: an entity here holds its data as text or has none, so
      // the "not a string" fault can't arise on this path.
      eng::SceneObject& object = MakeEntity(e.tag, e.hasData ? &e.data : nullptr, true, i);
      object.SetPosition(e.position);
      // Only the turn about the z axis is kept from the quaternion.
      object.SetRotation(e.rotation.ZDegrees());
    }
  } catch (const std::exception& e) {
    eng::log::Error("Can't load level " + source + ": " + e.what());
    return false;
  }
  OnLevelLoaded.Raise();
  return true;
}

// Only what is there and of the right kind is counted: the reading that follows reports the
// faults of form.
void LevelManager::CheckDocumentLimits(const eng::Json& document) {
  std::size_t entities = 0, tanks = 0;
  if (auto it = document.find("entities"); it != document.end() && it->is_array()) {
    // Counts the whole array, malformed entries included; only the tank count skips entries
    // without a readable tag.
    entities = it->size();
    for (const eng::Json& e : *it) {
      if (!e.is_object()) continue;
      if (auto tag = e.find("tag"); tag != e.end() && tag->is_string())
        tanks += IsTankTag(tag->get_ref<const std::string&>()) ? 1 : 0;
    }
  }
  std::int64_t propTiles = 0;
  if (auto it = document.find("tiles"); it != document.end() && it->is_array())
    for (const eng::Json& row : *it)
      if (row.is_string()) propTiles += PropTilesIn(row.get_ref<const std::string&>());
  CheckLimits(entities, tanks, propTiles);
}

// --- tiles ---------------------------------------------------------------------------------------

bool LevelManager::LoadTilemap(const eng::Json& document) {
  try {
    if (!document.is_object()) Fail("the document is not a JSON object");
    ReadTilemap(document);
  } catch (const std::exception& e) {
    eng::log::Error(std::string("Can't load level tiles: ") + e.what());
    return false;
  }
  RefreshTiles();
  return true;
}

// Size and offset are checked in full before ResetGrid, so a fault in them keeps the old grid.
// Faults in the rows come after it and leave the rows before them written.
void LevelManager::ReadTilemap(const eng::Json& document) {
  const eng::Json& s = Member(document, "size", "the document");
  if (!s.is_object()) Fail("\"size\" is not an object");
  const std::int32_t w = ReadInt(s, "x", "\"size\""), h = ReadInt(s, "y", "\"size\"");
  if (w < 0 || h < 0) Fail("\"size\" is negative");
  // The product is taken in 64 bits so that two large sides can't overflow it. It is tested as
  // well as the sides because a grid within kMaxSide both ways can still exceed kMaxTiles.
  if (w > kMaxSide || h > kMaxSide || static_cast<std::int64_t>(w) * h > kMaxTiles)
    Fail("\"size\" " + std::to_string(w) + "x" + std::to_string(h) + " is larger than a level");
  const eng::Json& o = Member(document, "offset", "the document");
  if (!o.is_object()) Fail("\"offset\" is not an object");
  const Vector3Int off{ReadInt(o, "x", "\"offset\""), ReadInt(o, "y", "\"offset\""),
                       ReadInt(o, "z", "\"offset\"")};
  // Widened before the absolute value is taken, because the smallest 32-bit integer has no
  // positive counterpart in 32 bits.
  auto outside = [](std::int32_t v) { return std::llabs(static_cast<long long>(v)) > kMaxOffset; };
  if (outside(off.x) || outside(off.y) || outside(off.z)) Fail("\"offset\" is out of range");
  ResetGrid({w, h}, off);
  const eng::Json& rows = Member(document, "tiles", "the document");
  if (!rows.is_array()) Fail("\"tiles\" is not an array");
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // Checked row by row, not up front: with a height of 2 and three rows, rows 0 and 1 are in the
    // grid when the third throws.
    if (k >= static_cast<std::size_t>(h))
      Fail("\"tiles\" has more rows than the height " + std::to_string(h));
    if (!rows[k].is_string()) Fail("tile row " + std::to_string(k) + " is not a string");
    const std::string& row = rows[k].get_ref<const std::string&>();
    // Measured in characters, since a row with non-ASCII characters has more bytes than columns
    // and could be rejected wrongly by its byte count.
    const std::size_t length = RowLength(row);
    if (length > static_cast<std::size_t>(w))
      Fail("tile row " + std::to_string(k) + " is longer than the width (" +
           std::to_string(length) + " > " + std::to_string(w) + ")");
    WriteRow(static_cast<std::int32_t>(k), row);
  }
}

// size and the dimensions of tiles describe the same grid and have to change together: GetTile
// tests against tiles, while SetTile and EraseTile test against size.
void LevelManager::ResetGrid(Vector2Int newSize, Vector3Int newOffset) {
  size = newSize;
  offset = newOffset;
  tiles.Reset(newSize.x, newSize.y, TileType::EMPTY);
}

// Row y of the grid from its characters; the caller has checked that the row fits.
void LevelManager::WriteRow(std::int32_t y, std::string_view row) {
  ForEachTile(row, [&](std::int32_t x, TileType t) { tiles.At(x, y) = t; });
}

bool LevelManager::PutFromString(Vector2Int cell, std::string_view text) {
  std::string error;
  auto json = eng::json::Parse(text, &error);
  if (!json) {
    eng::log::Error("Can't place level block: not JSON (" + error + ")");
    return false;
  }
  return PutFromJson(cell, *json);
}

// Stamps a block over the level without clearing it; character dx of row dy lands on cell + (dx,
// dy). Empty characters overwrite too, so a block can erase what lies beneath its rows. The tiles
// stay when an entity of the block fails.
bool LevelManager::PutFromJson(Vector2Int cell, const eng::Json& document) {
  const eng::Json* json = &document;
  try {
    if (!json->is_object()) Fail("the document is not a JSON object");
    const eng::Json& rows = Rows(*json, "the block");
    // Grow once to the block's extent: the grid ends the same as after one growth per tile.
    // Empty rows set no tile, so they do not grow the grid.
    std::int64_t maxX = -1, minY = -1, maxY = -1;
    // Finds the extent of the rows that hold characters. Rows "", "WW" and "W" give maxX 1, minY 1
    // and maxY 2. All three stay -1 when no row has any.
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const std::size_t length = RowLength(rows[k].get_ref<const std::string&>());
      if (length == 0) continue;
      maxX = std::max<std::int64_t>(maxX, static_cast<std::int64_t>(length) - 1);
      if (minY < 0) minY = static_cast<std::int64_t>(k);
      maxY = static_cast<std::int64_t>(k);
    }
    if (maxY >= 0) {
      // Grid indices of the block's lower left corner under the present offset; they are negative
      // when the block starts left of or below the grid.
      const std::int64_t x0 = static_cast<std::int64_t>(cell.x) + offset.x;
      const std::int64_t y0 = static_cast<std::int64_t>(cell.y) + offset.y + minY;
      // The operands run in order: the range test comes before any growth, then the lower corner,
      // then the upper. Growing to a negative corner raises the offset, so the upper corner is
      // computed afresh. With cell.x -3, offset 0 and maxX 1, the first call gets x -3 and sets
      // the offset to 3, and the second gets x 1.
      if (x0 + maxX > std::numeric_limits<std::int32_t>::max() ||
          y0 + (maxY - minY) > std::numeric_limits<std::int32_t>::max() || !GrowTo(x0, y0) ||
          !GrowTo(static_cast<std::int64_t>(cell.x) + offset.x + maxX,
                  static_cast<std::int64_t>(cell.y) + offset.y + maxY))
        Fail("the block does not fit the level grid");
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const auto dy = static_cast<std::int32_t>(k);
      ForEachTile(rows[k].get_ref<const std::string&>(), [&](std::int32_t dx, TileType t) {
        // SetTile adds the offset itself, so it is given level cells, not grid indices. The grid
        // already covers them, so none of these calls resizes it.
        SetTile({cell.x + dx, cell.y + dy}, t);
      });
    }
    // Requested before the entities are read, so the stamped tiles get their refresh even if an
    // entity then throws.
    RequestRefresh();
    const eng::Json& entities = Member(*json, "entities", "the block");
    if (!entities.is_array()) Fail("\"entities\" is not an array");
    // Entity positions in a block are relative to the block's own origin, so they move by the
    // target cell in world units. With a cell size of 2, cell (3, -1) shifts them by (6, -2).
    const eng::Vec2 step = CellSize();
    const eng::Vec3 shift(step.x * static_cast<float>(cell.x), step.y * static_cast<float>(cell.y),
                          0);
    for (std::size_t i = 0; i < entities.size(); ++i) {
      eng::SceneObject& e = SpawnEntity(entities[i], i);
      e.SetPosition(e.Position() + shift);
    }
  } catch (const std::exception& e) {
    eng::log::Error(std::string("Can't place level block: ") + e.what());
    return false;
  }
  return true;
}

// Parses a piece on first use and stamps the kept document afterwards. Failures are not kept, so a
// missing or malformed piece is looked up again on the next call.
bool LevelManager::PutFromAssets(Vector2Int cell, const std::string& path) {
  const auto* resources = GetScene().Service<eng::Resources>();
  if (!resources) return false;
  // Shipped pieces do not change while the game runs: kept by assets folder and path.
  static std::unordered_map<std::string, eng::Json> pieces;
  // The root is part of the key so that the same path under two assets folders gives two entries;
  // the map is shared by all managers.
  const std::string file = resources->Root() + "\n" + path;
  auto kept = pieces.find(file);
  if (kept == pieces.end()) {
    auto text = resources->LoadText("Levels/" + path);
    if (!text) return false;
    std::string error;
    auto json = eng::json::Parse(*text, &error);
    if (!json) {
      eng::log::Error("Can't place level block: not JSON (" + error + ")");
      return false;
    }
    kept = pieces.emplace(file, std::move(*json)).first;
  }
  return PutFromJson(cell, kept->second);
}

// Leaves a grid of 0 by 0 with a zero offset, from which editing can start at once: a first
// SetTile at cell (2, 1) grows it to 3 by 2.
void LevelManager::ClearLevel() {
  PoolManager::ReturnAllToPool();
  DestroyProps();
  DestroyEntities();
  if (tilemap) tilemap->ClearAll();
  size = {0, 0};
  offset = {0, 0, 0};
  tiles.Reset(0, 0, TileType::EMPTY);  // keeps the storage for the next level
  refreshPending_ = false;             // the empty grid is what a rebuild would now show
}

// --- entities ------------------------------------------------------------------------------------

const std::vector<std::string>& LevelManager::EntityTags() {
  // The order is also the order in which FindEntities groups objects, and so the order of entities
  // in a saved level. A tag added here needs a branch in TemplateForTag, or MakeEntity fails on
  // it.
  static const std::vector<std::string> tags = {"Player",  "Enemy", "Boss",    "Checkpoint",
                                                "PowerUp", "Key",   "NavMesh", "Respawn"};
  return tags;
}

// Null means an unknown tag or a template that isn't set. MakeEntity has ruled out the first by
// the time it asks.
const eng::ObjectTemplate* LevelManager::TemplateForTag(std::string_view tag) const {
  if (tag == "Player") return playerTankTemplate;
  if (tag == "Enemy") return enemyTankTemplate;
  if (tag == "Boss") return bossTankTemplate;
  if (tag == "Checkpoint") return checkpointTemplate;
  if (tag == "PowerUp") return powerUpTemplate;
  if (tag == "Key") return keyTemplate;
  if (tag == "NavMesh") return navMeshTemplate;
  if (tag == "Respawn") return spawnPointTemplate;
  return nullptr;
}

// For a single entity outside a document: faults become a log line and a null result, and since it
// passes index 0, messages call it "entity 0".
eng::SceneObject* LevelManager::SpawnEntityByJson(const eng::Json& jsonEntity) {
  try {
    return &SpawnEntity(jsonEntity, 0);
  } catch (const std::exception& e) {
    eng::log::Error(std::string("Can't make level entity: ") + e.what());
    return nullptr;
  }
}

eng::SceneObject& LevelManager::SpawnEntity(const eng::Json& e, std::size_t index) {
  if (!e.is_object()) Fail("entity " + std::to_string(index) + " is not an object");
  // A missing or non-string tag stays empty and is no fault: MakeEntity then makes a plain object.
  std::string_view tag;
  if (auto it = e.find("tag"); it != e.end() && it->is_string())
    tag = it->get_ref<const std::string&>();
  std::string_view data;
  // The two flags keep three cases apart: no data leaves false and true, a string gives true and
  // true, and any other kind gives false and false. MakeEntity accepts the first and rejects the
  // last for tags that read data.
  bool hasData = false, dataIsString = true;
  if (auto it = e.find("data"); it != e.end()) {
    hasData = dataIsString = it->is_string();
    if (hasData) data = it->get_ref<const std::string&>();
  }
  // The object is made before its placement is read, so a fault in "position" or "rotation" throws
  // with the object already in the scene.
  eng::SceneObject& object = MakeEntity(tag, hasData ? &data : nullptr, dataIsString, index);

  const std::string where = "entity " + std::to_string(index);
  const eng::Json& position = Member(e, "position", where);
  if (!position.is_object()) Fail(where + " \"position\" is not an object");
  const std::string at = where + " \"position\"";
  const eng::Vec3 p(ReadFloat(position, "x", at, 0), ReadFloat(position, "y", at, 0),
                    ReadFloat(position, "z", at, 0));
  const eng::Json& rotation = Member(e, "rotation", where);
  if (!rotation.is_object()) Fail(where + " \"rotation\" is not an object");
  const std::string turn = where + " \"rotation\"";
  const eng::Quat q{ReadFloat(rotation, "x", turn, 0), ReadFloat(rotation, "y", turn, 0),
                    ReadFloat(rotation, "z", turn, 0), ReadFloat(rotation, "w", turn, 0)};
  // Applied only after both members have been read, so a faulty rotation does not leave the object
  // half placed.
  object.SetPosition(p);
  object.SetRotation(q.ZDegrees());
  return object;
}

// Shared by both load paths, so the two give the same objects and messages. It sets no position or
// rotation; the caller does that afterwards.
eng::SceneObject& LevelManager::MakeEntity(std::string_view tag, const std::string_view* data,
                                           bool dataIsString, std::size_t index) {
  auto where = [index] { return "entity " + std::to_string(index); };
  // A tag outside the list gets an empty object, with no template, parent or record, and the load
  // goes on.
  const auto& tags = EntityTags();
  if (std::find(tags.begin(), tags.end(), tag) == tags.end())
    return GetScene().CreateObject("New Object");
  const eng::ObjectTemplate* t = TemplateForTag(tag);
  if (!t) Fail(where() + ": the level scene has no template for \"" + std::string(tag) + "\"");
  eng::SceneObject& object = GetScene().Instantiate(*t, {}, 0, entitiesParent.Get());
  // A checkpoint and the boss have no record: whatever their "data" holds is not read.
  const bool readsData = tag != "Checkpoint" && tag != "Boss";
  if (!dataIsString && readsData) Fail(where() + " \"data\" is not a string");
  // Absent data reaches ReadRecord as an empty view, so whether that is acceptable is decided
  // there for each tag.
  const std::string_view record = data ? *data : std::string_view();
  std::string error;
  const bool ok = records.ReadRecord(tag, object, record, &error);
  if (!ok) Fail(where() + " (" + std::string(tag) + "): " + error);
  object.SetName(t->name);
  return object;
}

std::vector<eng::SceneObject*> LevelManager::FindEntities(const eng::Scene& scene) {
  // One walk over the scene, sorted into the tag order: the same as finding each tag in turn.
  const auto& tags = EntityTags();
  // One bucket per tag keeps scene order within a tag. Objects met as Key, Enemy, Player, Enemy
  // come out as Player, Enemy, Enemy, Key.
  std::vector<std::vector<eng::SceneObject*>> byTag(tags.size());
  for (eng::SceneObject* o : scene.Objects()) {
    // Inactive objects are left out, so ConvertToJson does not save them and DestroyEntities does
    // not remove them.
    if (o->IsDestroying() || !o->ActiveInHierarchy()) continue;
    for (std::size_t i = 0; i < tags.size(); ++i)
      if (o->Tag() == tags[i]) {
        byTag[i].push_back(o);
        break;
      }
  }
  std::vector<eng::SceneObject*> out;
  for (auto& group : byTag) out.insert(out.end(), group.begin(), group.end());
  return out;
}

std::vector<eng::SceneObject*> LevelManager::FindEntities() const {
  return FindEntities(GetScene());
}

void LevelManager::DestroyEntities() {
  eng::Scene& scene = GetScene();
  // Works on a list gathered beforehand, so destroying objects does not disturb the walk over the
  // scene.
  for (eng::SceneObject* e : FindEntities()) {
    if (e->IsDestroyed()) continue;  // gone with a parent destroyed before it
    // The network hooks are optional; without isSpawned every entity found is simply destroyed.
    if (network.isSpawned && network.isSpawned(*e)) {
      // A client's player tank belongs to its peer, not to the level.
      if (e->CompareTag("Player") && network.isClientPlayerObject &&
          network.isClientPlayerObject(*e))
        continue;
      // Runs before DestroyNow, so the network lets go of the object while it still exists.
      if (network.unspawn) network.unspawn(*e);
    }
    scene.DestroyNow(*e);
  }
}

// Writes the members that ReadTilemap and SpawnEntity read back, with the same names. Rows run
// from y 0 upwards, one ASCII character per tile, so row k of the document is row k of the grid.
eng::Json LevelManager::ConvertToJson() const {
  eng::Json doc = eng::Json::object();
  doc["size"] = {{"x", size.x}, {"y", size.y}};
  doc["offset"] = {{"x", offset.x}, {"y", offset.y}, {"z", offset.z}};
  eng::Json rows = eng::Json::array();
  for (std::int32_t y = 0; y < size.y; ++y) {
    std::string row(static_cast<std::size_t>(std::max(size.x, 0)), 'E');
    for (std::int32_t x = 0; x < size.x; ++x)
      row[static_cast<std::size_t>(x)] = GetCharFromTileType(GetTile(x, y));
    rows.push_back(std::move(row));
  }
  doc["tiles"] = std::move(rows);
  eng::Json entities = eng::Json::array();
  for (eng::SceneObject* o : FindEntities()) {
    if (network.isSpawned && network.isSpawned(*o)) continue;  // the network brings those
    eng::Json e = eng::Json::object();
    e["tag"] = o->Tag();
    e["position"] = Vec3Json(o->Position());
    // The scene keeps one angle but the document stores a quaternion; loading turns it back with
    // ZDegrees.
    const eng::Quat q = eng::Quat::FromZDegrees(o->Rotation());
    e["rotation"] = {{"x", record::CleanDouble(q.x)},
                     {"y", record::CleanDouble(q.y)},
                     {"z", record::CleanDouble(q.z)},
                     {"w", record::CleanDouble(q.w)}};
    // An object without a record gets no "data" member at all, which SpawnEntity reads as absent.
    if (auto data = records.WriteRecord(*o)) e["data"] = std::move(*data);
    entities.push_back(std::move(e));
  }
  doc["entities"] = std::move(entities);
  return doc;
}

// A failure gives an empty vector, which IsByteForm can't mistake for a level because it is
// shorter than five bytes.
std::vector<std::uint8_t> LevelManager::ConvertToByteArray() const {
  std::string error;
  auto bytes = eng::json::ToBson(ConvertToJson(), &error);
  if (!bytes) {
    eng::log::Error("Can't write the level's byte form: " + error);
    return {};
  }
  return *bytes;
}

}  // namespace game
