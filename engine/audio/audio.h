#pragma once
// The audio service: the output device, the clips, the voices playing them and the music.
//
// The app makes one and registers it in Services. Constructed enabled, it opens the default
// output device and feeds it from its own mixer (two buses, effects and music, and a limiter, so
// the mix never reaches full scale); when there is no device, when the SDL_AUDIODRIVER is
// "dummy", or when constructed disabled (headless runs) it is silent: clips are still made, and
// every call is harmless (Play gives an invalid voice, IsPlaying is false). The clips live as long
// as the service.
//
// Music tracks are recipes registered by name and rendered only when first asked for, on a worker
// thread, so that start-up does not wait for them; a silent service never renders one. Asking for
// a track cross-fades from the one playing; one not rendered yet starts as soon as it is.
//
// Volumes are 0..1; a voice sounds at its own volume times its bus's volume and the master volume.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

namespace eng {

// A playing sound: a mixer voice slot and the start count of that slot when it started, so that
// a slot reused by a later sound is not mistaken for this one.
struct Voice {
  int channel = -1;
  std::uint32_t serial = 0;
  bool Valid() const { return channel >= 0; }
};

class Audio {
 public:
  static constexpr int kChannels = Mixer::kVoices;
  static constexpr int kSampleRate = 44100;
  // The cross-fade between two music tracks, seconds.
  static constexpr float kMusicFade = 1.5f;

  explicit Audio(bool enabled = true);
  // A service that works as with a device but feeds none: tests render its mixer themselves.
  struct Offline {};
  explicit Audio(Offline);
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;
  ~Audio();

  bool IsSilent() const { return !open_; }

  // A clip added here or a synthesized effect (see synth.h); null for an unknown name.
  const AudioClip* Clip(std::string_view name) const;
  // A clip made on the worker thread, so that start-up does not wait for it: Clip finds it once
  // it is made (within moments of start-up). A silent service makes none.
  using ClipRecipe = std::function<std::unique_ptr<AudioClip>()>;
  void AddClipLater(ClipRecipe make);
  // Adds a clip of one's own (replacing one of the same name); the service owns it.
  AudioClip* AddClip(std::string name, std::vector<std::int16_t> samples, int sampleRate,
                     int channels = 1);

  float MasterVolume() const { return master_; }
  void SetMasterVolume(float volume);
  float EffectsVolume() const { return effects_; }
  void SetEffectsVolume(float volume);
  float MusicVolume() const { return music_; }
  void SetMusicVolume(float volume);

  // Starts a clip on the effects bus; `pan` -1 (left) .. 1 (right). An invalid voice when silent,
  // when `clip` is null or no voice is free.
  Voice Play(const AudioClip* clip, float volume = 1, bool loop = false, float pan = 0);
  bool IsPlaying(Voice v) const;
  void Stop(Voice v);
  void SetVolume(Voice v, float volume);
  void SetPan(Voice v, float pan);
  void StopAll();

  // A music track: `render` makes its samples (stereo, interleaved, at kSampleRate) and loops.
  // It is handed a flag that turns true when the service is going: it may stop early then.
  using MusicRecipe = std::function<std::vector<std::int16_t>(const std::atomic<bool>& stop)>;
  void AddMusic(std::string name, MusicRecipe render);
  // Cross-fades to the named track ("" fades the music out). Unknown names fade out too.
  void PlayMusic(std::string_view name, float fadeSeconds = kMusicFade);
  // The track asked for last ("" for none).
  const std::string& MusicAsked() const { return musicAsked_; }
  // The music holds where it is, silent, while paused.
  void PauseMusic(bool paused);
  bool MusicPaused() const { return musicPaused_; }
  // The whole mix drops to a low level while ducked (the window is in the back).
  void SetDucked(bool ducked);
  bool Ducked() const { return ducked_; }

  // The mixer feeding the device (tests render from it directly).
  Mixer& GetMixer() { return mixer_; }

 private:
  struct Track {
    std::string name;
    MusicRecipe render;
    std::unique_ptr<AudioClip> clip;  // set once rendered, by the worker
    bool queued = false;
  };
  static void Feed(void* self, std::uint8_t* stream, int bytes);
  // Takes the clips the worker has made into the list (on the thread that asks for clips).
  void AdoptMadeClips() const;
  void StartWorker();
  void ApplyVolumes();
  void Work();
  Track* FindTrack(std::string_view name);

  bool open_ = false;    // sounds play (into a device, or offline)
  bool device_ = false;  // the output device is open and fed
  bool subsystem_ = false;
  float master_ = 1;
  float effects_ = 1;
  float music_ = 1;
  bool musicPaused_ = false;
  bool ducked_ = false;
  std::string musicAsked_;
  // Clip lookups adopt what the worker made, so the list changes under const calls.
  mutable std::vector<std::unique_ptr<AudioClip>> clips_;
  mutable Mixer mixer_{kSampleRate};  // thread-safe; clip lookups may end voices

  // Music: the tracks, and the worker that renders them (started on the first request).
  mutable std::mutex musicMutex_;
  std::condition_variable musicWake_;
  std::vector<std::unique_ptr<Track>> tracks_;
  std::vector<Track*> queue_;
  bool allQueued_ = false;  // every track has been queued once
  std::vector<ClipRecipe> clipJobs_;
  mutable std::vector<std::unique_ptr<AudioClip>> madeClips_;
  mutable std::atomic<int> madeCount_{0};
  bool quitting_ = false;
  std::atomic<bool> stopRendering_{false};
  std::thread worker_;
};

}  // namespace eng
