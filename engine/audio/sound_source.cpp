/*
 * Keeps one playback at a time, either as a voice of the Audio service or as an end time on the
 * unscaled clock. Play clears both through Silence before it sets one, and the queries look at the
 * voice first.
 */
#include "engine/audio/sound_source.h"

#include <limits>

#include "engine/core/scene.h"

namespace eng {

double SoundSource::Now() const {
  return GetScene().GetTime().unscaledTime;
}

void SoundSource::Play() {
  // Silence rather than Stop, so a restart calls onChange once, after the new state is set.
  Silence();
  if (clip) {
    Audio* audio = GetScene().Service<Audio>();
    if (audio && !audio->IsSilent()) {
      voice_ = audio->Play(clip, volume, loop, pan);
    } else {
      // A 2 second clip started at 10 counts as playing until 12.
      silentUntil_ = Now() + clip->Length();
      silentLoop_ = loop;
    }
  }
  if (onChange) onChange();
}

void SoundSource::Stop() {
  Silence();
  if (onChange) onChange();
}

void SoundSource::Silence() {
  if (voice_.Valid())
    if (Audio* audio = GetScene().Service<Audio>()) audio->Stop(voice_);
  voice_ = {};
  silentUntil_ = -1;
  silentLoop_ = false;
}

double SoundSource::SilentEnd() const {
  if (voice_.Valid() || silentUntil_ < 0) return -1;
  return silentLoop_ ? std::numeric_limits<double>::infinity() : silentUntil_;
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
