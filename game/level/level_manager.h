#pragma once
// LevelManager: the level scene's tile grid, its rebuild into wall tiles and props, and the
// level document (tiles plus entities) in text and byte form.
//
// Lifecycle and ownership: one behaviour per level scene. It owns the grid (`size`, `offset`,
// `tiles`); the scene owns the props (copies under `propsParent`, tagged "Prop") and the entities
// (copies under `entitiesParent`, tagged by kind). Walls are painted into `tilemap`.
//
// Refresh: every edit asks for a refresh, but a rebuild is done at most once per batch of edits.
// The props and walls are always exactly what a rebuild of the grid as of the last edit would
// make, whenever anyone can look: a load rebuilds at once, and pending rebuilds are flushed by a
// scene system at the start of the frame (before physics) and after the after-every-frame calls
// (before rendering). Code that edits and then reads props in the same pass calls
// EnsureRefreshed(). `refreshAtOnce` turns the batching off (the rebuild after every
// edit), which tests and benchmarks compare against.
//
// Failures: a malformed document stops the load where it is met, logs one line naming the source
// and the fault, and raises no OnLevelLoaded. Nothing here throws to the caller.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/object_template.h"
#include "engine/core/ref.h"
#include "engine/json/json.h"
#include "engine/math/vec.h"
#include "game/base/key_type.h"
#include "game/level/entity_records.h"
#include "game/level/tile_array.h"
#include "game/level/vector_int.h"

namespace eng {
class Scene;
class SceneObject;
class Tilemap;
}  // namespace eng

namespace game {

struct LevelValues;

class LevelManager : public eng::Behaviour {
 public:
  enum class TileType : std::int32_t {
    EMPTY = 0,
    SOLID = 1,
    LAVA = 2,
    SPIKE = 3,
    BARREL = 4,
    RICOCHETWALL = 5,
    REDWALL = 6,
    GREENWALL = 7,
    BLUEWALL = 8,
    YELLOWWALL = 9,
  };

  // How the match flow tells the level about networked entities. Left empty in single-player
  // games (and until the match flow installs them): every entity is then a plain scene object.
  struct NetworkHooks {
    std::function<bool(const eng::SceneObject&)> isSpawned;  // a networked object spawned now
    std::function<bool(const eng::SceneObject&)> isClientPlayerObject;  // a client's player
    std::function<void(eng::SceneObject&)> unspawn;
  };

  // Largest grid accepted from a document or grown by edits: a hostile "size" must not be able
  // to exhaust memory. Far above any story level or generated co-operative level.
  static constexpr std::int32_t kMaxSide = 4096;
  static constexpr std::int64_t kMaxTiles = 2048 * 2048;
  // Offsets beyond this are refused so that cell arithmetic never overflows.
  static constexpr std::int32_t kMaxOffset = 1 << 24;
  // What a document may ask the scene to build: each entity, and each tile of lava, spikes,
  // barrels, ricochet walls and gates, is scene objects of its own, and a tank is a dozen. A
  // document beyond these is refused before anything of the current level is cleared. Story and
  // generated levels stay far below (tens of entities, hundreds of such tiles).
  static constexpr std::size_t kMaxEntities = 2048;
  static constexpr std::size_t kMaxTanks = 256;  // "Player", "Enemy" and "Boss" entities
  static constexpr std::int64_t kMaxPropTiles = 16384;

  // --- fields, in the order of the level scene ---------------------------------------------
  eng::Event<> OnLevelLoaded;
  int wallTile = 1;  // tile id painted for SOLID
  eng::Ref<eng::Tilemap> tilemap;
  eng::Ref<eng::SceneObject> propsParent;
  eng::Ref<eng::SceneObject> entitiesParent;
  // Pooled effects (taken from pools by their names).
  const eng::ObjectTemplate* bulletTemplate = nullptr;
  const eng::ObjectTemplate* bulletHitTemplate = nullptr;
  const eng::ObjectTemplate* soundTemplate = nullptr;
  const eng::ObjectTemplate* explosionTemplate = nullptr;
  // Entities.
  const eng::ObjectTemplate* playerTankTemplate = nullptr;
  const eng::ObjectTemplate* enemyTankTemplate = nullptr;
  const eng::ObjectTemplate* checkpointTemplate = nullptr;
  const eng::ObjectTemplate* powerUpTemplate = nullptr;
  const eng::ObjectTemplate* keyTemplate = nullptr;
  const eng::ObjectTemplate* bossTankTemplate = nullptr;
  const eng::ObjectTemplate* navMeshTemplate = nullptr;
  const eng::ObjectTemplate* spawnPointTemplate = nullptr;
  // Props.
  const eng::ObjectTemplate* barrelTemplate = nullptr;
  const eng::ObjectTemplate* spikeTemplate = nullptr;
  const eng::ObjectTemplate* spikeWallTemplate = nullptr;
  const eng::ObjectTemplate* lavaTemplate = nullptr;
  const eng::ObjectTemplate* gateTemplate = nullptr;
  // Colours a gate just placed by the tile refresh (the level scene sets it with the template).
  std::function<void(eng::SceneObject& gate, KeyType colour)> colourGate;
  const eng::ObjectTemplate* ricochetWallTemplate = nullptr;

  // The grid. Change it through the operations below; `tiles` is [size.x, size.y].
  Vector2Int size;
  Vector3Int offset;
  TileArray<TileType> tiles;

  NetworkHooks network;
  // How the entity kinds read and write their records (the level scene registers them).
  EntityRecords records;
  bool refreshAtOnce = false;  // rebuild after every single edit
  // Lava, spikes and ricochet walls as one object per tile instead of one per kind, which tests
  // compare against.
  bool propObjectPerTile = false;
  // Loads from text and bytes read plain documents straight into the level (LevelValues);
  // false sends every load through the full document, which tests compare against.
  bool directReading = true;

  // --- tile characters -----------------------------------------------------------------------
  static TileType GetTileTypeFromChar(char c);
  static char GetCharFromTileType(TileType type);

  // --- the grid ------------------------------------------------------------------------------
  // The tile at a tile index, EMPTY outside the grid.
  TileType GetTile(std::int32_t x, std::int32_t y) const;
  // Sets the tile of a cell, growing the grid as needed (not beyond kMaxSide / kMaxTiles).
  void SetTile(Vector2Int cell, TileType type);
  // Empties a cell and trims the grid; cells outside the grid are ignored.
  void EraseTile(Vector2Int cell);
  // Replaces the array, keeping every tile at its cell. Tiles that fall outside are dropped.
  void Resize(Vector2Int newSize, Vector3Int newOffset);
  // Trims empty border columns and rows; every remaining tile keeps its cell.
  void ClearVoid();
  // Rebuilds the wall tiles and every prop from the grid, now.
  void RefreshTiles();
  // Runs a rebuild that edits asked for and that has not been done yet.
  void EnsureRefreshed();
  bool RefreshPending() const { return refreshPending_; }
  // How many rebuilds ran (for tests and benchmarks).
  std::uint64_t RefreshCount() const { return refreshCount_; }

  // World position of the lower-left corner of a tile index's cell.
  eng::Vec3 GetPositionByTile(Vector3Int tile) const;
  // The tile index of the cell holding a world position.
  Vector3Int GetTileByPosition(eng::Vec3 position) const;

  // Stamps a block given as level document text with its row 0, column 0 at `cell`, and places
  // its entities moved by the cell. False (logged) when the text is not a usable document.
  bool PutFromString(Vector2Int cell, std::string_view text);
  // PutFromString with the resource "Levels/" + path; nothing when there is no such resource.
  // Each piece file is read and parsed once in the process and kept: a plan stamps the same
  // few pieces hundreds of times, and every generated level uses them again.
  bool PutFromAssets(Vector2Int cell, const std::string& path);
  // The same from a parsed document.
  bool PutFromJson(Vector2Int cell, const eng::Json& document);
  // Returns pooled objects, removes props and entities, clears the tile map, empties the grid.
  void ClearLevel();
  // Reads "size", "offset" and "tiles" of a document, then rebuilds. False (logged) on a fault.
  bool LoadTilemap(const eng::Json& document);

  // --- the level document --------------------------------------------------------------------
  // Each load returns true when the whole level was made and OnLevelLoaded raised.
  bool Load(int levelNumber);          // "Levels/level_{0}"; false if it does not exist
  bool Load(const std::string& name);  // "Levels/" + name; false if it does not exist
  bool Load(const char* name) { return Load(std::string(name)); }
  bool LoadFromString(std::string_view data);
  bool Load(const std::vector<std::uint8_t>& bytes);  // the byte form
  bool Load(const eng::Json& json);
  // A level document file from disk, text or byte form told apart by its content.
  bool LoadFile(const std::string& path);
  // True when `bytes` hold one BSON document (its length field covers exactly the bytes).
  static bool IsByteForm(const std::vector<std::uint8_t>& bytes);

  // Makes one entity; null (logged) when the entity object is malformed.
  eng::SceneObject* SpawnEntityByJson(const eng::Json& jsonEntity);
  // Every object tagged "Player", "Enemy", "Boss", "Checkpoint", "PowerUp", "Key", "NavMesh",
  // "Respawn", in this tag order, scene order within a tag.
  static std::vector<eng::SceneObject*> FindEntities(const eng::Scene& scene);
  std::vector<eng::SceneObject*> FindEntities() const;
  void DestroyEntities();
  eng::Json ConvertToJson() const;
  std::vector<std::uint8_t> ConvertToByteArray() const;

  // The eight entity tags in FindEntities order.
  static const std::vector<std::string>& EntityTags();

  LevelManager();
  ~LevelManager() override;

  // --- engine calls --------------------------------------------------------------------------
  void OnCreate() override;

 private:
  class Refresher;
  void RequestRefresh();
  void Rebuild();
  void BuildTile(std::int32_t x, std::int32_t y, TileType type, eng::Vec2 cellSize);
  eng::SceneObject* PlaceProp(const eng::ObjectTemplate* t, std::int32_t x, std::int32_t y,
                              eng::Vec3 at, const float* rotation);
  // Adds a tile to its kind's object (made at the kind's first tile of a rebuild).
  void PlaceCell(const eng::ObjectTemplate* t, std::int32_t x, std::int32_t y, eng::Vec3 at,
                 const float* rotation);
  void FinishCells();
  bool GrowTo(std::int64_t x, std::int64_t y);
  void DestroyProps();
  eng::Vec2 CellSize() const;
  // The load steps (level_document.cpp).
  bool LoadJsonFrom(const eng::Json& json, const std::string& source);
  bool LoadTextFrom(std::string_view text, const std::string& source);
  bool LoadBytesFrom(const std::vector<std::uint8_t>& bytes, const std::string& source);
  bool LoadResource(const std::string& path);
  bool LoadValuesFrom(const LevelValues& values, const std::string& source);
  std::optional<bool> LoadDirect(std::string_view text, const std::string& source);
  std::optional<bool> LoadDirect(const std::vector<std::uint8_t>& bytes, const std::string& source);
  template <class Input, class Read>
  std::optional<bool> LoadDirectWith(const Input& input, Read read, const std::string& source);
  void ReadTilemap(const eng::Json& document);
  // Throws when the document asks for more than the bounds allow.
  void CheckDocumentLimits(const eng::Json& document);
  void ResetGrid(Vector2Int newSize, Vector3Int newOffset);
  void WriteRow(std::int32_t y, std::string_view row);
  eng::SceneObject& SpawnEntity(const eng::Json& jsonEntity, std::size_t index);
  // The entity of a tag with its record read; `data` is null when the entity has none, and
  // `dataIsString` false when its "data" is not a string (a fault for a tag that reads one).
  eng::SceneObject& MakeEntity(std::string_view tag, const std::string_view* data,
                               bool dataIsString, std::size_t index);
  const eng::ObjectTemplate* TemplateForTag(std::string_view tag) const;

  bool refreshPending_ = false;
  std::uint64_t refreshCount_ = 0;
  std::vector<eng::Ref<eng::SceneObject>> props_;  // copies made by the last rebuild
  struct Kind {
    const eng::ObjectTemplate* templ = nullptr;
    eng::SceneObject* object = nullptr;
    float ownRotation = 0;  // the template's own turn, for tiles that do not set one
  };
  std::vector<Kind> kinds_;              // during a rebuild
  std::unique_ptr<LevelValues> values_;  // the direct reader's, reused
};

}  // namespace game
