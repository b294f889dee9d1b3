// The synthesised effects, the mixer and the sound-player component.
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/fields.h"
#include "platform/maths.h"
#include "platform/quote.h"

namespace fm {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A fixed noise source so that every run synthesises the same clips.
class Noise {
 public:
  // A state of 0 would stay 0 through every shift and xor, so a zero seed becomes 1.
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Maps the 32-bit state onto -1 to 1: a state of 2147483648 gives 0.
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t state_;
};

// One-pole low-pass; `a` in (0, 1], larger is brighter.
struct LowPass {
  float a;
  float y = 0.0f;
  // `y` carries over from sample to sample, so each signal needs its own filter, called once per
  // sample in order. With a = 0.5 and a steady input of 1 the output runs 0.5, 0.75, 0.875.
  float operator()(float x) { return y += a * (x - y); }
};

// The mono buffer an effect is built in. Layers are added to `out` without regard to level, and
// finish() must come last because it sets the level and gives the buffer away.
struct Synth {
  int rate;
  std::vector<float> out;
  Synth(int sampleRate, double seconds)
      : rate(sampleRate), out(static_cast<std::size_t>(seconds * sampleRate), 0.0f) {}
  double t(std::size_t i) const { return static_cast<double>(i) / rate; }
  // The constructor cuts the length to whole samples (0.035 s at 22050 Hz is 771, not 771.75), so
  // envelopes that must end with the buffer use this value.
  double seconds() const { return static_cast<double>(out.size()) / rate; }

  // Scales to the given peak and smooths both ends so that nothing clicks.
  std::vector<float> finish(float peak) {
    // At 44100 Hz the fades take 88 and 352 samples; the caps keep them inside a very short
    // buffer.
    const std::size_t fadeIn = std::min(out.size(), static_cast<std::size_t>(rate * 0.002));
    const std::size_t fadeOut = std::min(out.size(), static_cast<std::size_t>(rate * 0.008));
    for (std::size_t i = 0; i < fadeIn; ++i) out[i] *= static_cast<float>(i) / fadeIn;
    for (std::size_t i = 0; i < fadeOut; ++i)
      out[out.size() - 1 - i] *= static_cast<float>(i) / fadeOut;
    // Measured after the fades, since they may lower the loudest sample; the result then really
    // reaches `peak`. A silent buffer is left alone to avoid dividing by 0.
    float m = 0.0f;
    for (float s : out) m = std::max(m, std::fabs(s));
    if (m > 0.0f)
      for (float& s : out) s *= peak / m;
    // `out` is a member, so without the move it would be copied. The Synth is used up afterwards.
    return std::move(out);
  }
};

// A sine whose frequency changes over time, given as a function of t.
template <class Freq>
void addSweep(Synth& s, Freq freq, double amp, double decay, double start = 0.0,
              double harmonic3 = 0.0) {
  // The phase is summed step by step because the frequency changes: multiplying the current
  // frequency by t would bend the pitch wrongly. `freq` and the decay both count time from
  // `start`, and samples before it are untouched.
  double phase = 0.0;
  for (std::size_t i = 0; i < s.out.size(); ++i) {
    double t = s.t(i) - start;
    if (t < 0) continue;
    phase += kTwoPi * freq(t) / s.rate;
    double v = maths::sin(phase) + harmonic3 * maths::sin(3 * phase);
    // Added to what is there, so sweeps can be layered. A decay of 0 keeps the level constant for
    // effects that apply their own envelope afterwards.
    s.out[i] += static_cast<float>(amp * v * maths::exp(-decay * t));
  }
}

// A tone dropping from 185 Hz toward 55 Hz under a short burst of noise. After 0.05 s the noise is
// down to about 5% and the tone to about 41%, so the noise colours only the start.
std::vector<float> hit(int rate) {
  Synth s(rate, 0.18);
  addSweep(
      s, [](double t) { return 55.0 + 130.0 * maths::exp(-t * 30.0); }, 1.0, 18.0);
  Noise n(11);
  LowPass lp{0.15f};
  for (std::size_t i = 0; i < s.out.size(); ++i)
    s.out[i] += lp(n.next()) * 1.2f * static_cast<float>(maths::exp(-s.t(i) * 60.0));
  return s.finish(0.8f);
}

std::vector<float> clash(int rate) {
  Synth s(rate, 0.45);
  // Inharmonic partials ring like struck metal.
  const double freqs[] = {1320, 1999, 2741, 3563, 4712};
  // Matched by index with `freqs` and `decays`: the higher a partial, the weaker it is and the
  // sooner it dies.
  const double amps[] = {1.0, 0.7, 0.5, 0.35, 0.25};
  const double decays[] = {7, 9, 11, 13, 16};
  for (int k = 0; k < 5; ++k)
    addSweep(
        s, [f = freqs[k]](double) { return f; }, amps[k], decays[k]);
  Noise n(23);
  LowPass lp{0.3f};
  for (std::size_t i = 0; i < s.out.size(); ++i) {
    float x = n.next();
    // Subtracting the low-passed signal leaves the highs, which makes the noise a bright scrape.
    s.out[i] += (x - lp(x)) * 0.8f * static_cast<float>(maths::exp(-s.t(i) * 80.0));
  }
  return s.finish(0.7f);
}

std::vector<float> jump(int rate) {
  Synth s(rate, 0.22);
  const double len = s.seconds();
  // The pitch triples over the clip, from 280 Hz to 840 Hz. No decay is given because the loop
  // below shapes the loudness.
  addSweep(
      s, [len](double t) { return 280.0 * maths::pow(3.0, t / len); }, 1.0, 0.0, 0.0, 0.15);
  for (std::size_t i = 0; i < s.out.size(); ++i) {
    double t = s.t(i);
    // A 10 ms rise times a curve that falls to 0 at the end of the buffer; halfway through it is
    // about 0.35. The inner max keeps the base of the power from going negative, which would give
    // NaN.
    double env = std::min(1.0, t / 0.01) * maths::pow(std::max(0.0, 1.0 - t / len), 1.5);
    s.out[i] *= static_cast<float>(env);
  }
  return s.finish(0.6f);
}

std::vector<float> block(int rate) {
  Synth s(rate, 0.25);
  addSweep(
      s, [](double) { return 95.0; }, 1.0, 14.0);
  Noise n(37);
  LowPass lp{0.05f};
  // So dark a filter leaves little of the noise, hence the gain of 4 to bring it up beside the
  // tone.
  for (std::size_t i = 0; i < s.out.size(); ++i)
    s.out[i] += lp(n.next()) * 4.0f * static_cast<float>(maths::exp(-s.t(i) * 25.0));
  return s.finish(0.8f);
}

std::vector<float> click(int rate) {
  Synth s(rate, 0.035);
  addSweep(
      s, [](double) { return 2400.0; }, 1.0, 180.0);
  // An octave below the first tone, quieter but slower to fade, so it carries the tail.
  addSweep(
      s, [](double) { return 1200.0; }, 0.4, 120.0);
  return s.finish(0.5f);
}

std::vector<float> wrong(int rate) {
  Synth s(rate, 0.38);
  // Two falling buzzes, the usual "no".
  struct Note {
    double start, end, freq;
  };
  const Note notes[] = {{0.0, 0.17, 233.0}, {0.20, 0.38, 175.0}};
  for (const auto& note : notes) {
    double phase = 0.0;
    for (std::size_t i = 0; i < s.out.size(); ++i) {
      double t = s.t(i);
      // The end is exclusive, and the time from 0.17 to 0.20 s belongs to no note, which leaves a
      // gap between the buzzes.
      if (t < note.start || t >= note.end) continue;
      phase += kTwoPi * note.freq / rate;
      double local = t - note.start, dur = note.end - note.start;
      // Rises over 8 ms and falls over the last 20 ms of each note, so the edges inside the clip
      // do not click; finish() smooths only the clip's own ends.
      double env = std::min(1.0, local / 0.008) * std::min(1.0, (dur - local) / 0.02);
      // The odd harmonics at 1/3 and 1/5 are the first terms of a square wave, which gives the
      // buzz.
      double v = maths::sin(phase) + maths::sin(3 * phase) / 3 + maths::sin(5 * phase) / 5;
      s.out[i] += static_cast<float>(v * env);
    }
  }
  return s.finish(0.55f);
}

std::vector<float> success(int rate) {
  Synth s(rate, 0.5);
  const double notes[] = {523.25, 659.25, 783.99};
  for (int k = 0; k < 3; ++k) {
    // Notes enter 0.1 s apart and ring on over each other; finish() brings the sum back to level.
    double start = 0.1 * k;
    addSweep(
        s, [f = notes[k]](double) { return f; }, 1.0, 6.0, start);
    addSweep(
        s, [f = notes[k] * 2](double) { return f; }, 0.3, 9.0, start);
  }
  return s.finish(0.6f);
}

std::vector<float> explosion(int rate) {
  Synth s(rate, 1.1);
  Noise n(41);
  // The starting coefficient is replaced on the first pass: it runs from 0.30 at t = 0 to about
  // 0.06 after half a second.
  LowPass lp{0.3f};
  for (std::size_t i = 0; i < s.out.size(); ++i) {
    double t = s.t(i);
    // The rumble darkens as it fades.
    lp.a = static_cast<float>(0.02 + 0.28 * maths::exp(-t * 4.0));
    double env = std::min(1.0, t / 0.005) * maths::exp(-t * 3.5);
    s.out[i] += lp(n.next()) * static_cast<float>(env);
  }
  // Filtered noise has no predictable peak, so it is scaled to 1 before the tone is added;
  // otherwise the 0.6 below would not be a fixed balance.
  float m = 0.0f;
  for (float v : s.out) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (float& v : s.out) v /= m;
  addSweep(
      s, [](double t) { return 48.0 + 30.0 * maths::exp(-t * 8.0); }, 0.6, 5.0);
  return s.finish(0.85f);
}

std::vector<float> shot(int rate) {
  Synth s(rate, 0.22);
  Noise n(53);
  LowPass lp{0.4f};
  for (std::size_t i = 0; i < s.out.size(); ++i)
    s.out[i] += lp(n.next()) * static_cast<float>(maths::exp(-s.t(i) * 35.0));
  addSweep(
      s, [](double) { return 120.0; }, 0.5, 40.0);
  return s.finish(0.75f);
}

std::vector<float> laser(int rate) {
  Synth s(rate, 0.32);
  const double len = s.seconds();
  addSweep(
      s,
      [](double t) {
        // Falls from 1850 Hz toward 250 Hz, and the next line wobbles it by 3% thirty times a
        // second.
        double base = 250.0 + 1600.0 * maths::exp(-t * 6.0);
        return base * (1.0 + 0.03 * maths::sin(kTwoPi * 30.0 * t));
      },
      1.0, 0.0, 0.0, 0.3);
  for (std::size_t i = 0; i < s.out.size(); ++i) s.out[i] *= static_cast<float>(1.0 - s.t(i) / len);
  return s.finish(0.55f);
}

std::vector<float> pluck(int rate) {
  // A plucked string: a burst of noise recirculated through an averaging
  // delay line loses its highs a little on every pass.
  Synth s(rate, 0.7);
  // The length of the delay line sets the pitch: at 44100 Hz it holds 133 samples, close to 330
  // repeats a second.
  const std::size_t period = static_cast<std::size_t>(rate / 330.0);
  std::vector<float> line(std::max<std::size_t>(period, 2));
  Noise n(67);
  for (float& v : line) v = n.next();
  std::size_t idx = 0;
  for (std::size_t i = 0; i < s.out.size(); ++i) {
    std::size_t nextIdx = (idx + 1) % line.size();
    float v = line[idx];
    // Each slot is read out before being replaced by the average with its neighbour. The factor
    // 0.996 takes a little energy as well, so the string dies away.
    line[idx] = 0.996f * 0.5f * (v + line[nextIdx]);
    s.out[i] = v;
    idx = nextIdx;
  }
  return s.finish(0.6f);
}

// Above the knee the signal bends toward 1 without ever reaching it.
float softLimit(float x) {
  constexpr float kKnee = 0.75f;
  float a = std::fabs(x);
  if (a <= kKnee) return x;
  // The curve meets the straight part at the knee without a jump; an input of 1.0 gives about
  // 0.94.
  float y = kKnee + (1.0f - kKnee) * maths::tanh((a - kKnee) / (1.0f - kKnee));
  // For large inputs tanh rounds to exactly 1, so the cap is what keeps the result below full
  // scale.
  y = std::min(y, 0.999f);
  return x < 0 ? -y : y;
}

}  // namespace

std::vector<float> synthesizeClip(Clip clip, int sampleRate) {
  // An unsupported rate gives an empty clip, which Mixer::start later ignores.
  if (sampleRate < 8000 || sampleRate > 192000) return {};
  switch (clip) {
    case Clip::None:
      return {};
    case Clip::Hit:
      return hit(sampleRate);
    case Clip::Clash:
      return clash(sampleRate);
    case Clip::Jump:
      return jump(sampleRate);
    case Clip::Block:
      return block(sampleRate);
    case Clip::Click:
      return click(sampleRate);
    case Clip::Wrong:
      return wrong(sampleRate);
    case Clip::Success:
      return success(sampleRate);
    case Clip::Explosion:
      return explosion(sampleRate);
    case Clip::Shot:
      return shot(sampleRate);
    case Clip::Laser:
      return laser(sampleRate);
    case Clip::Pluck:
      return pluck(sampleRate);
  }
  return {};
}

ClipBank synthesizeAllClips(int sampleRate) {
  ClipBank bank;
  // The slot number is the clip's enum value, which is how Mixer::start looks it up.
  for (int i = 0; i < kClipCount; ++i) bank[i] = synthesizeClip(static_cast<Clip>(i), sampleRate);
  return bank;
}

// -------------------------------------------------------------- Mixer

Mixer::Mixer(std::shared_ptr<const ClipBank> bank, int maxVoices)
    : bank_(std::move(bank)), maxVoices_(std::max(1, maxVoices)) {
  // start() never lets the list grow past maxVoices_, so with this room reserved it does not
  // reallocate while playing.
  voices_.reserve(static_cast<std::size_t>(maxVoices_));
}

void Mixer::start(Clip clip, float volume) {
  int index = static_cast<int>(clip);
  if (!bank_ || index <= 0 || index >= kClipCount) return;
  const auto& samples = (*bank_)[static_cast<std::size_t>(index)];
  // Written as a negated comparison so that NaN is refused too. Refusing empty clips means every
  // new voice has at least one sample left.
  if (samples.empty() || !(volume > 0.0f)) return;
  volume = std::min(volume, 1.0f);
  // When full, the voice that has played the most samples gives way, and it is removed before the
  // new one is added to hold the limit.
  if (static_cast<int>(voices_.size()) >= maxVoices_) {
    auto oldest =
        std::max_element(voices_.begin(), voices_.end(),
                         [](const Voice& a, const Voice& b) { return a.position < b.position; });
    voices_.erase(oldest);
  }
  // The voice points into the bank and does not copy the samples; bank_ shares ownership and keeps
  // them alive.
  voices_.push_back({&samples, 0, volume});
}

void Mixer::mix(float* out, int frames, int channels) {
  if (!out || frames <= 0 || channels <= 0) return;
  std::fill(out, out + static_cast<std::size_t>(frames) * channels, 0.0f);
  for (auto& v : voices_) {
    // Cannot wrap below 0, because finished voices are erased at the end of each mix and those
    // left have position < size.
    const std::size_t n =
        std::min(static_cast<std::size_t>(frames), v.samples->size() - v.position);
    const float* src = v.samples->data() + v.position;
    // Voices are summed into the first channel only; the last loop spreads the result to the
    // others.
    for (std::size_t i = 0; i < n; ++i) out[i * channels] += src[i] * v.volume;
    v.position += n;
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.position >= v.samples->size(); }),
                voices_.end());
  for (int i = 0; i < frames; ++i) {
    // The limit is applied once to the sum, not per voice: three voices at 0.5 add up to 1.5 and
    // come out just under 1. `s` is taken before the inner loop overwrites the frame.
    float s = softLimit(out[static_cast<std::size_t>(i) * channels]);
    for (int c = 0; c < channels; ++c) out[static_cast<std::size_t>(i) * channels + c] = s;
  }
}

// -------------------------------------------------------- AudioSource

void AudioSource::playOneShot(Clip c, float volumeScale) {
  if (mute || c == Clip::None || !isActiveAndEnabled()) return;
  // The product is capped at 1 only when played, so a scale above 1 can still lift a low volume:
  // 0.4 times 2 plays at 0.8.
  float v = volume * volumeScale;
  if (!(v > 0.0f)) return;  // also refuses NaN
  auto& backend = world().services().audio;
  if (!backend) return;
  backend->play(c, std::min(v, 1.0f));
}

void AudioSource::describe(Fields& f) {
  f.add("volume", volume);
  f.add("mute", mute);
  f.addProperty(
      "clip", FieldKind::String, [this] { return Value(std::string(clipName(clip))); },
      [this](const Value& v) -> std::string {
        auto* s = std::get_if<std::string>(&v.v);
        if (!s) return "expected a clip name";
        Clip c = clipFromName(*s);
        // None can also mean that the name was not recognised, so it is accepted only for "none"
        // or an empty name. On an error the clip keeps its old value.
        if (c == Clip::None && *s != "none" && !s->empty()) return "no clip named " + quoteName(*s);
        clip = c;
        return {};
      });
}

}  // namespace fm
