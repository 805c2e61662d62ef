/*
 * Mixes the playing voices into 16-bit stereo, one output frame at a time. Control calls take the
 * mutex and mostly set only targets, flags or slots; Render holds the same mutex for its whole
 * call and moves the ramps and clip positions. A voice exists while its slot has a clip, so
 * clearing that pointer ends it, and a handle is honoured only while its serial matches the
 * slot's. Each frame passes from the voices through the bus gains and the duck to the limiter.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Ramp lengths of the level changes that are not fades, in seconds.
constexpr float kLevelRamp = 0.01f;
constexpr float kPanRamp = 0.02f;
constexpr float kPauseRamp = 0.05f;
constexpr float kDuckRamp = 0.3f;
constexpr float kShortestStop = 0.005f;
constexpr float kTakeOverFade = 0.01f;

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// Starts from the present value, so a change made halfway through a ramp continues without a jump.
// The step is per output frame: going from 1 to 0.5 over 441 samples moves 0.5/441 each time. The
// floor of 1 sample keeps the division from being by zero.
void Mixer::Ramp::Set(float to, float samples) {
  target = to;
  step = std::fabs(to - value) / std::max(samples, 1.0f);
}

// Ramps begin at 0 by default, which would be silence, so value and target are both set to 1 here.
// limiter_ can use rate_ because rate_ is declared before it.
Mixer::Mixer(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 44100), limiter_(rate_) {
  for (Bus& b : buses_) {
    b.volume.value = b.volume.target = 1;
    b.pause.value = b.pause.target = 1;
  }
  duck_.value = duck_.target = 1;
}

bool Mixer::Owns(MixerVoice v) const {
  return v.slot >= 0 && v.slot < kVoices &&
         serials_[static_cast<std::size_t>(v.slot)] == v.serial &&
         slots_[static_cast<std::size_t>(v.slot)].clip != nullptr;
}

// The slot stays occupied until Render has brought the fade to zero.
void Mixer::StopSlot(Slot& s, float fadeSeconds) {
  s.stopping = true;
  s.fade.Set(0, Samples(std::max(fadeSeconds, kShortestStop)));
}

// With maxVoices 4, a fifth start finds four voices not yet stopping and fades the one with the
// lowest start number. That voice still holds its slot while fading, so the new one needs another
// empty slot; with none the result is -1.
int Mixer::FreeSlot(const AudioClip* clip) {
  // Too many of this clip already: the oldest fades out quickly to make room.
  int same = 0;
  Slot* oldest = nullptr;
  for (Slot& s : slots_)
    if (s.clip == clip && !s.stopping) {
      ++same;
      if (!oldest || s.started < oldest->started) oldest = &s;
    }
  if (oldest && same >= std::max(1, clip->maxVoices)) StopSlot(*oldest, kTakeOverFade);
  for (int i = 0; i < kVoices; ++i)
    if (!slots_[static_cast<std::size_t>(i)].clip) return i;
  return -1;
}

MixerVoice Mixer::Play(const AudioClip* clip, float volume, float pan, bool loop, AudioBus bus,
                       float fadeInSeconds) {
  if (!clip || clip->Frames() == 0 || clip->SampleRate() <= 0) return {};
  std::lock_guard lock(mutex_);
  const int i = FreeSlot(clip);
  if (i < 0) return {};
  Slot& s = slots_[static_cast<std::size_t>(i)];
  // Clears the position, the stopping flag and the ramps left by the slot's last sound.
  s = Slot{};
  s.clip = clip;
  // A 22050 Hz clip at an output rate of 44100 advances 0.5 clip frames per output frame.
  s.step = static_cast<double>(clip->SampleRate()) / rate_;
  s.loop = loop;
  s.bus = bus;
  s.started = ++starts_;
  s.volume.value = s.volume.target = Clamp01(volume);
  s.pan.value = s.pan.target = std::clamp(pan, -1.0f, 1.0f);
  if (fadeInSeconds > 0) {
    s.fade.value = 0;
    s.fade.Set(1, Samples(fadeInSeconds));
  } else {
    s.fade.value = s.fade.target = 1;
  }
  return {i, ++serials_[static_cast<std::size_t>(i)]};
}

bool Mixer::IsPlaying(MixerVoice v) const {
  std::lock_guard lock(mutex_);
  return Owns(v);
}

void Mixer::Stop(MixerVoice v, float fadeSeconds) {
  std::lock_guard lock(mutex_);
  if (Owns(v)) StopSlot(slots_[static_cast<std::size_t>(v.slot)], fadeSeconds);
}

void Mixer::SetVolume(MixerVoice v, float volume) {
  std::lock_guard lock(mutex_);
  if (Owns(v))
    slots_[static_cast<std::size_t>(v.slot)].volume.Set(Clamp01(volume), Samples(kLevelRamp));
}

void Mixer::SetPan(MixerVoice v, float pan) {
  std::lock_guard lock(mutex_);
  if (Owns(v))
    slots_[static_cast<std::size_t>(v.slot)].pan.Set(std::clamp(pan, -1.0f, 1.0f),
                                                     Samples(kPanRamp));
}

void Mixer::StopAll() {
  std::lock_guard lock(mutex_);
  for (Slot& s : slots_)
    if (s.clip) StopSlot(s, kShortestStop);
}

// No fade here: the clip may be destroyed right after. Since Render holds the mutex throughout, it
// cannot be reading the samples once this returns.
void Mixer::Forget(const AudioClip* clip) {
  std::lock_guard lock(mutex_);
  for (Slot& s : slots_)
    if (s.clip == clip) s.clip = nullptr;
}

int Mixer::ActiveVoices() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Slot& s : slots_) n += s.clip ? 1 : 0;
  return n;
}

void Mixer::CrossFadeMusic(const AudioClip* clip, float fadeSeconds) {
  {
    std::lock_guard lock(mutex_);
    if (Owns(music_)) {
      Slot& current = slots_[static_cast<std::size_t>(music_.slot)];
      if (current.clip == clip && !current.stopping) return;
      StopSlot(current, fadeSeconds);
    }
    // The old track fades out in its own slot, no longer tracked. The lock must end before Play,
    // which takes the same non-recursive mutex.
    music_ = {};
  }
  if (!clip) return;
  MixerVoice v = Play(clip, 1, 0, true, AudioBus::Music, std::max(fadeSeconds, kShortestStop));
  std::lock_guard lock(mutex_);
  music_ = v;
}

const AudioClip* Mixer::CurrentMusic() const {
  std::lock_guard lock(mutex_);
  if (!Owns(music_)) return nullptr;
  const Slot& s = slots_[static_cast<std::size_t>(music_.slot)];
  return s.stopping ? nullptr : s.clip;
}

void Mixer::SetBusVolume(AudioBus bus, float volume) {
  std::lock_guard lock(mutex_);
  BusOf(bus).volume.Set(Clamp01(volume), Samples(kLevelRamp));
}

float Mixer::BusVolume(AudioBus bus) const {
  std::lock_guard lock(mutex_);
  // Gives the target, so a volume just set reads back at once, while the ramp is still moving.
  return BusOf(bus).volume.target;
}

void Mixer::SetBusPaused(AudioBus bus, bool paused) {
  std::lock_guard lock(mutex_);
  Bus& b = BusOf(bus);
  b.paused = paused;
  b.pause.Set(paused ? 0.0f : 1.0f, Samples(kPauseRamp));
}

bool Mixer::BusPaused(AudioBus bus) const {
  std::lock_guard lock(mutex_);
  return BusOf(bus).paused;
}

void Mixer::SetDuck(float gain) {
  std::lock_guard lock(mutex_);
  duck_.Set(Clamp01(gain), Samples(kDuckRamp));
}

void Mixer::Render(std::int16_t* out, int frames) {
  std::lock_guard lock(mutex_);
  // Pan gains change rarely: cached per slot between frames of one call.
  float panOf[kVoices];
  float leftOf[kVoices];
  float rightOf[kVoices];
  for (int i = 0; i < kVoices; ++i) panOf[i] = 2;  // no pan has this value: compute on first use
  for (int f = 0; f < frames; ++f) {
    float busGain[2];
    bool busRuns[2];
    // Bus ramps advance once per frame, outside the voice loop; inside it they would run faster
    // with more voices.
    for (int b = 0; b < 2; ++b) {
      const float pause = buses_[b].pause.Next();
      busGain[b] = buses_[b].volume.Next() * pause;
      busRuns[b] = pause > 0;
    }
    const float duck = duck_.Next();
    float left = 0, right = 0;
    for (int i = 0; i < kVoices; ++i) {
      Slot& s = slots_[static_cast<std::size_t>(i)];
      if (!s.clip) continue;
      const int b = s.bus == AudioBus::Music ? 1 : 0;
      // Its ramps wait too, so a voice being stopped on a paused bus is freed only after the bus
      // resumes.
      if (!busRuns[b]) continue;  // paused: the voice holds its place
      const float pan = s.pan.Next();
      if (pan != panOf[i]) {
        panOf[i] = pan;
        // Mono clips pan at constant power; stereo clips balance.
        if (s.clip->Channels() == 1) {
          // The factor is a quarter of pi: pan -1 gives angle 0 (left only), and pan 0 gives about
          // 0.707 on both sides.
          const float a = (pan + 1) * 0.78539816f;
          leftOf[i] = std::cos(a);
          rightOf[i] = std::sin(a);
        } else {
          leftOf[i] = std::min(1.0f, 1 - pan);
          rightOf[i] = std::min(1.0f, 1 + pan);
        }
      }
      const float gain = s.fade.Next() * s.volume.Next() * busGain[b] * (1.0f / 32768.0f);
      const auto& data = s.clip->Samples();
      const std::size_t count = s.clip->Frames();
      const std::size_t at = static_cast<std::size_t>(s.position);
      std::size_t next = at + 1;
      // The last frame blends into the first when looping, otherwise into itself, so nothing is
      // read past the end.
      if (next >= count) next = s.loop ? 0 : at;
      const float frac = static_cast<float>(s.position - static_cast<double>(at));
      if (s.clip->Channels() == 1) {
        const float x =
            (static_cast<float>(data[at]) * (1 - frac) + static_cast<float>(data[next]) * frac) *
            gain;
        left += x * leftOf[i];
        right += x * rightOf[i];
      } else {
        const float l = static_cast<float>(data[2 * at]) * (1 - frac) +
                        static_cast<float>(data[2 * next]) * frac;
        const float r = static_cast<float>(data[2 * at + 1]) * (1 - frac) +
                        static_cast<float>(data[2 * next + 1]) * frac;
        left += l * gain * leftOf[i];
        right += r * gain * rightOf[i];
      }
      s.position += s.step;
      if (s.position >= static_cast<double>(count)) {
        if (s.loop)
          s.position -= static_cast<double>(count);
        else
          s.clip = nullptr;
      }
      // The ramp lands exactly on its target, so a finished fade does reach 0.
      if (s.clip && s.stopping && s.fade.value <= 0) s.clip = nullptr;
    }
    left *= duck;
    right *= duck;
    limiter_.Process(left, right);
    // The limiter has clamped both sides to its ceiling, 0.89 by default, so the largest value is
    // about 29163 and fits 16 bits.
    out[2 * f] = static_cast<std::int16_t>(std::lround(left * 32767.0f));
    out[2 * f + 1] = static_cast<std::int16_t>(std::lround(right * 32767.0f));
  }
}

}  // namespace eng
