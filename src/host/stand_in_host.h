// The host activity of desktop and headless runs: it takes the calls a
// phone's activity would take and answers them the way one would, with
// values from the environment:
//   FRAYMARK_PLATFORM     the store platform reported (default "desktop")
//   FRAYMARK_PRIVACY_URL  the privacy agreement address
//   FRAYMARK_AGE_TEXT     the age-rating text
// Rewarded videos: in the window a short video card plays and then the
// reward is granted; in scripted runs a request waits until grant().
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app_services.h"
#include "platform/core.h"
#include "platform/render.h"
#include "platform/runner.h"
#include "platform/services.h"

namespace fm {

class StandInHost : public HostBridge, public RewardGranting {
 public:
  enum class Mode {
    Scripted,  // rewarded videos wait for grant()
    Window,    // a video card plays, then the reward comes on its own
  };

  static constexpr const char* kDefaultPlatform = "desktop";
  static constexpr const char* kDefaultPrivacyUrl = "https://www.kelvora.com/fraymark/privacy";
  static constexpr const char* kDefaultAgeText =
      "适龄提示：本游戏适合8周岁以上用户。\n请合理安排游戏时间，享受健康生活。";
  // How long the window's video card plays, in real seconds.
  static constexpr float kVideoSeconds = 3.0f;

  explicit StandInHost(Mode mode = Mode::Scripted, EnvLookup env = processEnvironment());

  // Makes a scripted stand-in host the world's host bridge, as headless
  // runs, the page's scripts and the benchmarks want it.
  static void installScripted(World& world);

  // The world whose screen shows the video card (window mode). The host
  // does not own it; pass null before the world goes.
  void setWorld(World* world) { world_ = world; }
  // Diagnostic lines ("BtnClick" notifications, refused calls).
  std::function<void(const std::string&)> log;

  bool call(const std::string& method, const std::vector<std::string>& args) override;

  // Reports the oldest pending rewarded video as watched: its request
  // text goes back through RewardCallBack between frames. False when no
  // video is pending.
  bool grant();
  bool grantOldestPendingReward() override { return grant(); }

  // The video card finished playing `request` (window mode).
  void finishVideo(const std::string& request);

  const std::deque<std::string>& pendingRewards() const { return pending_; }
  // The name the bridge introduced itself with ("GetName"); incoming
  // calls are addressed to it.
  const std::string& bridgeName() const { return bridgeName_; }
  Mode mode() const { return mode_; }

  // The answers, read from the environment when asked.
  std::string platformName() const;
  std::string privacyUrl() const;
  std::string ageText() const;

  struct Call {
    std::string method;
    std::vector<std::string> args;
  };
  // Every call received, taken or not (tests, diagnostics).
  std::vector<Call> calls;
  static constexpr std::size_t kCallRoom = 64;
  // Argument lists a call usually has room for in the records made up front.
  static constexpr std::size_t kArgRoom = 4;

 private:
  void say(const std::string& line) const;
  // The two parts as one line.
  void say(std::string_view head, std::string_view tail) const;
  void reply(const std::string& method, const std::string& argument);
  void showVideoCard();

  Mode mode_;
  EnvLookup env_;
  World* world_ = nullptr;
  std::string bridgeName_;
  std::deque<std::string> pending_;
  // Argument storage made with the host, taken by the first calls'
  // records, so recording a call in a running match allocates nothing.
  std::vector<std::vector<std::string>> spareArgs_;
};

// The window's rewarded-video card: a dimmed screen, a card with a title,
// a countdown and a progress bar. Plays on real time (game time may be
// stopped under an end panel), then hands the oldest pending request back
// to the stand-in host and plays the next one, if any.
class RewardVideoCard : public Component {
  FM_COMPONENT(RewardVideoCard)
 public:
  std::string request;
  float elapsed = 0.0f;
  float duration = StandInHost::kVideoSeconds;
  Ref<Sprite> progress;
  Ref<TextLabel> countdown;

  void describe(Fields& f) override;
  void onFrame() override;

  // Builds the card for `request` on the world's screen.
  static RewardVideoCard& build(World& world, const std::string& request);
};

// Printable host text: valid UTF-8 without control characters other than
// newline and tab, at most `maxBytes` bytes.
bool isCleanHostText(const std::string& text, std::size_t maxBytes);

}  // namespace fm
