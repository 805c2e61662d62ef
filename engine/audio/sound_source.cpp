#include "engine/audio/sound_source.h"

#include "engine/core/scene.h"

namespace eng {

double SoundSource::Now() const {
  return GetScene().GetTime().unscaledTime;
}

void SoundSource::Play() {
  Stop();
  if (!clip) return;
  Audio* audio = GetScene().Service<Audio>();
  if (audio && !audio->IsSilent()) {
    voice_ = audio->Play(clip, volume, loop, pan);
    return;
  }
  silentUntil_ = Now() + clip->Length();
  silentLoop_ = loop;
}

void SoundSource::Stop() {
  if (voice_.Valid())
    if (Audio* audio = GetScene().Service<Audio>()) audio->Stop(voice_);
  voice_ = {};
  silentUntil_ = -1;
  silentLoop_ = false;
}

bool SoundSource::IsPlaying() const {
  if (voice_.Valid()) {
    Audio* audio = GetScene().Service<Audio>();
    return audio && audio->IsPlaying(voice_);
  }
  if (silentUntil_ < 0) return false;
  return silentLoop_ || Now() < silentUntil_;
}

void SoundSource::SetVolume(float v) {
  volume = v;
  if (voice_.Valid())
    if (Audio* audio = GetScene().Service<Audio>()) audio->SetVolume(voice_, v);
}

void SoundSource::SetPan(float p) {
  pan = p;
  if (voice_.Valid())
    if (Audio* audio = GetScene().Service<Audio>()) audio->SetPan(voice_, p);
}

void SoundSource::OnEnable() {
  if (playOnEnable) Play();
}

}  // namespace eng
