#pragma once
// A sound: 16-bit samples at a sample rate, mono or stereo (interleaved left, right). Clips are
// made by the Audio service (synthesized at start, or rendered when first asked for) and live as
// long as it; behaviours hold plain pointers to them.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
 public:
  AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate, int channels = 1)
      : name_(std::move(name)),
        samples_(std::move(samples)),
        sampleRate_(sampleRate),
        channels_(channels == 2 ? 2 : 1) {}
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  const std::vector<std::int16_t>& Samples() const { return samples_; }
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  std::size_t Frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  // Seconds.
  float Length() const {
    return sampleRate_ > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate_) : 0.0f;
  }
  // The samples as a WAV file (RIFF, PCM, 16-bit).
  std::vector<std::uint8_t> ToWav() const;

  // How many voices may play this clip at once; a further start takes over the oldest, so a
  // crowd of the same sound does not stack into noise.
  int maxVoices = 4;

 private:
  std::string name_;
  std::vector<std::int16_t> samples_;
  int sampleRate_;
  int channels_;
};

}  // namespace eng
