#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace eng {

namespace {

bool DummyDriverAsked() {
  const char* d = SDL_getenv("SDL_AUDIODRIVER");
  return d && SDL_strcasecmp(d, "dummy") == 0;
}

// The whole mix while the window is in the back.
constexpr float kDuckedGain = 0.2f;

}  // namespace

std::vector<std::uint8_t> AudioClip::ToWav() const {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
  const auto channels = static_cast<std::uint16_t>(channels_);
  std::vector<std::uint8_t> w;
  w.reserve(44 + dataBytes);
  auto text = [&](const char* s) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<std::uint8_t>(s[i]));
  };
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    w.push_back(static_cast<std::uint8_t>(v));
    w.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  text("RIFF");
  u32(36 + dataBytes);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(channels);
  u32(static_cast<std::uint32_t>(sampleRate_));
  u32(static_cast<std::uint32_t>(sampleRate_) * 2 * channels);
  u16(static_cast<std::uint16_t>(2 * channels));
  u16(16);
  text("data");
  u32(dataBytes);
  for (std::int16_t s : samples_) u16(static_cast<std::uint16_t>(s));
  return w;
}

Audio::Audio(bool enabled) {
  if (!enabled) {
    log::Info("audio: silent");
  } else if (DummyDriverAsked()) {
    log::Info("audio: silent (dummy driver)");
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Info(std::string("audio: silent, no audio system: ") + SDL_GetError());
  } else {
    subsystem_ = true;
    // Exactly this format: SDL converts for the device, and the mixer writes it as it is.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
      log::Info(std::string("audio: silent, no output device: ") + Mix_GetError());
    } else {
      open_ = device_ = true;
      Mix_AllocateChannels(0);
      Mix_HookMusic(&Audio::Feed, this);
    }
  }
  for (std::string_view name : synth::EffectNames())
    AddClip(std::string(name), synth::Synthesize(name), synth::kSampleRate);
}

Audio::Audio(Offline) : open_(true) {
  for (std::string_view name : synth::EffectNames())
    AddClip(std::string(name), synth::Synthesize(name), synth::kSampleRate);
}

Audio::~Audio() {
  {
    std::lock_guard lock(musicMutex_);
    quitting_ = true;
  }
  stopRendering_ = true;  // a track half rendered is not waited for
  musicWake_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (device_) {
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
  }
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::Feed(void* self, std::uint8_t* stream, int bytes) {
  // The device's thread: stereo 16-bit frames of 4 bytes.
  static_cast<Audio*>(self)->mixer_.Render(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

void Audio::AdoptMadeClips() const {
  if (madeCount_.load() == 0) return;
  std::vector<std::unique_ptr<AudioClip>> made;
  {
    std::lock_guard lock(musicMutex_);
    made.swap(madeClips_);
    madeCount_ = 0;
  }
  for (auto& m : made) {
    bool replaced = false;
    for (auto& c : clips_)
      if (c->Name() == m->Name()) {
        mixer_.Forget(c.get());
        c = std::move(m);
        replaced = true;
        break;
      }
    if (!replaced) clips_.push_back(std::move(m));
  }
}

void Audio::AddClipLater(ClipRecipe make) {
  if (!open_ || !make) return;
  {
    std::lock_guard lock(musicMutex_);
    clipJobs_.push_back(std::move(make));
    if (!worker_.joinable()) StartWorker();
  }
  musicWake_.notify_all();
}

void Audio::StartWorker() {
  worker_ = std::thread([this] {
#ifdef __linux__
    // Background work: it gives way to the game's frames when the cores are busy.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
    Work();
  });
}

const AudioClip* Audio::Clip(std::string_view name) const {
  AdoptMadeClips();
  for (auto& c : clips_)
    if (c->Name() == name) return c.get();
  // An effect registered after this service was made: its clip is made on first use. The
  // service itself is never const; only this lookup is, for its many readers.
  std::vector<std::int16_t> samples = synth::Synthesize(name);
  if (samples.empty()) return nullptr;
  return const_cast<Audio*>(this)->AddClip(std::string(name), std::move(samples),
                                           synth::kSampleRate);
}

AudioClip* Audio::AddClip(std::string name, std::vector<std::int16_t> samples, int sampleRate,
                          int channels) {
  AdoptMadeClips();
  auto made =
      std::make_unique<AudioClip>(std::move(name), std::move(samples), sampleRate, channels);
  for (auto& c : clips_)
    if (c->Name() == made->Name()) {
      // Replacing a clip that may be playing: its voices end first.
      mixer_.Forget(c.get());
      c = std::move(made);
      return c.get();
    }
  clips_.push_back(std::move(made));
  return clips_.back().get();
}

void Audio::ApplyVolumes() {
  mixer_.SetBusVolume(AudioBus::Effects, master_ * effects_);
  mixer_.SetBusVolume(AudioBus::Music, master_ * music_);
}

void Audio::SetMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolumes();
}

void Audio::SetEffectsVolume(float volume) {
  effects_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolumes();
}

void Audio::SetMusicVolume(float volume) {
  music_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolumes();
}

Voice Audio::Play(const AudioClip* clip, float volume, bool loop, float pan) {
  if (!open_ || !clip) return {};
  MixerVoice v = mixer_.Play(clip, volume, pan, loop, AudioBus::Effects);
  return {v.slot, v.serial};
}

bool Audio::IsPlaying(Voice v) const {
  return open_ && mixer_.IsPlaying({v.channel, v.serial});
}

void Audio::Stop(Voice v) {
  if (open_) mixer_.Stop({v.channel, v.serial});
}

void Audio::SetVolume(Voice v, float volume) {
  if (open_) mixer_.SetVolume({v.channel, v.serial}, volume);
}

void Audio::SetPan(Voice v, float pan) {
  if (open_) mixer_.SetPan({v.channel, v.serial}, pan);
}

void Audio::StopAll() {
  if (open_) mixer_.StopAll();
}

// --- music ---------------------------------------------------------------------------------------

Audio::Track* Audio::FindTrack(std::string_view name) {
  for (auto& t : tracks_)
    if (t->name == name) return t.get();
  return nullptr;
}

void Audio::AddMusic(std::string name, MusicRecipe render) {
  std::lock_guard lock(musicMutex_);
  if (FindTrack(name)) return;  // the first recipe of a name stays: it may be rendering
  auto t = std::make_unique<Track>();
  t->name = std::move(name);
  t->render = std::move(render);
  tracks_.push_back(std::move(t));
}

void Audio::PlayMusic(std::string_view name, float fadeSeconds) {
  if (musicAsked_ == name) return;  // only this thread writes it
  std::unique_lock lock(musicMutex_);
  musicAsked_ = std::string(name);
  if (!open_) return;  // silent: nothing is rendered or played
  Track* t = FindTrack(name);
  if (!t) {
    lock.unlock();
    mixer_.CrossFadeMusic(nullptr, fadeSeconds);
    return;
  }
  if (t->clip) {
    const AudioClip* clip = t->clip.get();
    lock.unlock();
    mixer_.CrossFadeMusic(clip, fadeSeconds);
    return;
  }
  // Not rendered yet: the current track fades, and the worker starts this one when it is done.
  if (!t->queued) {
    t->queued = true;
    queue_.insert(queue_.begin(), t);
  }
  if (!allQueued_) {
    // The worker also renders the other tracks in turn, so later changes of context find
    // their music ready.
    allQueued_ = true;
    for (auto& other : tracks_)
      if (!other->queued && !other->clip) {
        other->queued = true;
        queue_.push_back(other.get());
      }
  }
  if (!worker_.joinable()) StartWorker();
  lock.unlock();
  musicWake_.notify_all();
  mixer_.CrossFadeMusic(nullptr, fadeSeconds);
}

void Audio::Work() {
  std::unique_lock lock(musicMutex_);
  while (true) {
    musicWake_.wait(lock, [this] { return quitting_ || !queue_.empty() || !clipJobs_.empty(); });
    if (quitting_) return;
    // Effects first: they are short, and a sound may be wanted at any moment.
    if (!clipJobs_.empty()) {
      ClipRecipe make = std::move(clipJobs_.front());
      clipJobs_.erase(clipJobs_.begin());
      lock.unlock();
      std::unique_ptr<AudioClip> clip = make();
      lock.lock();
      if (clip) {
        madeClips_.push_back(std::move(clip));
        ++madeCount_;
      }
      continue;
    }
    Track* t = queue_.front();
    queue_.erase(queue_.begin());
    auto render = t->render;
    lock.unlock();
    const auto began = std::chrono::steady_clock::now();
    auto samples = render ? render(stopRendering_) : std::vector<std::int16_t>{};
    auto clip = std::make_unique<AudioClip>(t->name, std::move(samples), kSampleRate, 2);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    lock.lock();
    log::Info("audio: music \"" + t->name + "\" rendered in " + std::to_string(std::lround(ms)) +
              " ms");
    t->clip = std::move(clip);
    t->queued = false;
    // Started only if it is still the track asked for (read under the lock it is written with).
    if (musicAsked_ == t->name) mixer_.CrossFadeMusic(t->clip.get(), kMusicFade);
  }
}

void Audio::PauseMusic(bool paused) {
  musicPaused_ = paused;
  mixer_.SetBusPaused(AudioBus::Music, paused);
}

void Audio::SetDucked(bool ducked) {
  ducked_ = ducked;
  mixer_.SetDuck(ducked ? kDuckedGain : 1.0f);
}

}  // namespace eng
