// The rebuild of walls and props from the grid (the refresh), and its batching.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/tiled_box_collider.h"
#include "engine/render/tiled_sprite_renderer.h"
#include "engine/tilemap/tilemap.h"
#include "game/level/level_manager.h"
#include "game/level/prop_cells.h"
#include "game/level/tile_refresh_system.h"

namespace game {

using TileType = LevelManager::TileType;

void TileRefreshSystem::Attach(eng::Scene& scene, LevelManager& level) {
  auto* system = scene.System<TileRefreshSystem>();
  if (!system) system = &scene.AddSystem<TileRefreshSystem>();
  std::erase_if(system->levels_, [](const eng::Ref<LevelManager>& r) { return !r; });
  system->levels_.push_back(level.RefTo(&level));
}

void TileRefreshSystem::FlushAll() {
  for (std::size_t i = 0; i < levels_.size(); ++i)
    if (LevelManager* level = levels_[i].Get()) level->EnsureRefreshed();
}

void LevelManager::RequestRefresh() {
  if (refreshAtOnce) {
    RefreshTiles();
    return;
  }
  refreshPending_ = true;
}

void LevelManager::EnsureRefreshed() {
  if (refreshPending_) RefreshTiles();
}

void LevelManager::RefreshTiles() {
  refreshPending_ = false;
  ++refreshCount_;
  Rebuild();
}

void LevelManager::DestroyProps() {
  eng::Scene& scene = GetScene();
  // Last to first, so that each leaves its parent's child list from the end.
  const std::vector<eng::SceneObject*> tagged = scene.FindAllWithTag("Prop");
  for (auto it = tagged.rbegin(); it != tagged.rend(); ++it) scene.DestroyNow(**it);
  // Props that were switched off are not found by tag; the ones this manager made go too.
  for (auto it = props_.rbegin(); it != props_.rend(); ++it)
    if (*it) scene.DestroyNow(**it);
  props_.clear();
}

void LevelManager::Rebuild() {
  DestroyProps();
  if (tilemap) tilemap->ClearAll();
  const eng::Vec2 cell = CellSize();
  for (std::int32_t x = 0; x < tiles.Width(); ++x)
    for (std::int32_t y = 0; y < tiles.Height(); ++y) {
      const TileType type = tiles.At(x, y);
      if (type != TileType::EMPTY) BuildTile(x, y, type, cell);
    }
  FinishCells();
}

void LevelManager::PlaceCell(const eng::ObjectTemplate* t, std::int32_t x, std::int32_t y,
                             eng::Vec3 at, const float* rotation) {
  if (!t) return;
  auto kind =
      std::find_if(kinds_.begin(), kinds_.end(), [t](const Kind& k) { return k.templ == t; });
  if (propObjectPerTile || kind == kinds_.end()) {
    if (kind != kinds_.end()) FinishCells();  // one tile per object: the last one is complete
    eng::SceneObject* o = PlaceProp(t, x, y, at, nullptr);
    Kind k{t, o, o->Rotation()};
    o->Add<PropCells>();
    if (!propObjectPerTile) {
      // The kind's object stands at the origin; its tiles carry the poses.
      o->SetPosition({0, 0, o->Position().z});
      o->SetRotation(0);
    }
    kinds_.push_back(k);
    kind = kinds_.end() - 1;
  }
  const eng::Vec2 cell = CellSize();
  const eng::Vec3 p = GetPositionByTile({x, y, 0});
  const eng::Vec3 position(p.x + cell.x * at.x, p.y + cell.y * at.y, p.z + at.z);
  const float turn = rotation ? *rotation : kind->ownRotation;
  eng::SceneObject& o = *kind->object;
  if (propObjectPerTile) {
    o.SetRotation(turn);
    o.Get<PropCells>()->cells.push_back({position, turn});
    // An object per tile: its collider and sprite, with no places, stand where it stands.
    return;
  }
  o.Get<PropCells>()->cells.push_back({position, turn});
  const eng::Vec2 local(position.x - o.Position().x, position.y - o.Position().y);
  if (auto* c = o.Get<eng::TiledBoxCollider>()) c->AddPlace(local, turn);
  if (auto* r = o.Get<eng::TiledSpriteRenderer>()) r->AddPlace(local, turn);
}

void LevelManager::FinishCells() {
  // The colliders were waiting for their first physics sync; a kind made while the world was
  // already synced (a rebuild at once) builds its shapes here.
  for (const Kind& k : kinds_)
    if (auto* c = k.object->Get<eng::TiledBoxCollider>()) c->Refresh();
  kinds_.clear();
}

eng::SceneObject* LevelManager::PlaceProp(const eng::ObjectTemplate* t, std::int32_t x,
                                          std::int32_t y, eng::Vec3 at, const float* rotation) {
  if (!t) return nullptr;  // a level scene without this prop's template shows nothing for it
  const eng::Vec2 cell = CellSize();
  const eng::Vec3 p = GetPositionByTile({x, y, 0});
  const eng::Vec3 position(p.x + cell.x * at.x, p.y + cell.y * at.y, p.z + at.z);
  eng::SceneObject& prop =
      GetScene().Instantiate(*t, position, rotation ? *rotation : 0.0f, propsParent.Get());
  // The recipe may have moved or turned the copy; the tile decides where it stands.
  prop.SetPosition(position);
  if (rotation) prop.SetRotation(*rotation);
  prop.SetName(t->name);
  props_.push_back(prop.GetRef());
  return &prop;
}

void LevelManager::BuildTile(std::int32_t x, std::int32_t y, TileType type, eng::Vec2 /*cell*/) {
  switch (type) {
    case TileType::SOLID:
      if (tilemap) tilemap->SetTile({x - offset.x, y - offset.y}, wallTile);
      break;
    case TileType::LAVA:
      PlaceCell(lavaTemplate, x, y, {0.5f, 0.5f, 3}, nullptr);
      break;
    case TileType::BARREL:
      PlaceProp(barrelTemplate, x, y, {0.5f, 0.5f, 0}, nullptr);
      break;
    case TileType::RICOCHETWALL:
      PlaceCell(ricochetWallTemplate, x, y, {0.5f, 0.5f, 0}, nullptr);
      break;
    case TileType::SPIKE: {
      // The first solid orthogonal neighbour turns the spike into a spike wall whose base lies
      // against it; left wins over right, right over below, below over above.
      static constexpr float kLeft = 270, kRight = 90, kAbove = 180;
      if (GetTile(x - 1, y) == TileType::SOLID)
        PlaceCell(spikeWallTemplate, x, y, {0.255f, 0.5f, 0}, &kLeft);
      else if (GetTile(x + 1, y) == TileType::SOLID)
        PlaceCell(spikeWallTemplate, x, y, {0.745f, 0.5f, 0}, &kRight);
      else if (GetTile(x, y - 1) == TileType::SOLID)
        PlaceCell(spikeWallTemplate, x, y, {0.5f, 0.255f, 0}, nullptr);
      else if (GetTile(x, y + 1) == TileType::SOLID)
        PlaceCell(spikeWallTemplate, x, y, {0.5f, 0.745f, 0}, &kAbove);
      else
        PlaceCell(spikeTemplate, x, y, {0.5f, 0.5f, 0}, nullptr);
      break;
    }
    case TileType::REDWALL:
    case TileType::GREENWALL:
    case TileType::BLUEWALL:
    case TileType::YELLOWWALL: {
      eng::SceneObject* gate = PlaceProp(gateTemplate, x, y, {0.5f, 0.5f, 3}, nullptr);
      if (!gate) break;
      // A gate spans the gap it closes: thin across a passage between horizontal neighbours,
      // else between vertical ones.
      if (GetTile(x - 1, y) != TileType::EMPTY || GetTile(x + 1, y) != TileType::EMPTY)
        gate->SetLocalScale({1, 0.5f, 1});
      else if (GetTile(x, y - 1) != TileType::EMPTY || GetTile(x, y + 1) != TileType::EMPTY)
        gate->SetLocalScale({0.5f, 1, 1});
      if (colourGate)
        colourGate(*gate, static_cast<KeyType>(static_cast<std::int32_t>(type) -
                                               static_cast<std::int32_t>(TileType::REDWALL)));
      break;
    }
    default:
      break;
  }
}

}  // namespace game
