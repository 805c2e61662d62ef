#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace eng {

namespace {

int MixVolume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool DummyDriverAsked() {
  const char* d = SDL_getenv("SDL_AUDIODRIVER");
  return d && SDL_strcasecmp(d, "dummy") == 0;
}

}  // namespace

std::vector<std::uint8_t> AudioClip::ToWav() const {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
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
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(sampleRate_));
  u32(static_cast<std::uint32_t>(sampleRate_) * 2);
  u16(2);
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
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      log::Info(std::string("audio: silent, no output device: ") + Mix_GetError());
    } else {
      open_ = true;
      Mix_AllocateChannels(kChannels);
    }
  }
  for (std::string_view name : synth::EffectNames())
    AddClip(std::string(name), synth::Synthesize(name), synth::kSampleRate);
}

Audio::~Audio() {
  if (open_) Mix_HaltChannel(-1);
  for (auto& c : clips_)
    if (c->chunk_) Mix_FreeChunk(c->chunk_);
  clips_.clear();
  if (open_) Mix_CloseAudio();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::Upload(AudioClip& clip) {
  if (!open_ || clip.samples_.empty()) return;
  std::vector<std::uint8_t> wav = clip.ToWav();
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  clip.chunk_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!clip.chunk_) log::Error("audio: cannot load clip " + clip.name_ + ": " + Mix_GetError());
}

const AudioClip* Audio::Clip(std::string_view name) const {
  for (auto& c : clips_)
    if (c->Name() == name) return c.get();
  // An effect registered after this service was made: its clip is made on first use. The
  // service itself is never const; only this lookup is, for its many readers.
  std::vector<std::int16_t> samples = synth::Synthesize(name);
  if (samples.empty()) return nullptr;
  return const_cast<Audio*>(this)->AddClip(std::string(name), std::move(samples),
                                           synth::kSampleRate);
}

const AudioClip* Audio::AddClip(std::string name, std::vector<std::int16_t> samples,
                                int sampleRate) {
  for (auto& c : clips_)
    if (c->Name() == name) {
      // Replacing a clip that may be playing: stop its channels first.
      if (open_ && c->chunk_) {
        for (int ch = 0; ch < kChannels; ++ch)
          if (Mix_GetChunk(ch) == c->chunk_) Mix_HaltChannel(ch);
        Mix_FreeChunk(c->chunk_);
      }
      c = std::make_unique<AudioClip>(std::move(name), std::move(samples), sampleRate);
      Upload(*c);
      return c.get();
    }
  clips_.push_back(std::make_unique<AudioClip>(std::move(name), std::move(samples), sampleRate));
  Upload(*clips_.back());
  return clips_.back().get();
}

void Audio::SetMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  if (!open_) return;
  for (int ch = 0; ch < kChannels; ++ch)
    if (Mix_Playing(ch))
      Mix_Volume(ch, MixVolume(volumes_[static_cast<std::size_t>(ch)] * master_));
}

Voice Audio::Play(const AudioClip* clip, float volume, bool loop) {
  if (!open_ || !clip || !clip->chunk_) return {};
  int ch = Mix_PlayChannel(-1, clip->chunk_, loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) return {};
  auto i = static_cast<std::size_t>(ch);
  volumes_[i] = std::clamp(volume, 0.0f, 1.0f);
  Mix_Volume(ch, MixVolume(volumes_[i] * master_));
  return {ch, ++serials_[i]};
}

bool Audio::Owns(Voice v) const {
  return open_ && v.channel >= 0 && v.channel < kChannels &&
         serials_[static_cast<std::size_t>(v.channel)] == v.serial;
}

bool Audio::IsPlaying(Voice v) const {
  return Owns(v) && Mix_Playing(v.channel) != 0;
}

void Audio::Stop(Voice v) {
  if (Owns(v)) Mix_HaltChannel(v.channel);
}

void Audio::SetVolume(Voice v, float volume) {
  if (!Owns(v)) return;
  auto i = static_cast<std::size_t>(v.channel);
  volumes_[i] = std::clamp(volume, 0.0f, 1.0f);
  Mix_Volume(v.channel, MixVolume(volumes_[i] * master_));
}

void Audio::StopAll() {
  if (open_) Mix_HaltChannel(-1);
}

}  // namespace eng
