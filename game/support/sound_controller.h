#pragma once
// SoundController: a pooled one-shot sound player. Whoever takes a copy from the sound pool sets
// its clip and starts it in the same frame (PlayOneShot does all of it); the copy gives itself
// back to its pool on the first frame it finds its source silent.
//
// The volume is set from GameData::volume once, before the copy's first frame; later changes of
// the setting do not reach copies that were already used.
#include "engine/core/behaviour.h"
#include "engine/math/vec.h"

namespace eng {
class AudioClip;
class SoundSource;
struct ObjectTemplate;
}  // namespace eng

namespace game {

class SoundController : public eng::Behaviour {
 public:
  eng::SoundSource* audioSource = nullptr;

  // A copy from the pool named after `soundTemplate`, placed, given `clip` and played. Null
  // (nothing played) without a template, a clip or a pool of that name, and while a pool makes
  // or takes back copies (ObjectPooling::Busy).
  static SoundController* PlayOneShot(const eng::ObjectTemplate* soundTemplate,
                                      const eng::AudioClip* clip, eng::Vec3 position,
                                      float rotation = 0);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  bool volumeSet_ = false;
};

}  // namespace game
