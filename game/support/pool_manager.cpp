/*
 * Keeps one process-wide list of named pools and hands out their copies by name. Initialize
 * replaces the list and builds an ObjectPooling for each entry that has a template; GetObject then
 * finds the entry, takes a free copy, places it and activates it. While the list is empty, before
 * Initialize or after Clear, lookups give null and returning everything does nothing.
 */
#include "game/support/pool_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/scene.h"

namespace game {
namespace {
struct Registry {
  std::vector<PoolPart> pools;
  eng::Ref<eng::SceneObject> parent;
};
Registry& registry() {
  static Registry r;
  return r;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, so each char goes through unsigned
  // char first.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}
}  // namespace

std::vector<PoolPart>& PoolManager::pools() {
  return registry().pools;
}
eng::SceneObject* PoolManager::parent() {
  return registry().parent.Get();
}

void PoolManager::Initialize(eng::Scene& scene, std::vector<PoolPart> newPools,
                             eng::SceneObject* canvas) {
  Registry& r = registry();
  r.pools = std::move(newPools);
  eng::SceneObject& pool = scene.CreateObject("Pool");
  r.parent = pool.GetRef();
  for (auto& part : r.pools) {
    // The entry stays in the list without a pool built here, which is why the lookups below test
    // ferula as well as the entry.
    if (!part.templ) continue;
    part.ferula = std::make_shared<ObjectPooling>();
    eng::SceneObject* parent = part.doesRequireCanvas && canvas ? canvas : &pool;
    part.ferula->Initialize(scene, part.count, *part.templ, parent);
  }
}

PoolPart* PoolManager::Find(std::string_view poolName) {
  auto& pools = registry().pools;
  if (pools.empty()) return nullptr;
  // Case and blanks around the request do not matter: " Spark " finds an entry named "spark". Of
  // entries with equal names the first wins.
  const std::string wanted = Lower(Trim(poolName));
  for (auto& part : pools)
    if (Lower(part.name) == wanted) return &part;
  return nullptr;
}

eng::SceneObject* PoolManager::GetObject(std::string_view poolName, eng::Vec3 position,
                                         float rotation) {
  PoolPart* part = Find(poolName);
  if (!part || !part->ferula) return nullptr;
  PoolObject* p = part->ferula->GetObject();
  if (!p) return nullptr;
  eng::SceneObject& o = p->Object();
  // Placed and turned before activation, so code that runs on enable already sees the new
  // position.
  o.SetPosition(position);
  o.SetRotation(rotation);
  o.SetActive(true);
  return &o;
}

eng::SceneObject* PoolManager::GetLastObject(std::string_view poolName) {
  PoolPart* part = Find(poolName);
  if (!part || !part->ferula) return nullptr;
  PoolObject* p = part->ferula->lastObject();
  return p ? &p->Object() : nullptr;
}

void PoolManager::ReturnAllToPool() {
  for (auto& part : registry().pools)
    if (part.ferula) part.ferula->ReturnAllToPool();
}

void PoolManager::Clear() {
  registry().pools.clear();
  registry().parent = {};
}

}  // namespace game
