// The synthesised effects, the mixer, the backends and the sound player.
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/fields.h"

namespace fm {
namespace {

// Follows a sound from synthesis to playback: samples are generated per clip, gathered in a bank,
// summed by a mixer, and played or recorded by a backend that an AudioSource calls with its own
// volume and mute. Synthesis is judged by measured properties such as length, peak and spectrum,
// not by stored samples. Backends and sources are judged by the list of clips the backend records.
// The order of kAllClips matters, because the difference test picks clips from it by index.
constexpr Clip kAllClips[] = {Clip::Hit,   Clip::Clash, Clip::Jump,    Clip::Block,
                              Clip::Click, Clip::Wrong, Clip::Success, Clip::Explosion,
                              Clip::Shot,  Clip::Laser, Clip::Pluck};

// A clip's character: energy share per octave band and loudness over
// eight slices of its length.
struct Fingerprint {
  // Ten shares that sum to 1. Band b runs from 31.25 * 2^b Hz to twice that, so band 4 is 500 to
  // 1000 Hz.
  std::vector<double> bands;
  // Shares of squared amplitude, also summing to 1, so a clip's overall gain does not affect them.
  std::vector<double> envelope;
  double seconds;
};

// In-place forward transform without scaling. The length must be a power of two, which
// fingerprint() ensures by padding.
void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  // Puts the input in bit-reversed order, as the in-place passes below need. The inner loop adds
  // one to j from the top bit down, carrying towards the low bits: for n = 8, i = 1, 2, 3 gives j
  // = 4, 2, 6.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    // Swapping only when i < j handles a pair once; without the test the second visit would undo
    // the first.
    if (i < j) std::swap(a[i], a[j]);
  }
  // Joins neighbouring transforms of len / 2 points into one of len points, until a single
  // transform covers the whole array.
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double ang = -2 * 3.141592653589793 / static_cast<double>(len);
    const std::complex<double> w(std::cos(ang), std::sin(ang));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wk(1);
      for (std::size_t k = 0; k < len / 2; ++k) {
        // Both inputs are read before either is written, since the results go back into the same
        // two slots.
        auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

// Expects non-negative values. An all-zero input comes back as it is, which avoids dividing by
// zero.
std::vector<double> normalized(std::vector<double> v) {
  double sum = 0;
  for (double x : v) sum += x;
  if (sum > 0)
    for (double& x : v) x /= sum;
  return v;
}

// Pads the clip with zeros to the next power of two, so 3000 samples use a transform of 4096. The
// clip must not be empty: its length of 0 seconds would spoil the logarithm taken by the caller.
Fingerprint fingerprint(const std::vector<float>& s, int rate) {
  std::size_t n = 1;
  while (n < s.size()) n <<= 1;
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < s.size(); ++i) a[i] = s[i];
  fft(a);
  // Octaves from 31 Hz to 16 kHz.
  std::vector<double> bands(10, 0.0);
  // Bin 0 is left out because its frequency of 0 has no logarithm, and the bins above n / 2 mirror
  // the lower ones for real input.
  for (std::size_t k = 1; k < n / 2; ++k) {
    // At a rate of 44100 with n = 4096, bin 100 is about 1077 Hz, which falls in band 5 (1000 to
    // 2000 Hz).
    double f = static_cast<double>(k) * rate / static_cast<double>(n);
    int b = static_cast<int>(std::floor(std::log2(f / 31.25)));
    // Frequencies below 31.25 Hz give a negative band and are dropped.
    if (b >= 0 && b < 10) bands[static_cast<std::size_t>(b)] += std::norm(a[k]);
  }
  std::vector<double> env(8, 0.0);
  // Multiplying before dividing maps the samples onto slices 0 to 7: of 1000 samples, number 125
  // opens slice 1 and number 999 ends in slice 7.
  for (std::size_t i = 0; i < s.size(); ++i) env[i * 8 / s.size()] += s[i] * s[i];
  return {normalized(bands), normalized(env), static_cast<double>(s.size()) / rate};
}

// Sum of absolute differences; b must be at least as long as a.
double l1(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d += std::fabs(a[i] - b[i]);
  return d;
}

TEST(AudioSynthesis, EveryClipIsShortCleanAndRepeatable) {
  EXPECT_TRUE(synthesizeClip(Clip::None).empty());
  for (Clip c : kAllClips) {
    SCOPED_TRACE(clipName(c));
    auto s = synthesizeClip(c);
    const double seconds = static_cast<double>(s.size()) / kAudioSampleRate;
    EXPECT_GE(seconds, 0.02);
    EXPECT_LE(seconds, 1.5);
    float peak = 0;
    for (float v : s) {
      ASSERT_TRUE(std::isfinite(v));
      peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, 0.9f);  // headroom: nothing clips when a few overlap
    EXPECT_GE(peak, 0.4f);  // and every effect is clearly audible
    // Both ends at rest, so starting and ending never click.
    EXPECT_LT(std::fabs(s.front()), 0.01f);
    EXPECT_LT(std::fabs(s.back()), 0.01f);
    // An exact comparison: two calls must give identical samples, so any noise in a clip has to be
    // reproducible.
    EXPECT_EQ(s, synthesizeClip(c));
    // The rate changes the sample count, not the duration.
    auto half = synthesizeClip(c, 22050);
    EXPECT_NEAR(static_cast<double>(half.size()) / 22050, seconds, 0.001);
  }
  // A rate of zero or less and a clip value outside the enum give no samples instead of failing.
  EXPECT_TRUE(synthesizeClip(Clip::Hit, 0).empty());
  EXPECT_TRUE(synthesizeClip(Clip::Hit, -44100).empty());
  EXPECT_TRUE(synthesizeClip(static_cast<Clip>(99)).empty());
}

TEST(AudioSynthesis, EffectsSoundDifferentFromEachOther) {
  std::vector<Fingerprint> prints;
  for (Clip c : kAllClips) prints.push_back(fingerprint(synthesizeClip(c), kAudioSampleRate));
  for (std::size_t i = 0; i < prints.size(); ++i)
    for (std::size_t j = i + 1; j < prints.size(); ++j) {
      // Spectrum share and loudness shape each sum to 1 (a distance of at
      // most 2 each): 0.6 is a plainly different sound.
      double d = l1(prints[i].bands, prints[j].bands) + l1(prints[i].envelope, prints[j].envelope) +
                 std::fabs(std::log(prints[i].seconds / prints[j].seconds));
      // The length term can pass on its own: a clip twice as long as another adds ln 2, about
      // 0.69.
      EXPECT_GT(d, 0.6) << clipName(kAllClips[i]) << " vs " << clipName(kAllClips[j]);
    }
  // The effects' characters, as their names promise.
  auto centroid = [](const Fingerprint& f) {
    // The mean band index weighted by energy. The shares sum to 1, so no division is needed, and a
    // difference of 2 means two octaves.
    double c = 0;
    for (std::size_t b = 0; b < f.bands.size(); ++b) c += static_cast<double>(b) * f.bands[b];
    return c;
  };
  // Indices into kAllClips; reordering that array would silently compare other clips.
  const auto& explosion = prints[7];
  const auto& clash = prints[1];
  const auto& click = prints[4];
  EXPECT_GT(centroid(clash), centroid(explosion) + 2);  // metal rings high, a blast rumbles
  EXPECT_GT(explosion.seconds, 3 * click.seconds);
  EXPECT_GT(explosion.seconds, 0.8);
  EXPECT_LT(click.seconds, 0.06);
}

// -------------------------------------------------------------- Mixer

std::shared_ptr<const ClipBank> bank() {
  // Synthesised on the first call and then shared by the mixers of all these tests, which is why
  // it is const.
  static auto b = std::make_shared<const ClipBank>(synthesizeAllClips());
  return b;
}

TEST(Mixer, MixesAClipAtItsVolumeThenFallsSilent) {
  Mixer m(bank());
  const auto& hit = (*bank())[static_cast<std::size_t>(Clip::Hit)];
  m.start(Clip::Hit, 0.5f);
  EXPECT_EQ(m.activeVoices(), 1);
  // Filled with 7 so that a mix that added to the buffer, or left the tail untouched, would show.
  std::vector<float> out(hit.size() + 100, 7.0f);
  // Mixing in two parts checks that a voice resumes where the previous call stopped.
  m.mix(out.data(), 300);
  m.mix(out.data() + 300, static_cast<int>(out.size()) - 300);
  for (std::size_t i = 0; i < hit.size(); ++i) ASSERT_FLOAT_EQ(out[i], hit[i] * 0.5f) << i;
  for (std::size_t i = hit.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f);
  EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, IgnoresNothingClipsAndSilentVolumes) {
  Mixer m(bank());
  m.start(Clip::None, 1.0f);
  m.start(Clip::Hit, 0.0f);
  m.start(Clip::Hit, -1.0f);
  // NaN compares false with everything, so a guard written as volume <= 0 would let it through.
  m.start(Clip::Hit, std::nanf(""));
  m.start(static_cast<Clip>(42), 1.0f);
  EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, ManyLoudVoicesStayWithinRange) {
  Mixer m(bank(), 8);
  for (int i = 0; i < 20; ++i) m.start(Clip::Explosion, 1.0f);
  EXPECT_EQ(m.activeVoices(), 8);
  // The count given to mix is in frames; with two interleaved channels the buffer needs twice as
  // many floats.
  std::vector<float> out(2 * 4096);
  m.mix(out.data(), 4096, 2);
  float peak = 0;
  for (std::size_t i = 0; i < 4096; ++i) {
    ASSERT_EQ(out[2 * i], out[2 * i + 1]);  // the same signal on both sides
    peak = std::max(peak, std::fabs(out[2 * i]));
  }
  // Eight voices started together add up to eight times one clip, so the sum has to be limited to
  // stay below 1.
  EXPECT_LT(peak, 1.0f);
  EXPECT_GT(peak, 0.75f);  // loud, limited rather than scaled down
}

TEST(Mixer, AFullMixerDropsTheOldestVoice) {
  Mixer m(bank(), 2);
  const auto& click = (*bank())[static_cast<std::size_t>(Clip::Click)];
  m.start(Clip::Pluck, 1.0f);
  std::vector<float> out(100);
  // Plays the start of the pluck, so it is both the oldest voice and still sounding when the
  // clicks arrive.
  m.mix(out.data(), 100);
  m.start(Clip::Click, 0.1f);
  m.start(Clip::Click, 0.1f);  // the pluck makes room
  EXPECT_EQ(m.activeVoices(), 2);
  m.mix(out.data(), 100);
  // Two clicks at 0.1 in step make 0.2 of one; any remainder of the pluck would break the
  // equality.
  for (std::size_t i = 0; i < 100; ++i) ASSERT_FLOAT_EQ(out[i], 0.2f * click[i]);
}

// ----------------------------------------------------------- Backends

TEST(SilentAudio, RecordsWhatWasPlayed) {
  SilentAudio a;
  a.play(Clip::Jump, 0.25f);
  a.play(Clip::Wrong, 1.0f);
  ASSERT_EQ(a.played().size(), 2u);
  EXPECT_EQ(a.played()[0].clip, Clip::Jump);
  EXPECT_EQ(a.played()[0].volume, 0.25f);
  EXPECT_EQ(a.played()[1].clip, Clip::Wrong);
  a.clearPlayed();
  EXPECT_TRUE(a.played().empty());
}

// Sets an environment variable for the length of a scope, then puts back the earlier value or
// removes the variable if there was none.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before setenv, because the pointer from getenv may not survive the change.
    if (const char* v = std::getenv(name)) old_ = v;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Kept as a pointer, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SdlAudio, WithoutADeviceItRecordsAndSaysSoOnce) {
  // Set before the device is opened, and restored only after the SdlAudio below is gone, since
  // locals are destroyed in reverse order.
  ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
  std::vector<std::string> lines;
  SdlAudio a([&](const std::string& l) { lines.push_back(l); });
  EXPECT_FALSE(a.deviceOpen());
  a.play(Clip::Hit, 0.5f);
  a.play(Clip::Hit, 0.7f);
  ASSERT_EQ(a.played().size(), 2u);
  EXPECT_EQ(a.played()[1].volume, 0.7f);
  // One line in total, although opening failed and two clips were then played.
  EXPECT_EQ(lines.size(), 1u);
}

TEST(SdlAudio, PlaysThroughADevice) {
  // SDL's dummy driver accepts sound without hardware, so the open path can run on a machine with
  // no sound card.
  ScopedEnv env("SDL_AUDIODRIVER", "dummy");
  std::vector<std::string> lines;
  {
    // The inner scope closes the device before lines is checked, so a message sent while closing
    // would count too.
    SdlAudio a([&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(a.deviceOpen()) << (lines.empty() ? "" : lines[0]);
    a.play(Clip::Success, 1.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a few buffers play
    ASSERT_EQ(a.played().size(), 1u);
    EXPECT_EQ(a.played()[0].clip, Clip::Success);
  }
  EXPECT_TRUE(lines.empty());
}

// -------------------------------------------------------- AudioSource

class AudioSourceTest : public testing::Test {
 protected:
  AudioSourceTest() : source(w.create("SoundEffect").add<AudioSource>()) {}
  const std::vector<AudioBackend::Played>& played() { return w.services().audio->played(); }
  // Declared before source, because members are initialised in this order and source refers to an
  // object in this world.
  World w;
  AudioSource& source;
};

TEST_F(AudioSourceTest, EffectiveVolumeIsVolumeTimesScale) {
  struct Case {
    float volume, scale, expected;
  };
  // The last case multiplies to 2 and is held at 1.
  const Case cases[] = {{1, 1, 1}, {0.5f, 0.5f, 0.25f}, {0.8f, 1, 0.8f}, {0.5f, 4, 1}};
  for (const auto& c : cases) {
    w.services().audio->clearPlayed();
    source.volume = c.volume;
    source.playOneShot(Clip::Hit, c.scale);
    ASSERT_EQ(played().size(), 1u) << c.volume << " x " << c.scale;
    EXPECT_FLOAT_EQ(played()[0].volume, c.expected);
    EXPECT_EQ(played()[0].clip, Clip::Hit);
  }
}

TEST_F(AudioSourceTest, SilentWhenMutedAtZeroOrWithoutAClip) {
  source.mute = true;
  source.playOneShot(Clip::Hit);
  // Each cause of silence is lifted before the next is tried, so none can hide behind another.
  source.mute = false;
  source.volume = 0;
  source.playOneShot(Clip::Hit);
  source.volume = 1;
  source.playOneShot(Clip::Hit, 0);
  source.playOneShot(Clip::Hit, -1);
  source.playOneShot(Clip::None);
  source.play();  // no clip chosen
  EXPECT_TRUE(played().empty());
  source.object().setActive(false);
  source.playOneShot(Clip::Hit);
  EXPECT_TRUE(played().empty());
  source.object().setActive(true);
  // Once the object is active again the same call is heard, which shows the silence above came
  // from the causes tried.
  source.playOneShot(Clip::Hit);
  EXPECT_EQ(played().size(), 1u);
}

TEST_F(AudioSourceTest, PlayUsesTheChosenClipAndFieldsNameIt) {
  Fields f;
  source.describe(f);
  const FieldEntry* clip = f.find("clip");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->kind, FieldKind::String);
  EXPECT_EQ(clip->get(), Value("none"));
  // The setter returns an empty text on success and a message on refusal, here for an unknown name
  // and for a number; a refusal leaves the clip as it was.
  EXPECT_EQ(clip->set(Value("laser")), "");
  EXPECT_EQ(source.clip, Clip::Laser);
  EXPECT_EQ(clip->get(), Value("laser"));
  EXPECT_NE(clip->set(Value("kazoo")), "");
  EXPECT_NE(clip->set(Value(3)), "");
  EXPECT_EQ(source.clip, Clip::Laser);
  ASSERT_NE(f.find("volume"), nullptr);
  // Written through the field and then heard: the play() below must come out at 0.5.
  EXPECT_EQ(f.find("volume")->set(Value(0.5f)), "");
  ASSERT_NE(f.find("mute"), nullptr);

  source.play();
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].clip, Clip::Laser);
  EXPECT_FLOAT_EQ(played()[0].volume, 0.5f);
}

TEST_F(AudioSourceTest, CopiesKeepTheirSettings) {
  source.volume = 0.3f;
  source.clip = Clip::Pluck;
  GameObject& copy = w.instantiate(source.object());
  AudioSource* other = copy.get<AudioSource>();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->clip, Clip::Pluck);
  // Only the copy plays, so the recorded volume of 0.3 must be the one it took from the original.
  other->play();
  ASSERT_EQ(played().size(), 1u);
  EXPECT_FLOAT_EQ(played()[0].volume, 0.3f);
}

}  // namespace
}  // namespace fm
