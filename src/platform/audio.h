// Sound: the effects synthesised at start-up, a mixer, the SDL device
// backend and the sound-player component.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/services.h"

namespace fm {

constexpr int kAudioSampleRate = 44100;
constexpr int kClipCount = static_cast<int>(Clip::Pluck) + 1;

// Mono float samples in [-1, 1]; Clip::None is empty. The same clip and
// rate always give the same samples.
std::vector<float> synthesizeClip(Clip clip, int sampleRate = kAudioSampleRate);

using ClipBank = std::array<std::vector<float>, kClipCount>;
ClipBank synthesizeAllClips(int sampleRate = kAudioSampleRate);

// Sums the playing clips into an output buffer. Not thread-safe by
// itself: SdlAudio guards it with a mutex.
class Mixer {
 public:
  explicit Mixer(std::shared_ptr<const ClipBank> bank, int maxVoices = 24);
  // Starts a clip at a volume in [0, 1]; when every voice is busy the one
  // that has played longest makes room.
  void start(Clip clip, float volume);
  // Writes `frames` frames of `channels` interleaved samples (the same
  // mono signal on every channel), softly limited to (-1, 1).
  void mix(float* out, int frames, int channels = 1);
  int activeVoices() const { return static_cast<int>(voices_.size()); }
  void stopAll() { voices_.clear(); }

 private:
  struct Voice {
    const std::vector<float>* samples;
    std::size_t position;
    float volume;
  };
  std::shared_ptr<const ClipBank> bank_;
  std::vector<Voice> voices_;
  int maxVoices_;
};

// Plays through the SDL audio device. When no device opens it records
// only, like SilentAudio, and says so once through `log`.
class SdlAudio : public AudioBackend {
 public:
  explicit SdlAudio(std::function<void(const std::string&)> log = nullptr);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void play(Clip clip, float volume) override;
  bool deviceOpen() const { return device_ != 0; }

 private:
  static void callback(void* self, std::uint8_t* stream, int len);
  std::function<void(const std::string&)> log_;
  std::mutex mutex_;
  std::unique_ptr<Mixer> mixer_;
  std::uint32_t device_ = 0;
  int channels_ = 1;
  bool ownsSubsystem_ = false;
};

// A sound player: one-shot clips at its volume times a scale.
class AudioSource final : public Component {
  FM_COMPONENT_NAMED(AudioSource, "audio")

 public:
  float volume = 1.0f;  // 0..1
  bool mute = false;
  Clip clip = Clip::None;  // what play() plays

  // Plays at volume × volumeScale (capped at 1); nothing when muted, when
  // the result is not above 0, when the clip is None or while the player
  // is hidden or disabled.
  void playOneShot(Clip c, float volumeScale = 1.0f);
  void play() { playOneShot(clip); }
  void describe(Fields& f) override;
};

}  // namespace fm
