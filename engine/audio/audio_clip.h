#pragma once
// A sound: mono 16-bit samples at a sample rate, plus the mixer's copy of it while an output
// device is open. Clips are made by the Audio service (synthesized at start) and live as long as
// it; behaviours hold plain pointers to them.
#include <cstdint>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace eng {

class AudioClip {
 public:
  AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate)
      : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate) {}
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  const std::vector<std::int16_t>& Samples() const { return samples_; }
  int SampleRate() const { return sampleRate_; }
  // Seconds.
  float Length() const {
    return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_)
                           : 0.0f;
  }
  // The samples as a WAV file (RIFF, PCM, mono, 16-bit).
  std::vector<std::uint8_t> ToWav() const;

 private:
  friend class Audio;
  std::string name_;
  std::vector<std::int16_t> samples_;
  int sampleRate_;
  Mix_Chunk* chunk_ = nullptr;  // owned by the Audio service
};

}  // namespace eng
