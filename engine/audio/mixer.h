#pragma once
// The software mixer behind the Audio service: a fixed set of voices, each playing a clip at a
// volume and a pan, summed on two buses (effects and music) with their own volumes, then through
// a limiter into 16-bit stereo. It owns no clips and opens no device: the service feeds the
// device from Render, and tests call Render directly.
//
// Every change of a level (volume, pan, bus volume, pause, duck, start, stop, cross-fade) is
// ramped over a few milliseconds or the fade asked for, so nothing clicks. A clip has at most its
// `maxVoices` voices; a further start takes over the oldest. Calls are safe from any thread.
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/limiter.h"

namespace eng {

enum class AudioBus { Effects, Music };

// A voice of the mixer: its slot and the start count of that slot when it started, so that a
// slot reused by a later sound is not mistaken for this one.
struct MixerVoice {
  int slot = -1;
  std::uint32_t serial = 0;
  bool Valid() const { return slot >= 0; }
};

class Mixer {
 public:
  static constexpr int kVoices = 32;

  explicit Mixer(int sampleRate = 44100);

  int SampleRate() const { return rate_; }

  // Starts `clip`; pan -1 (left) .. 1 (right). Invalid when the clip is null or empty.
  MixerVoice Play(const AudioClip* clip, float volume = 1, float pan = 0, bool loop = false,
                  AudioBus bus = AudioBus::Effects, float fadeInSeconds = 0);
  bool IsPlaying(MixerVoice v) const;
  // Fades out over `fadeSeconds` (a few milliseconds at least) and frees the voice.
  void Stop(MixerVoice v, float fadeSeconds = 0);
  void SetVolume(MixerVoice v, float volume);
  void SetPan(MixerVoice v, float pan);
  void StopAll();
  // Ends every voice of `clip` at once (the clip is about to go).
  void Forget(const AudioClip* clip);
  // Voices sounding now (fading ones included).
  int ActiveVoices() const;

  // Music: one looping track at a time on the music bus. Starting another fades the current one
  // out while the new one fades in; the same clip again changes nothing; null fades out.
  void CrossFadeMusic(const AudioClip* clip, float fadeSeconds);
  const AudioClip* CurrentMusic() const;

  void SetBusVolume(AudioBus bus, float volume);
  float BusVolume(AudioBus bus) const;
  // A paused bus holds its voices where they are and is silent.
  void SetBusPaused(AudioBus bus, bool paused);
  bool BusPaused(AudioBus bus) const;
  // The gain of the whole mix (1 = full); ducking lowers it while the window is in the back.
  void SetDuck(float gain);

  // Mixes `frames` stereo frames (interleaved left, right) into `out`.
  void Render(std::int16_t* out, int frames);

 private:
  struct Ramp {
    float value = 0, target = 0, step = 0;
    void Set(float to, float samples);
    float Next() {
      if (value < target)
        value = value + step >= target ? target : value + step;
      else if (value > target)
        value = value - step <= target ? target : value - step;
      return value;
    }
  };
  struct Slot {
    const AudioClip* clip = nullptr;
    double position = 0;  // in frames of the clip
    double step = 1;      // clip frames per output frame
    bool loop = false;
    bool stopping = false;  // freed when the fade reaches zero
    AudioBus bus = AudioBus::Effects;
    std::uint64_t started = 0;  // start order, for taking over the oldest
    Ramp fade, volume, pan;
  };
  struct Bus {
    Ramp volume, pause;
    bool paused = false;
  };
  float Samples(float seconds) const { return seconds * static_cast<float>(rate_); }
  bool Owns(MixerVoice v) const;
  int FreeSlot(const AudioClip* clip);
  void StopSlot(Slot& s, float fadeSeconds);
  Bus& BusOf(AudioBus b) { return buses_[b == AudioBus::Music ? 1 : 0]; }
  const Bus& BusOf(AudioBus b) const { return buses_[b == AudioBus::Music ? 1 : 0]; }

  mutable std::mutex mutex_;
  int rate_;
  std::vector<Slot> slots_ = std::vector<Slot>(kVoices);
  std::vector<std::uint32_t> serials_ = std::vector<std::uint32_t>(kVoices, 0);
  std::uint64_t starts_ = 0;
  Bus buses_[2];
  Ramp duck_;
  MixerVoice music_;
  Limiter limiter_;
};

}  // namespace eng
