#pragma once
// A scene object: a named, tagged node of the scene's hierarchy carrying behaviours.
// The scene creates, owns and frees it; everyone else holds a Ref. Position is in world units,
// rotation in degrees counter-clockwise about the depth axis (0 = the object's up along +y).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/type_cast.h"
#include "engine/math/vec.h"

namespace eng {

class Behaviour;
class Scene;

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  Scene& GetScene() const { return *scene_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The template this object was copied from, or empty.
  const std::string& TemplateName() const { return templateName_; }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsDestroyed() const { return !life_.Alive(); }
  // Marked by plain destroy; the object is removed at the end of the frame.
  bool IsDestroying() const { return destroying_; }

  SceneObject* Parent() const { return parent_; }
  const std::vector<SceneObject*>& Children() const { return children_; }
  // Keeps the world position and rotation when `keepWorld`.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  SceneObject* FindChild(std::string_view name) const;

  // World transform.
  Vec3 Position() const { return parent_ ? PositionUnderParent() : localPosition_; }
  void SetPosition(Vec3 p);
  void SetPosition(Vec2 p) { SetPosition(Vec3(p, Position().z)); }
  float Rotation() const { return parent_ ? parent_->Rotation() + localRotation_ : localRotation_; }
  void SetRotation(float degrees);
  // Transform relative to the parent (equal to the world one without a parent).
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  float LocalRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees);
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
  }
  Vec3 LossyScale() const;
  // The object's up direction (+y rotated) and right direction in world space.
  Vec2 Up() const;
  Vec2 Right() const;
  // Bumped whenever the transform is set, so physics can tell a teleport from its own moves.
  std::uint64_t TransformVersion() const { return transformVersion_; }

  // Adds a behaviour; if the object is live and not being built, OnCreate / OnEnable run now.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto b = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *b;
    AddBehaviour(std::move(b));
    return ref;
  }
  template <class T>
  T* Get() const {
    for (auto& b : behaviours_)
      if (auto* t = MemoCast<T>(b.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> out;
    for (auto& b : behaviours_)
      if (auto* t = MemoCast<T>(b.get())) out.push_back(t);
    return out;
  }
  // This object first, then children depth-first; inactive ones too when asked.
  template <class T>
  T* GetInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = Get<T>()) return t;
    for (auto* c : children_)
      if (auto* t = c->GetInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& b : behaviours_)
      if (auto* t = MemoCast<T>(b.get())) out.push_back(t);
    for (auto* c : children_) c->GetAllInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->Get<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours_; }
  void RemoveBehaviour(Behaviour& b);

  Ref<SceneObject> GetRef() { return Ref<SceneObject>(this, life_.Token()); }

 private:
  friend class Scene;
  friend class Behaviour;
  SceneObject(Scene& scene, std::string name);
  void AddBehaviour(std::unique_ptr<Behaviour> b);
  void RefreshActive(bool parentActive);
  Vec3 PositionUnderParent() const;
  // Bumps the version and lists the object among the scene's moved ones.
  void Touch();

  // What the frame's passes read comes first, then the transform: one or two cache lines
  // for each object a pass or a write-back visits.
  Scene* scene_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once the scene brings it to life
  bool live_ = false;               // lifecycle calls are running for it
  bool destroying_ = false;
  // Behaviours whose first frame has not run, at most (one destroyed before it stays counted):
  // the frame's first-frame pass skips objects with none.
  std::uint32_t unstarted_ = 0;
  // Bit j: behaviour j (of the first 64) may have a frame / after-frame call, its OnFrame /
  // OnAfterFrame not known to be the empty default. The passes step over the others without
  // touching them; behaviours from the 65th on are visited one by one.
  static constexpr std::size_t kMaskedBehaviours = 64;
  std::uint64_t frameMask_ = 0;
  std::uint64_t afterMask_ = 0;
  void RefreshPassMasks();
  // The index of `b` among the behaviours, or the count when not there.
  std::size_t IndexOf(const Behaviour& b) const;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  SceneObject* parent_ = nullptr;
  Vec3 localPosition_;
  float localRotation_ = 0;
  std::uint64_t transformVersion_ = 0;
  // Its slot in the scene's list of moved objects, or -1 when not listed.
  std::int64_t movedSlot_ = -1;
  Vec3 localScale_{1, 1, 1};
  // Behaviours whose OnFrame / OnAfterFrame is not known to be the empty default: the frame's
  // passes skip objects with none.
  std::uint32_t framers_ = 0;
  std::uint32_t afterFramers_ = 0;
  // Its index in the scene's object list, kept by the scene (creation and compaction) so a
  // removal finds its slot without a search.
  std::size_t slot_ = 0;
  std::vector<SceneObject*> children_;
  int layer_ = 0;
  std::string name_;
  std::string templateName_;
  std::string tag_ = "Untagged";
  Life life_;
};

template <class T>
T* Behaviour::Get() const {
  return object_->Get<T>();
}

}  // namespace eng
