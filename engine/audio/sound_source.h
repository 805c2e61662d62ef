#pragma once
// Plays a clip from its scene object through the scene's Audio service.
//
// Without a service, or while the service is silent, a played clip still "plays" for its length
// in real time (IsPlaying is true until then), so one-shot sound copies go back to their pool
// just as they would with sound. Disabling the behaviour (or deactivating its object) stops it.
#include <functional>

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"

namespace eng {

class SoundSource : public Behaviour {
 public:
  SoundSource() = default;
  explicit SoundSource(const AudioClip* c, float v = 1) : clip(c), volume(v) {}

  const AudioClip* clip = nullptr;
  float volume = 1;  // 0..1, times the effects and master volumes
  float pan = 0;     // -1 left .. 1 right
  bool loop = false;
  bool playOnEnable = false;

  // Starts the clip from its beginning (restarting it when it plays already).
  void Play();
  void Stop();
  bool IsPlaying() const;
  // While the clip plays silently (no service, or a silent one): the unscaled time from which
  // IsPlaying is false, infinity for a loop. Negative when not known in advance: nothing
  // plays, or a voice of the service plays, which ends when the service says so.
  double SilentEnd() const;
  // Called after every Play and Stop (a disable stops too), so that who waits for the end of a
  // sound needs not ask every frame.
  std::function<void()> onChange;
  // Also changes the volume of the sound playing now.
  void SetVolume(float v);
  void SetPan(float p);

  void OnEnable() override;
  void OnDisable() override { Stop(); }

 private:
  double Now() const;
  void Silence();  // Stop without the call
  Voice voice_;
  double silentUntil_ = -1;
  bool silentLoop_ = false;
};

}  // namespace eng
