// Process-wide services that components reach through World::services():
// log, random numbers, preferences, input, audio, application services
// and the host bridge. Backends (window, headless, tests) fill them in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace fm {

// Diagnostic lines in order (UTF-8).
// The log keeps its most recent lines only: a long session (thousands of
// matches) must not grow it for ever.
class Log {
 public:
  // At least this many of the latest lines are kept.
  static constexpr std::size_t kKeptLines = 5000;

  void write(std::string line);
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  // A line equal to `line`.
  bool contains(std::string_view line) const;
  // A line holding `fragment` anywhere.
  bool containsText(std::string_view fragment) const;
  // How many lines equal `line`.
  int count(std::string_view line) const;
  bool echoToStderr = false;
  // Called for every line as it is written (the runner prints "log> ").
  std::function<void(const std::string&)> listener;

 private:
  std::vector<std::string> lines_;
};

// One seedable generator for the whole game; the same seed gives the
// same sequence on every platform (no std distributions).
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
  void setSeed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }
  // Whole number in [lo, hi], both ends included (lo > hi swaps them).
  int range(int lo, int hi);
  // Fraction in [lo, hi], closed interval.
  float range(float lo, float hi);
  // Fraction in [0, 1].
  float unit();
  std::uint64_t next();
  // The fraction unit() makes of one draw: the top 24 bits over 2^24 - 1,
  // so 0 and 1 are both reachable.
  static float toUnit(std::uint64_t bits);

 private:
  std::uint64_t seed_ = 1;
  std::uint64_t s_[4]{};
};

// Durable key-value store: every write goes to disk at once, through a
// new file renamed into place, so a crash never leaves a broken file.
class Prefs {
 public:
  // Empty path: memory only (tests).
  explicit Prefs(std::string path = {});
  static std::string defaultPath();  // $FRAYMARK_DATA_DIR or XDG data dir

  int getInt(const std::string& key, int def = 0) const;
  float getFloat(const std::string& key, float def = 0.0f) const;
  std::string getString(const std::string& key, const std::string& def = {}) const;
  bool hasKey(const std::string& key) const;
  void setInt(const std::string& key, int v);
  void setFloat(const std::string& key, float v);
  void setString(const std::string& key, const std::string& v);
  void deleteKey(const std::string& key);
  const std::string& path() const { return path_; }
  // Lines about unreadable or damaged files are written here.
  std::function<void(const std::string&)> warn;
  // Reads the file again (after start-up, once `warn` is set).
  void reload();

 private:
  struct Entry {
    char type;  // 'i', 'f', 's'
    std::string text;
  };
  struct ParseResult {
    bool ok;
    std::string error;
  };
  // Strict: any damage (bad header, bad record, wrong count or checksum,
  // truncation) fails the whole file.
  // Values a sound file may still hold but the game cannot use (a
  // non-finite float, a whole number out of range) are left out, each
  // with a line in `dropped`.
  static ParseResult parse(std::string_view text, std::map<std::string, Entry>& out,
                           std::vector<std::string>* dropped = nullptr);
  static std::string serialize(const std::map<std::string, Entry>& values);
  void save();
  void warnLine(const std::string& line) const {
    if (warn) warn(line);
  }
  std::string path_;
  std::map<std::string, Entry> values_;
  // The file there could not be read (other than by being absent): it is
  // never overwritten.
  bool unreadable_ = false;
  // The file there was damaged: it is kept beside the new one ("….damaged")
  // by the next write.
  bool damaged_ = false;
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int id = 0;
  Vec2 position;  // screen pixels, origin top-left, y down
  TouchPhase phase = TouchPhase::Began;
};

// The touches of the current frame, plus keyboard sticks. The backends
// and the runner write it between frames; components read it.
class Input {
 public:
  const std::vector<Touch>& touches() const { return touches_; }
  // Backends: the touches for the next frame.
  void setTouches(std::vector<Touch> t) { touches_ = std::move(t); }
  Vec2 screenSize() const { return screen_; }
  void setScreenSize(Vec2 s) { screen_ = s; }

  // A stick held by the keyboard or the runner, as the joystick would
  // report it; nullopt when nothing holds it. 0 = left, 1 = right.
  std::optional<Vec2> forcedStick(int side) const { return forced_[side & 1]; }
  void forceStick(int side, std::optional<Vec2> v) { forced_[side & 1] = v; }

 private:
  std::vector<Touch> touches_;
  Vec2 screen_{1280, 720};
  std::optional<Vec2> forced_[2];
};

// The effects synthesised at start-up.
enum class Clip {
  None,
  Hit,
  Clash,
  Jump,
  Block,
  Click,
  Wrong,
  Success,
  Explosion,
  Shot,
  Laser,
  Pluck,
};
const char* clipName(Clip c);
Clip clipFromName(std::string_view name);

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // One-shot playback at a volume in [0, 1].
  virtual void play(Clip clip, float volume) = 0;
  struct Played {
    Clip clip;
    float volume;
  };
  // What was played (every backend records it, for tests and the runner).
  const std::vector<Played>& played() const { return played_; }
  void clearPlayed() { played_.clear(); }

 protected:
  std::vector<Played> played_;
};

// Records and plays nothing.
class SilentAudio : public AudioBackend {
 public:
  // Room for a long run's clips, so playing one does not allocate.
  SilentAudio() { played_.reserve(4096); }
  void play(Clip clip, float volume) override { played_.push_back({clip, volume}); }
};

// Browser, quit, language and region.
class AppServices {
 public:
  virtual ~AppServices() = default;
  // Opens an address in the system browser, without a shell. Returns
  // false when it could not be handed over.
  virtual bool openUrl(const std::string& url) = 0;
  virtual void quit() = 0;
  // Language name such as "English", "French", "ChineseSimplified".
  virtual std::string language() const = 0;
  // Region code such as "US", "FR".
  virtual std::string region() const = 0;
  // Players steer with keys and game pads (a desktop), not only by touch.
  virtual bool hasKeys() const { return false; }
};

// A call from the host to a scene object's method, with one string.
struct HostMessage {
  std::string object;
  std::string method;
  std::string argument;
};

// Bridge to the host activity (an Android activity on phones).
class HostBridge {
 public:
  virtual ~HostBridge() = default;
  // Calls a named host method; false when the host could not take it.
  virtual bool call(const std::string& method, const std::vector<std::string>& args) = 0;
  // Incoming calls waiting for delivery between frames.
  void post(HostMessage m) { inbox_.push_back(std::move(m)); }
  std::vector<HostMessage> takeInbox() {
    std::vector<HostMessage> out;
    out.swap(inbox_);
    return out;
  }
  // Called for every outgoing call (the runner prints "host> ").
  std::function<void(const std::string&, const std::vector<std::string>&)> listener;

 private:
  std::vector<HostMessage> inbox_;
};

// A host that records outgoing calls (tests, headless without a host).
class RecordingHost : public HostBridge {
 public:
  struct Call {
    std::string method;
    std::vector<std::string> args;
  };
  bool call(const std::string& method, const std::vector<std::string>& args) override {
    calls.push_back({method, args});
    if (listener) listener(method, args);
    return !failCalls;
  }
  std::vector<Call> calls;
  bool failCalls = false;
};

class Renderer;

struct Services {
  Services();
  ~Services();
  Log log;
  Random random;
  std::unique_ptr<Prefs> prefs;
  Input input;
  std::unique_ptr<AudioBackend> audio;
  std::unique_ptr<AppServices> app;
  std::unique_ptr<HostBridge> host;
  Renderer* renderer = nullptr;  // owned by the backend, may be null

  // Installs a store, routes its warnings to the log and reads its file
  // again so that a damaged file is reported.
  void setPrefs(std::unique_ptr<Prefs> p);
};

}  // namespace fm
