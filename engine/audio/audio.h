#pragma once
// The audio service: the output device, the synthesized clips and the voices playing them.
//
// The app makes one and registers it in Services. Constructed enabled, it opens the default
// output device; when there is none, when the SDL_AUDIODRIVER is "dummy", or when constructed
// disabled (headless runs) it is silent: clips are still made, and every call is harmless (Play
// gives an invalid voice, IsPlaying is false). The clips live as long as the service.
//
// Volumes are 0..1; a voice sounds at its own volume times the master volume.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eng {

// A playing sound: a mixer channel and the play count of that channel when it started, so that a
// channel reused by a later sound is not mistaken for this one.
struct Voice {
  int channel = -1;
  std::uint32_t serial = 0;
  bool Valid() const { return channel >= 0; }
};

class Audio {
 public:
  static constexpr int kChannels = 32;

  explicit Audio(bool enabled = true);
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;
  ~Audio();

  bool IsSilent() const { return !open_; }

  // A clip added here or a synthesized effect (see synth.h); null for an unknown name.
  const AudioClip* Clip(std::string_view name) const;
  // Adds a clip of one's own (replacing one of the same name); the service owns it.
  const AudioClip* AddClip(std::string name, std::vector<std::int16_t> samples, int sampleRate);

  float MasterVolume() const { return master_; }
  void SetMasterVolume(float volume);

  // Starts a clip. An invalid voice when silent, when `clip` is null or no channel is free.
  Voice Play(const AudioClip* clip, float volume = 1, bool loop = false);
  bool IsPlaying(Voice v) const;
  void Stop(Voice v);
  void SetVolume(Voice v, float volume);
  void StopAll();

 private:
  bool Owns(Voice v) const;
  void Upload(AudioClip& clip);
  bool open_ = false;
  bool subsystem_ = false;
  float master_ = 1;
  std::vector<std::unique_ptr<AudioClip>> clips_;
  std::vector<std::uint32_t> serials_ = std::vector<std::uint32_t>(kChannels, 0);
  std::vector<float> volumes_ = std::vector<float>(kChannels, 1.0f);
};

}  // namespace eng
