// The SDL audio device: mono float samples mixed in SDL's callback.
#include <SDL.h>

#include <cstring>

#include "platform/audio.h"

namespace fm {

SdlAudio::SdlAudio(std::function<void(const std::string&)> log) : log_(std::move(log)) {
  auto say = [this](const std::string& line) {
    if (log_) log_(line);
  };
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      say(std::string("audio: no sound device (") + SDL_GetError() + "); sound is off");
      return;
    }
    // Set only when the subsystem was started here, so that the destructor does not shut down
    // audio that another part of the program had already started.
    ownsSubsystem_ = true;
  }
  SDL_AudioSpec want;
  std::memset(&want, 0, sizeof want);
  want.freq = kAudioSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;  // about 12 ms: hits sound with the blow
  want.callback = &SdlAudio::callback;
  want.userdata = this;
  SDL_AudioSpec have;
  // Only the channel count may change; SDL converts rate and format.
  SDL_AudioDeviceID dev =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (dev == 0) {
    say(std::string("audio: no sound device (") + SDL_GetError() + "); sound is off");
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return;
  }
  // The device may open with more channels than asked for; callback() needs the real count to size
  // a frame.
  channels_ = have.channels > 0 ? have.channels : 1;
  mixer_ = std::make_unique<Mixer>(std::make_shared<const ClipBank>(synthesizeAllClips()));
  device_ = dev;
  // Devices open paused, so the callback first runs here, after channels_ and mixer_ are set.
  SDL_PauseAudioDevice(dev, 0);
}

SdlAudio::~SdlAudio() {
  // Closing the device ends the callbacks, so it must come before the members go: callback() uses
  // mutex_ and mixer_.
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::play(Clip clip, float volume) {
  // Recorded even without a device; the mixer exists only when one is open.
  played_.push_back({clip, volume});
  if (!device_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  mixer_->start(clip, volume);
}

void SdlAudio::callback(void* self, std::uint8_t* stream, int len) {
  auto* audio = static_cast<SdlAudio*>(self);
  std::memset(stream, 0, static_cast<std::size_t>(len));
  // len counts bytes: 4096 bytes in stereo are 4096 / (4 * 2) = 512 frames.
  const int frames = len / static_cast<int>(sizeof(float) * audio->channels_);
  std::lock_guard<std::mutex> lock(audio->mutex_);
  audio->mixer_->mix(reinterpret_cast<float*>(stream), frames, audio->channels_);
}

}  // namespace fm
