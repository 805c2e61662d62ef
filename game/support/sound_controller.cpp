#include "game/support/sound_controller.h"

#include "engine/audio/sound_source.h"
#include "engine/core/object_template.h"
#include "engine/core/scene_object.h"
#include "game/base/game_data.h"
#include "game/support/pool_manager.h"
#include "game/support/pool_object.h"

namespace game {

SoundController* SoundController::PlayOneShot(const eng::ObjectTemplate* soundTemplate,
                                              const eng::AudioClip* clip, eng::Vec3 position,
                                              float rotation) {
  if (!soundTemplate || !clip) return nullptr;
  if (ObjectPooling::Busy()) return nullptr;  // a copy made or taken back is no event
  eng::SceneObject* o = PoolManager::GetObject(soundTemplate->name, position, rotation);
  if (!o) return nullptr;
  auto* controller = o->Get<SoundController>();
  if (!controller || !controller->audioSource) {
    // Not a sound copy: give it back rather than leave it in use for good.
    if (auto* p = o->Get<PoolObject>()) p->ReturnToPool();
    return nullptr;
  }
  if (!controller->volumeSet_) {
    controller->audioSource->volume = GameData::volume;
    controller->volumeSet_ = true;
  }
  controller->audioSource->clip = clip;
  controller->audioSource->Play();
  return controller;
}

void SoundController::OnCreate() {
  audioSource = Get<eng::SoundSource>();
}

void SoundController::OnFirstFrame() {
  if (!audioSource) audioSource = Get<eng::SoundSource>();
  if (audioSource && !volumeSet_) audioSource->SetVolume(GameData::volume);
  volumeSet_ = true;
}

void SoundController::OnFrame() {
  if (audioSource && audioSource->IsPlaying()) return;
  if (auto* p = Get<PoolObject>()) p->ReturnToPool();
}

}  // namespace game
