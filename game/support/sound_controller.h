#pragma once
// SoundController: a pooled one-shot sound player. Whoever takes a copy from the sound pool sets
// its clip and starts it in the same frame (PlayOneShot does all of it); the copy gives itself
// back to its pool on the first frame it finds its source silent. While a sound plays silently
// (headless) its end is known, and the copy waits out of the frame pass until then, or until its
// source is played or stopped again.
//
// Sounds are placed in the arena: each plays at a volume and a pan set by where it is from the
// centre of the main camera's view (full inside the view, fading beyond it). The effects volume
// setting is applied by the audio service to every effect at once.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/math/vec.h"

namespace eng {
class AudioClip;
class Scene;
class SoundSource;
struct ObjectTemplate;
}  // namespace eng

namespace game {

class SoundController : public eng::Behaviour {
 public:
  // The level scene's one-shot sound pool.
  static constexpr std::string_view kPoolName = "Sound";

  eng::SoundSource* audioSource = nullptr;

  // A copy from the pool named after `soundTemplate`, placed, given `clip` and played. Null
  // (nothing played) without a template, a clip or a pool of that name, and while a pool makes
  // or takes back copies (ObjectPooling::Busy).
  static SoundController* PlayOneShot(const eng::ObjectTemplate* soundTemplate,
                                      const eng::AudioClip* clip, eng::Vec3 position,
                                      float rotation = 0);

  // The same with the scene's clip of that name and the one-shot sound pool ("Sound"); null
  // when the audio service is missing or silent.
  static SoundController* PlayNamed(eng::Scene& scene, std::string_view clipName,
                                    eng::Vec3 position);

  // Volume and pan of a sound at `position` heard from the scene's main camera; without a
  // camera, full and centred.
  struct Placement {
    float volume = 1;
    float pan = 0;
  };
  static Placement PlaceSound(const eng::Scene& scene, eng::Vec3 position);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  eng::SoundSource* hooked_ = nullptr;  // the source whose plays and stops wake it
  static SoundController* PlayInPool(std::string_view pool, const eng::AudioClip* clip,
                                     eng::Vec3 position, float rotation);
};

}  // namespace game
