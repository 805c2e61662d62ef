#include "game/support/sound_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/sound_source.h"
#include "engine/core/object_template.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/support/pool_manager.h"
#include "game/support/pool_object.h"

namespace game {

SoundController* SoundController::PlayOneShot(const eng::ObjectTemplate* soundTemplate,
                                              const eng::AudioClip* clip, eng::Vec3 position,
                                              float rotation) {
  if (!soundTemplate) return nullptr;
  return PlayInPool(soundTemplate->name, clip, position, rotation);
}

SoundController* SoundController::PlayInPool(std::string_view pool, const eng::AudioClip* clip,
                                             eng::Vec3 position, float rotation) {
  if (!clip) return nullptr;
  if (ObjectPooling::Busy()) return nullptr;  // a copy made or taken back is no event
  eng::SceneObject* o = PoolManager::GetObject(pool, position, rotation);
  if (!o) return nullptr;
  auto* controller = o->Get<SoundController>();
  if (!controller || !controller->audioSource) {
    // Not a sound copy: give it back rather than leave it in use for good.
    if (auto* p = o->Get<PoolObject>()) p->ReturnToPool();
    return nullptr;
  }
  const Placement place = PlaceSound(o->GetScene(), position);
  controller->audioSource->volume = place.volume;
  controller->audioSource->pan = place.pan;
  controller->audioSource->clip = clip;
  controller->audioSource->Play();
  return controller;
}

void SoundController::OnCreate() {
  audioSource = Get<eng::SoundSource>();
  hooked_ = audioSource;
  if (hooked_)
    hooked_->onChange = [self = RefTo(this), before = std::move(hooked_->onChange)] {
      if (before) before();
      if (self) self->WakeFrame();
    };
}

SoundController* SoundController::PlayNamed(eng::Scene& scene, std::string_view clipName,
                                            eng::Vec3 position) {
  // Silent (headless): nothing to hear, so no pooled copy is taken either.
  const auto* audio = scene.Service<eng::Audio>();
  if (!audio || audio->IsSilent()) return nullptr;
  const eng::AudioClip* clip = audio->Clip(clipName);
  if (!clip) return nullptr;
  return PlayInPool(kPoolName, clip, position, 0);
}

SoundController::Placement SoundController::PlaceSound(const eng::Scene& scene,
                                                       eng::Vec3 position) {
  const eng::Camera* camera = eng::Camera::Main(scene);
  if (!camera) return {};
  const eng::Vec2 half = camera->HalfExtents();
  const eng::Vec2 d = position.xy() - camera->Center();
  const float reach = std::max(1.0f, half.x);
  // Full across the view, then fading over about another view's width.
  const float beyond = std::max(0.0f, std::hypot(d.x / reach, d.y / std::max(1.0f, half.y)) - 1);
  Placement p;
  p.volume = std::clamp(1.0f - 0.15f * std::min(1.0f, std::fabs(d.x) / reach), 0.0f, 1.0f) *
             std::exp(-2.0f * beyond);
  p.pan = std::clamp(d.x / reach, -1.0f, 1.0f) * 0.7f;
  return p;
}

void SoundController::OnFirstFrame() {
  if (!audioSource) audioSource = Get<eng::SoundSource>();
}

void SoundController::OnFrame() {
  if (audioSource && audioSource->IsPlaying()) {
    // A silent sound's end is known: out of the frame pass until then, or until the source
    // is played or stopped again.
    if (audioSource == hooked_ && !AsleepFrame()) {
      const double end = audioSource->SilentEnd();
      if (std::isinf(end))
        SleepFrame();
      else if (end >= 0)
        SleepFrameUntil(end);
    }
    return;
  }
  if (auto* p = Get<PoolObject>()) p->ReturnToPool();
}

}  // namespace game
