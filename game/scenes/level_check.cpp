/*
 * Checks whether a level can be played and returns what it finds as messages tied to tiles. A file
 * is read whole and taken either as a map list, whose names are looked up on disk, or as a level
 * document, which is loaded into a scene of its own. The loaded scene goes to a checker that first
 * sorts its objects and gate tiles into lists, then picks the starts, then tests floor, closure,
 * reach and sight against those lists. Reach is worked out by flood fills over the tile grid,
 * repeated as keys open gates. The findings can then be written out as text lines or as JSON.
 */
#include "game/scenes/level_check.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/core/log.h"
#include "game/actors/enemy_controller.h"
#include "game/actors/key.h"
#include "game/actors/spawn_point.h"
#include "game/scenes/standalone_level.h"

namespace game {

namespace {

using Tile = LevelManager::TileType;
using Spawn = SpawnPoint::SpawnType;

constexpr int kMinMapSpawns = 4;

// The name goes straight into finding messages and into the names of collected keys; a value
// outside the four colours reads "None".
std::string ColourName(KeyType k) {
  switch (k) {
    case KeyType::Red:
      return "Red";
    case KeyType::Green:
      return "Green";
    case KeyType::Blue:
      return "Blue";
    case KeyType::Yellow:
      return "Yellow";
    default:
      return "None";
  }
}

// None doubles as the answer "not a gate": Collect, Flood and Blocks all use it as that test, so a
// new gate tile has to be added here to be seen by them.
KeyType GateColour(Tile t) {
  switch (t) {
    case Tile::REDWALL:
      return KeyType::Red;
    case Tile::GREENWALL:
      return KeyType::Green;
    case Tile::BLUEWALL:
      return KeyType::Blue;
    case Tile::YELLOWWALL:
      return KeyType::Yellow;
    default:
      return KeyType::None;
  }
}

std::string At(Vector2Int t) {
  return "(" + std::to_string(t.x) + "," + std::to_string(t.y) + ")";
}

// The exact position is kept beside the tile because CheckSight measures its lines in world units,
// while the other checks count in tiles.
struct Thing {
  std::string name;  // "enemy", "key Red", "power-up spawn point", ...
  Vector2Int tile;
  eng::Vec2 position;
};

// A place where a key can be had: a key lying in the level, a key spawn point, or the boss.
struct KeyPlace {
  KeyType colour;
  Vector2Int tile;
};

// Meant for one run: the lists start empty and are never cleared, and Run moves the findings out.
// It holds references, so the scene and the level must outlive it.
class Checker {
 public:
  Checker(const eng::Scene& scene, const LevelManager& level) : scene_(scene), level_(level) {}

  // The order matters. Collect fills the lists, and CheckStarts chooses starts_ from them. The
  // last three checks start from starts_, and ReachWithKeys reads its first element unasked, so
  // they are skipped when there is no start.
  std::vector<LevelFinding> Run() {
    Collect();
    CheckStarts();
    CheckFloor();
    if (!starts_.empty()) {
      CheckClosed();
      CheckReach();
      CheckSight();
    }
    return std::move(findings_);
  }

 private:
  void Add(std::string check, std::string message, std::optional<Vector2Int> tile) {
    findings_.push_back({std::move(check), std::move(message), tile});
  }

  Vector2Int TileOf(const eng::SceneObject& o) const {
    const Vector3Int t = level_.GetTileByPosition(o.Position());
    return {t.x, t.y};
  }
  Tile TileAt(Vector2Int t) const { return level_.GetTile(t.x, t.y); }
  bool Inside(Vector2Int t) const {
    return t.x >= 0 && t.y >= 0 && t.x < level_.size.x && t.y < level_.size.y;
  }

  // Sorts the scene's objects by what the checks ask of them, so one object may land in several
  // lists. Story entities are found by tag, keys and spawn points by component.
  void Collect() {
    auto thing = [&](const std::string& name, const eng::SceneObject& o) {
      return Thing{name, TileOf(o), o.Position().xy()};
    };
    for (eng::SceneObject* o : scene_.FindAllWithTag("Player"))
      storyStarts_.push_back(thing("player start", *o));
    for (eng::SceneObject* o : scene_.FindAllWithTag("Enemy"))
      enemies_.push_back(thing("enemy", *o));
    // The boss counts twice: as an enemy for the floor and sight checks, and as a red key on its
    // own tile, so a red gate is satisfied by a boss that can be reached.
    for (eng::SceneObject* o : scene_.FindAllWithTag("Boss")) {
      enemies_.push_back(thing("boss", *o));
      keys_.push_back({KeyType::Red, TileOf(*o)});
    }
    for (eng::SceneObject* o : scene_.FindAllWithTag("Checkpoint"))
      checkpoints_.push_back(thing("checkpoint", *o));
    for (eng::SceneObject* o : scene_.FindAllWithTag("PowerUp"))
      pickups_.push_back(thing("power-up", *o));
    for (Key* k : scene_.FindAll<Key>()) {
      pickups_.push_back(thing("key " + ColourName(k->keyType), k->Object()));
      keys_.push_back({k->keyType, TileOf(k->Object())});
    }
    for (SpawnPoint* p : scene_.FindAll<SpawnPoint>()) {
      const Thing t = thing(SpawnPoint::SpawnTypeName(p->spawnType) + " spawn point", p->Object());
      // Each spawn point goes in here whatever its type, which gives it the floor check; the
      // switch then adds some types to the list their own check reads.
      pickups_.push_back(t);
      switch (p->spawnType) {
        case Spawn::Player:
          mapSpawns_.push_back(t);
          break;
        case Spawn::Enemy:
          enemies_.push_back(t);
          break;
        case Spawn::Checkpoint:
          checkpoints_.push_back(t);
          break;
        case Spawn::KeyRed:
        case Spawn::KeyGreen:
        case Spawn::KeyBlue:
        case Spawn::KeyYellow:
          // The spawn type's distance from KeyRed is taken as the key colour, so KeyBlue, two
          // places on, becomes KeyType 2. The four key spawn types must keep the same order as
          // KeyType, with Red as its zero.
          keys_.push_back({static_cast<KeyType>(static_cast<int>(p->spawnType) -
                                                static_cast<int>(Spawn::KeyRed)),
                           t.tile});
          break;
        default:
          break;
      }
    }
    for (std::int32_t y = 0; y < level_.size.y; ++y)
      for (std::int32_t x = 0; x < level_.size.x; ++x) {
        // Scanned from row 0 upwards and left to right, so a colour's first tile is its lowest
        // and, within that row, leftmost gate; messages fall back on that one.
        const KeyType g = GateColour(level_.GetTile(x, y));
        if (g != KeyType::None) gates_[g].push_back({x, y});
      }
  }

  // One player start in a story level; at least four player spawn points in any other.
  void CheckStarts() {
    // A single "Player" object makes this a story level, and player spawn points then play no part
    // as starts. With several, the first is still used so that the later checks can run.
    if (!storyStarts_.empty()) {
      if (storyStarts_.size() != 1)
        Add("start",
            std::to_string(storyStarts_.size()) +
                " player starts; a story level has exactly one (the second at " +
                At(storyStarts_[1].tile) + ")",
            storyStarts_[1].tile);
      starts_ = {storyStarts_[0]};
      if (checkpoints_.empty()) Add("checkpoint", "no checkpoint", std::nullopt);
      return;
    }
    // Too few spawn points is a finding but no reason to stop: with one to three of them the
    // remaining checks still run.
    if (mapSpawns_.size() < kMinMapSpawns)
      Add("start",
          std::to_string(mapSpawns_.size()) + " player spawn points; a map needs at least " +
              std::to_string(kMinMapSpawns),
          std::nullopt);
    starts_ = mapSpawns_;
  }

  // Everything that stands in the level stands on open floor.
  void CheckFloor() {
    // Pointers into the member lists; they stay valid because none of those lists changes during
    // this check.
    std::vector<const Thing*> all;
    for (const auto* list : {&storyStarts_, &enemies_, &checkpoints_, &pickups_})
      for (const Thing& t : *list) all.push_back(&t);
    // An enemy or checkpoint spawn point sits in two lists and would be told twice. Tile and name
    // together are the key, so different things on one tile are still told apart.
    std::set<std::pair<std::pair<int, int>, std::string>> told;
    for (const Thing* t : all) {
      if (!told.insert({{t->tile.x, t->tile.y}, t->name}).second) continue;
      // The grid test comes first so that TileAt is asked only about tiles that exist.
      if (!Inside(t->tile))
        Add("floor", t->name + " at " + At(t->tile) + " is outside the grid", t->tile);
      // A power-up may lie under a barrel: shooting the barrel reveals it.
      else if (TileAt(t->tile) != Tile::EMPTY &&
               !(t->name == "power-up" && TileAt(t->tile) == Tile::BARREL))
        Add("floor",
            t->name + " at " + At(t->tile) + " is not on open floor (" +
                std::string(1, LevelManager::GetCharFromTileType(TileAt(t->tile))) + ")",
            t->tile);
    }
  }

  // Floods from `from` through floor and the gates of `open`; `anything` floods through all
  // but walls (for the closure check).
  std::vector<char> Flood(const std::vector<Vector2Int>& from, const std::set<KeyType>& open,
                          bool anything = false) const {
    const int w = level_.size.x, h = level_.size.y;
    // One mark per tile, laid out as Index counts them.
    std::vector<char> seen(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    std::deque<Vector2Int> todo;
    // Starting tiles are taken whatever stands on them, so a start placed in a wall still floods
    // outwards; CheckFloor is what reports it.
    for (Vector2Int s : from)
      if (Inside(s) && !seen[Index(s)]) {
        seen[Index(s)] = 1;
        todo.push_back(s);
      }
    while (!todo.empty()) {
      const Vector2Int c = todo.front();
      todo.pop_front();
      // Steps go to the four side neighbours, never diagonally, so two walls touching at a corner
      // close the way.
      for (Vector2Int n : {Vector2Int{c.x + 1, c.y}, Vector2Int{c.x - 1, c.y},
                           Vector2Int{c.x, c.y + 1}, Vector2Int{c.x, c.y - 1}}) {
        if (!Inside(n) || seen[Index(n)]) continue;
        const Tile t = TileAt(n);
        // The closure flood passes barrels and gates, since those can give way during play; the
        // key flood goes by open floor and the gates opened so far.
        const bool pass = anything ? t != Tile::SOLID && t != Tile::RICOCHETWALL
                                   : t == Tile::EMPTY || open.count(GateColour(t)) > 0;
        if (!pass) continue;
        seen[Index(n)] = 1;
        todo.push_back(n);
      }
    }
    return seen;
  }
  // Row by row: on a grid 10 wide, tile (3,2) is 2 * 10 + 3 = 23. The tile must be inside the
  // grid, or the index names another tile or runs past the end.
  std::size_t Index(Vector2Int t) const {
    return static_cast<std::size_t>(t.y) * static_cast<std::size_t>(level_.size.x) +
           static_cast<std::size_t>(t.x);
  }
  // A tile outside the grid counts as not reached, so callers may ask about the neighbours of a
  // gate on the border.
  bool Reached(const std::vector<char>& seen, Vector2Int t) const {
    return Inside(t) && seen[Index(t)];
  }

  // Takes every key in reach, opens its gates, again until nothing new; `never` stays shut and
  // `always` is open from the start.
  std::vector<char> ReachWithKeys(KeyType never, KeyType always = KeyType::None) const {
    // Walks from the first start only. Say a red key lies in the open and a blue one behind the
    // red gate: the first round opens red, the second blue, and the third adds nothing and ends
    // the loop. The set only grows and the colours are few, so it always ends.
    std::set<KeyType> open;
    if (always != KeyType::None) open.insert(always);
    std::vector<Vector2Int> from{starts_[0].tile};
    for (;;) {
      std::vector<char> seen = Flood(from, open);
      const std::size_t before = open.size();
      for (const KeyPlace& k : keys_)
        if (k.colour != never && Reached(seen, k.tile)) open.insert(k.colour);
      // Nothing was added this round, so this flood was already made with the final set of open
      // gates.
      if (open.size() == before) return seen;
    }
  }

  // Floods from all the starts at once and looks for a reached tile on the outer edge. One finding
  // is enough: a single gap usually lets the flood reach many border tiles.
  void CheckClosed() {
    std::vector<Vector2Int> from;
    for (const Thing& t : starts_) from.push_back(t.tile);
    const std::vector<char> seen = Flood(from, {}, true);
    for (std::int32_t y = 0; y < level_.size.y; ++y)
      for (std::int32_t x = 0; x < level_.size.x; ++x)
        if ((x == 0 || y == 0 || x == level_.size.x - 1 || y == level_.size.y - 1) &&
            seen[Index({x, y})]) {
          Add("closed", "floor at " + At({x, y}) + " reaches the grid border", Vector2Int{x, y});
          return;
        }
  }

  // Compares three walks: with every obtainable key, with one colour's gates kept shut, and with
  // that colour's gates open from the start. The last two tell a key locked behind its own gate
  // from one that can't be reached at all.
  void CheckReach() {
    const std::vector<char> all = ReachWithKeys(KeyType::None);
    for (const auto& [colour, tiles] : gates_) {
      std::vector<const KeyPlace*> ofColour;
      for (const KeyPlace& k : keys_)
        if (k.colour == colour) ofColour.push_back(&k);
      const std::string gate = ColourName(colour) + " gate";
      // Leaving here also guarantees the first element of ofColour used below.
      if (ofColour.empty()) {
        Add("gate-key", gate + " at " + At(tiles[0]) + " has no key", tiles[0]);
        continue;
      }
      // One key of the colour found while its gates are shut is enough; further keys of that
      // colour may lie behind them.
      const std::vector<char> without = ReachWithKeys(colour);
      if (std::any_of(ofColour.begin(), ofColour.end(),
                      [&](const KeyPlace* k) { return Reached(without, k->tile); }))
        continue;
      // If the key is still not reached with its own gates open, something else bars the way and
      // the gate is not to blame.
      const std::vector<char> through = ReachWithKeys(KeyType::None, colour);
      const KeyPlace& k = *ofColour[0];
      const std::string key = "key " + ColourName(colour) + " at " + At(k.tile);
      if (!Reached(through, k.tile)) {
        Add("gate-key", key + " is out of reach", k.tile);
        continue;
      }
      // The gate the tank meets: the first of that colour beside the tiles reached without it.
      Vector2Int met = tiles[0];
      // If no gate tile touches the reached area, the colour's first tile stays as the one named.
      for (Vector2Int g : tiles) {
        const bool beside = Reached(without, {g.x + 1, g.y}) || Reached(without, {g.x - 1, g.y}) ||
                            Reached(without, {g.x, g.y + 1}) || Reached(without, {g.x, g.y - 1});
        if (beside) {
          met = g;
          break;
        }
      }
      Add("gate-key", key + " is only reachable through the " + gate + " at " + At(met), k.tile);
    }
    // Keys of colours without a gate still must be reachable (a key nobody can reach is a
    // mistake in the level, not a puzzle).
    for (const KeyPlace& k : keys_)
      if (!gates_.count(k.colour) && !Reached(all, k.tile))
        Add("gate-key", "key " + ColourName(k.colour) + " at " + At(k.tile) + " is out of reach",
            k.tile);
    // Judged by the walk that uses every obtainable key, so a checkpoint behind a gate passes as
    // long as that gate's key can be had.
    for (const Thing& c : checkpoints_)
      if (!Reached(all, c.tile))
        Add("checkpoint", "checkpoint at " + At(c.tile) + " is out of reach", c.tile);
  }

  // What stops a line of sight. Barrels and gates count although they may be gone later, because
  // the check is about the moment the level opens.
  bool Blocks(Tile t) const {
    return t == Tile::SOLID || t == Tile::RICOCHETWALL || t == Tile::BARREL ||
           GateColour(t) != KeyType::None;
  }

  // No enemy opens the level with a start under fire: none within sight over a clear line.
  void CheckSight() {
    // Read from a default-made controller, so this follows the class's default and not a radius
    // set on a particular enemy.
    const float sight = EnemyController().viewRadius;
    for (const Thing& e : enemies_)
      for (const Thing& s : starts_) {
        const eng::Vec2 d{s.position.x - e.position.x, s.position.y - e.position.y};
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length > sight) continue;
        // Samples the line at most 0.05 units apart: a length of 1.02 gives 20 + 1 = 21 steps of
        // about 0.049. The added one also keeps the division below from being by zero when both
        // stand on the same point.
        const int steps = static_cast<int>(length / 0.05f) + 1;
        bool clear = true;
        for (int k = 0; k <= steps && clear; ++k) {
          const float f = static_cast<float>(k) / static_cast<float>(steps);
          const Vector3Int t = level_.GetTileByPosition(
              eng::Vec3(e.position.x + d.x * f, e.position.y + d.y * f, 0));
          if (Blocks(level_.GetTile(t.x, t.y))) clear = false;
        }
        if (clear) {
          Add("sight", e.name + " at " + At(e.tile) + " sees the " + s.name + " at " + At(s.tile),
              e.tile);
          // One finding per enemy, even if it sees several starts.
          break;
        }
      }
  }

  const eng::Scene& scene_;
  const LevelManager& level_;
  std::vector<Thing> storyStarts_, mapSpawns_, starts_, enemies_, checkpoints_, pickups_;
  std::vector<KeyPlace> keys_;
  // Holds only colours that have at least one gate tile, so the first tile of an entry can be read
  // without a test. The map's order also keeps the findings in a steady order by colour.
  std::map<KeyType, std::vector<Vector2Int>> gates_;
  std::vector<LevelFinding> findings_;
};

}  // namespace

std::vector<LevelFinding> CheckLevel(const eng::Scene& scene, const LevelManager& level) {
  return Checker(scene, level).Run();
}

// A level that loads but logs errors still goes through the checks, so load findings come first
// and the others follow.
std::vector<LevelFinding> CheckLevelDocument(const std::vector<std::uint8_t>& bytes,
                                             eng::Resources* resources) {
  StandaloneLevel s(resources);
  bool loaded = false;
  std::vector<LevelFinding> findings;
  {
    // The block bounds the capture: errors logged while loading become findings, and the checks
    // run after it has closed.
    eng::LogCapture errors(eng::LogLevel::Error);
    loaded = LevelManager::IsByteForm(bytes)
                 ? s.level->Load(bytes)
                 : s.level->LoadFromString(
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    for (const eng::LogLine& line : errors.Lines())
      findings.push_back({"load", "does not load cleanly: " + line.text, std::nullopt});
  }
  if (!loaded) {
    // A load that fails without logging anything must still leave a finding, or the document would
    // pass as good.
    if (findings.empty()) findings.push_back({"load", "does not load", std::nullopt});
    return findings;
  }
  for (LevelFinding& f : CheckLevel(*s.scene, *s.level)) findings.push_back(std::move(f));
  return findings;
}

namespace {

// The deathmatch map list beside the levels ({"levels": [names]}): every map it names exists
// (and is checked as a file of its own).
std::optional<std::vector<LevelFinding>> CheckMapList(const std::vector<std::uint8_t>& bytes,
                                                      const std::string& path) {
  // No value means "not a map list, check it as a level"; an empty vector means a map list with
  // nothing wrong.
  if (LevelManager::IsByteForm(bytes)) return std::nullopt;
  const eng::Json list = eng::Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  // A "size" marks a level document even if it has "levels" too. Text that does not parse is no
  // object either, so it goes on to the level loader, which reports it.
  if (!list.is_object() || list.contains("size") || !list.contains("levels")) return std::nullopt;
  std::vector<LevelFinding> findings;
  if (!list["levels"].is_array() || list["levels"].empty())
    return std::vector<LevelFinding>{{"list", "the map list names no map", std::nullopt}};
  // For a bare file name the folder is empty, and the maps are then looked for in the working
  // directory.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  for (const eng::Json& name : list["levels"]) {
    if (!name.is_string()) {
      findings.push_back({"list", "the map list holds a name that is not text", std::nullopt});
      continue;
    }
    const std::string n = name.get<std::string>();
    // Either form will do: a map named "arena" needs arena.json or arena.bytes beside the list.
    if (!std::filesystem::exists(folder / (n + ".json")) &&
        !std::filesystem::exists(folder / (n + ".bytes")))
      findings.push_back({"list", "map " + n + " of the map list has no file", std::nullopt});
  }
  return findings;
}

}  // namespace

std::vector<LevelFinding> CheckLevelFile(const std::string& path, eng::Resources* resources) {
  // Binary mode keeps the byte form unchanged on platforms that translate line ends in text files.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{"load", "can't be read", std::nullopt}};
  std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  if (auto list = CheckMapList(bytes, path)) return *list;
  return CheckLevelDocument(bytes, resources);
}

// No findings gives an empty string, so a level that passes prints nothing.
std::string FormatFindings(const std::string& file, const std::vector<LevelFinding>& findings) {
  std::string out;
  for (const LevelFinding& f : findings) out += file + ": " + f.message + "\n";
  return out;
}

eng::Json FindingsToJson(const std::string& file, const std::vector<LevelFinding>& findings) {
  eng::Json list = eng::Json::array();
  for (const LevelFinding& f : findings) {
    eng::Json item = {{"check", f.check}, {"message", f.message}};
    // A finding about the level as a whole has no tile, and its item then has no "x" and "y";
    // readers must not count on them.
    if (f.tile) {
      item["x"] = f.tile->x;
      item["y"] = f.tile->y;
    }
    list.push_back(std::move(item));
  }
  return {{"file", file}, {"ok", findings.empty()}, {"findings", std::move(list)}};
}

}  // namespace game
