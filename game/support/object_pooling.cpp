#include "game/support/object_pooling.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace game {

void ObjectPooling::Initialize(eng::Scene& scene, int count, const eng::ObjectTemplate& sample,
                               eng::SceneObject* parent) {
  scene_ = &scene;
  sample_ = &sample;
  hasParent_ = parent != nullptr;
  parent_ = parent ? parent->GetRef() : eng::Ref<eng::SceneObject>();
  objects_.clear();
  free_ = std::make_shared<PoolFreeList>();
  for (int i = 0; i < count; ++i) AddObject();
}

void ObjectPooling::AddObject() {
  // A copy is made from the template itself rather than from the pool's first (possibly busy)
  // copy, so a pool configured with no copies still grows and a clone never starts mid-effect.
  eng::SceneObject* parent = hasParent_ ? parent_.Get() : nullptr;
  if (hasParent_ && !parent) return;  // the pool's scene is gone
  const BusyScope busy;
  eng::SceneObject& copy = scene_->Instantiate(*sample_, {}, 0, parent);
  copy.SetName(sample_->name);
  auto* marker = copy.Get<PoolObject>();
  if (!marker) {
    eng::log::Error("the pooled template \"" + sample_->name + "\" has no PoolObject");
    marker = &copy.Add<PoolObject>();
  }
  marker->freeList_ = free_;
  marker->index_ = objects_.size();
  objects_.push_back(marker->RefTo(marker));
  copy.SetActive(false);
  if (!copy.ActiveInHierarchy()) free_->Add(marker->index_);
}

PoolObject* ObjectPooling::GetObject() {
  // The first free copy is the first of the list that is free: copies handed out since they
  // were listed leave it, and those still spawned wait for a later request.
  PoolObject* found = nullptr;
  std::size_t index = 0;
  while (!free_->Empty()) {
    const std::size_t i = free_->First();
    PoolObject* p = i < objects_.size() ? objects_[i].Get() : nullptr;
    if (p && p->IsFree()) {
      found = p;
      index = i;
      break;
    }
    free_->DropFirst();
    if (p && !p->Object().ActiveInHierarchy()) waiting_.push_back(i);
  }
  for (std::size_t i : waiting_) free_->Add(i);
  waiting_.clear();
  if (found) {
    lastObject_ = objects_[index];
    return found;
  }
  if (!scene_) return nullptr;
  AddObject();
  if (objects_.empty() || !objects_.back()) return nullptr;
  lastObject_ = objects_.back();
  return lastObject_.Get();
}

PoolObject* ObjectPooling::GetObjectLiteral() {
  for (auto& ref : objects_) {
    PoolObject* p = ref.Get();
    if (p && p->IsFree()) {
      lastObject_ = ref;
      return p;
    }
  }
  if (!scene_) return nullptr;
  AddObject();
  if (objects_.empty() || !objects_.back()) return nullptr;
  lastObject_ = objects_.back();
  return lastObject_.Get();
}

void ObjectPooling::ReturnAllToPool() {
  const BusyScope busy;
  for (auto& ref : objects_)
    if (PoolObject* p = ref.Get()) p->ReturnToPool();
}

}  // namespace game
