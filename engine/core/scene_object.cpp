/*
 * Keeps an object's place in the hierarchy, its transform and its list of behaviours. Position,
 * rotation and scale are stored relative to the parent, and world values are worked out by walking
 * up the parents. Transform setters end in Touch, which lists the object for the physics sync,
 * while activity changes run down the tree through RefreshActive and lead to the scene's enable
 * and disable calls.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"

namespace eng {
namespace {
constexpr float kDegToRad = 0.017453292519943295f;

// Turns counterclockwise with y up: (1, 0) by 90 degrees gives about (0, 1).
Vec2 Rotate(Vec2 v, float degrees) {
  if (degrees == 0) return v;
  float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  life_.End();
}

void SceneObject::SetLayer(int layer) {
  if (layer_ == layer) return;
  layer_ = layer;
  scene_->OnLayerChanged.Raise(*this);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || IsDestroyed()) return;
  activeSelf_ = active;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    scene_->MarkActive(*this);
    if (now) {
      // A short list: a scene that only switches things on and off starts it afresh.
      if (scene_->switchedOn_.size() >= 256) scene_->BumpFindEpoch();
      scene_->switchedOn_.push_back(this);
    }
    // An object still waiting in a build just records the flag; BringToLife makes the calls later.
    if (live_) {
      for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour& b = *behaviours_[i];
        if (now) {
          scene_->ActivateBehaviour(b);
        } else {
          scene_->DeactivateBehaviour(b);
          b.StopAllTasks();
        }
      }
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(now);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  // Read before the link changes, as both depend on the old parent. Without keepWorld the local
  // values stay, so the object moves into the new parent's space.
  Vec3 worldPos = Position();
  float worldRot = Rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  Touch();
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (auto* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

void SceneObject::Touch() {
  ++transformVersion_;
  scene_->NoteMoved(*this);
}

Vec3 SceneObject::PositionUnderParent() const {
  Vec3 pp = parent_->Position();
  Vec3 ps = parent_->LossyScale();
  // Scale, then rotate, then translate. A parent at (10, 0) with scale 2 and rotation 90 takes
  // local (1, 0) to (2, 0), then (0, 2), then (10, 2).
  Vec2 local = Rotate({localPosition_.x * ps.x, localPosition_.y * ps.y}, parent_->Rotation());
  return {pp.x + local.x, pp.y + local.y, pp.z + localPosition_.z * ps.z};
}

void SceneObject::SetPosition(Vec3 p) {
  if (!parent_) {
    localPosition_ = p;
  } else {
    Vec3 pp = parent_->Position();
    Vec3 ps = parent_->LossyScale();
    Vec2 d = Rotate({p.x - pp.x, p.y - pp.y}, -parent_->Rotation());
    // Undoes PositionUnderParent in reverse order. An axis with parent scale 0 cannot be undone
    // and gets 0 instead of a division by zero.
    localPosition_ = {ps.x != 0 ? d.x / ps.x : 0, ps.y != 0 ? d.y / ps.y : 0,
                      ps.z != 0 ? (p.z - pp.z) / ps.z : 0};
  }
  Touch();
}

void SceneObject::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Touch();
}

void SceneObject::SetRotation(float degrees) {
  localRotation_ = parent_ ? degrees - parent_->Rotation() : degrees;
  Touch();
}

void SceneObject::SetLocalRotation(float degrees) {
  localRotation_ = degrees;
  Touch();
}

Vec3 SceneObject::LossyScale() const {
  if (!parent_) return localScale_;
  Vec3 ps = parent_->LossyScale();
  return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

Vec2 SceneObject::Up() const {
  return Rotate({0, 1}, Rotation());
}
Vec2 SceneObject::Right() const {
  return Rotate({1, 0}, Rotation());
}

void SceneObject::AddBehaviour(std::unique_ptr<Behaviour> b) {
  Behaviour& ref = *b;
  ref.object_ = this;
  ref.scene_ = scene_;
  ref.serial_ = scene_->nextBehaviourSerial_++;
  scene_->BumpFindEpoch();
  if (behaviours_.empty()) behaviours_.reserve(4);  // one allocation for the usual few
  behaviours_.push_back(std::move(b));
  // Behaviours past the mask's width get no bit; Scene::NextInPass visits them one by one.
  if (const std::size_t j = behaviours_.size() - 1; j < kMaskedBehaviours) {
    frameMask_ |= std::uint64_t{1} << j;
    afterMask_ |= std::uint64_t{1} << j;
  }
  // A new behaviour is counted for the three passes at first, whatever it overrides.
  ++unstarted_;
  ++framers_;
  ++afterFramers_;
  scene_->MarkPasses(*this);
  // The back pointers and counts are set by now, as OnCreate may use them. Otherwise activation
  // waits for BringToLife or RefreshActive.
  if (live_ && activeInHierarchy_) scene_->ActivateBehaviour(ref);
}

void SceneObject::RefreshPassMasks() {
  frameMask_ = afterMask_ = 0;
  for (std::size_t j = 0; j < behaviours_.size() && j < kMaskedBehaviours; ++j) {
    if (!behaviours_[j]->noFrame_ && !behaviours_[j]->frameAsleep_)
      frameMask_ |= std::uint64_t{1} << j;
    if (!behaviours_[j]->noAfterFrame_ && !behaviours_[j]->afterAsleep_)
      afterMask_ |= std::uint64_t{1} << j;
  }
}

// Gives the size of the list when the behaviour is not in it.
std::size_t SceneObject::IndexOf(const Behaviour& b) const {
  std::size_t j = 0;
  while (j < behaviours_.size() && behaviours_[j].get() != &b) ++j;
  return j;
}

void SceneObject::RemoveBehaviour(Behaviour& b) {
  scene_->Destroy(b);
}

}  // namespace eng
