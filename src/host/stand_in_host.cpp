/*
 * Plays the phone host's part for the game's bridge: call() records a request, checks its
 * arguments and posts any answer to the name given by GetName, so GetName has to come before calls
 * that expect a reply. Platform, privacy address and age text are read from the environment at
 * each request. Rewarded videos wait in pending_ until grant() or, in window mode, a
 * RewardVideoCard through finishVideo() takes them out; whichever removes a request also sends its
 * RewardCallBack. The card then plays the next pending request or destroys itself.
 */
#include "host/stand_in_host.h"

#include <algorithm>
#include <cmath>

#include "host/ui_layer.h"
#include "platform/fields.h"
#include "platform/physics.h"

namespace fm {

namespace {

constexpr std::size_t kMaxPlatformName = 64;
// The limits count bytes, not characters: at three UTF-8 bytes per common Chinese character, 1024
// bytes hold about 341 of them.
constexpr std::size_t kMaxAgeText = 1024;
constexpr std::size_t kMaxBridgeName = 256;
constexpr std::size_t kMaxRequest = 4096;

// Store platform names are short words: letters, digits, '_', '-', '.'.
bool isPlatformName(const std::string& s) {
  if (s.empty() || s.size() > kMaxPlatformName) return false;
  // Plain range checks accept ASCII only and do not depend on the locale; isalnum does, and is
  // undefined for negative char values.
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

std::string trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

// Walks the bytes as UTF-8, one character per pass. Empty text passes, so callers that need
// content test for that themselves.
bool isCleanHostText(const std::string& text, std::size_t maxBytes) {
  if (text.size() > maxBytes) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    unsigned char c = *p;
    if (c < 0x80) {
      // A carriage return is refused too, so text with "\r\n" line ends fails.
      if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) return false;
      ++p;
      continue;
    }
    int extra = 0;
    std::uint32_t cp = 0;
    // The lead byte's high bits give the number of continuation bytes. A stray continuation byte
    // (0x80 to 0xBF) or a byte from 0xF8 up falls through to the refusal.
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // end - p includes the lead byte: a three-byte character with two bytes left gives 2 <= 2 and
    // is refused before p[2] is read.
    if (end - p <= extra) return false;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E5 89 A9 goes from 0x5 to 0x149 to 0x5269.
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin is indexed by extra. C0 AF decodes to 0x2F, below the two-byte minimum of 0x80, so this
    // longer spelling of '/' is refused.
    if (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    p += extra + 1;
  }
  return true;
}

// --------------------------------------------------------------- StandInHost

void StandInHost::installScripted(World& world) {
  auto host = std::make_unique<StandInHost>(Mode::Scripted);
  host->setWorld(&world);
  // The world's services take ownership and any earlier host is replaced.
  world.services().host = std::move(host);
}

StandInHost::StandInHost(Mode mode, EnvLookup env) : mode_(mode), env_(std::move(env)) {
  // Calling an empty std::function would throw; this lookup finds nothing, so the answers become
  // the defaults.
  if (!env_) env_ = [](const char*) { return std::optional<std::string>(); };
  calls.reserve(kCallRoom);
  // One prepared list for each of the 64 records reserved above; call() takes them from the back.
  spareArgs_.resize(kCallRoom);
  for (auto& a : spareArgs_) a.reserve(kArgRoom);
}

std::string StandInHost::platformName() const {
  auto v = env_("FRAYMARK_PLATFORM");
  if (v) {
    std::string name = trimmed(*v);
    if (isPlatformName(name)) return name;
    say("stand-in host: FRAYMARK_PLATFORM is not a platform name; using " +
        std::string(kDefaultPlatform));
  }
  return kDefaultPlatform;
}

std::string StandInHost::privacyUrl() const {
  auto v = env_("FRAYMARK_PRIVACY_URL");
  if (v) {
    std::string url = trimmed(*v);
    if (isOpenableUrl(url)) return url;
    say("stand-in host: FRAYMARK_PRIVACY_URL is not an openable address; using the default");
  }
  return kDefaultPrivacyUrl;
}

std::string StandInHost::ageText() const {
  auto v = env_("FRAYMARK_AGE_TEXT");
  if (v) {
    // "\n" written in the variable stands for a line break.
    std::string text;
    for (std::size_t i = 0; i < v->size(); ++i) {
      // Only a backslash followed by 'n' is converted, and ++i skips the 'n'; other backslashes
      // stay as they are.
      if ((*v)[i] == '\\' && i + 1 < v->size() && (*v)[i + 1] == 'n') {
        text += '\n';
        ++i;
      } else {
        text += (*v)[i];
      }
    }
    // Trimming follows the conversion, so line breaks written at either end are dropped too.
    text = trimmed(text);
    if (!text.empty() && isCleanHostText(text, kMaxAgeText)) return text;
    say("stand-in host: FRAYMARK_AGE_TEXT is empty, too long or not clean UTF-8; using the "
        "default");
  }
  return kDefaultAgeText;
}

// The log callback takes precedence over the world's log; with neither set, the line is dropped.
void StandInHost::say(const std::string& line) const {
  if (log)
    log(line);
  else if (world_)
    world_->services().log.write(line);
}

// Passes the parts to the world's log without joining them here; only the callback needs a built
// string.
void StandInHost::say(std::string_view head, std::string_view tail) const {
  if (log)
    log(std::string(head) + std::string(tail));
  else if (world_)
    world_->services().log.write({head, tail});
}

void StandInHost::reply(const std::string& method, const std::string& argument) {
  post(HostMessage{bridgeName_, method, argument});
}

// Returns false for an unknown method or unfit arguments. The call is recorded and passed to the
// listener before any check, so refused calls are seen as well.
bool StandInHost::call(const std::string& method, const std::vector<std::string>& args) {
  Call record;
  record.method = method;
  if (!spareArgs_.empty()) {
    // Moving a prepared list in keeps its capacity for the assign below. Once the spares run out,
    // records allocate their own.
    record.args = std::move(spareArgs_.back());
    spareArgs_.pop_back();
  }
  record.args.assign(args.begin(), args.end());
  calls.push_back(std::move(record));
  if (listener) listener(method, args);
  auto oneArg = [&](std::size_t maxBytes) {
    return args.size() == 1 && !args[0].empty() && isCleanHostText(args[0], maxBytes);
  };
  if (method == "GetName") {
    if (!oneArg(kMaxBridgeName)) return false;
    // A later GetName redirects the replies that follow it.
    bridgeName_ = args[0];
    return true;
  }
  if (method == "BtnClick") {
    if (!oneArg(kMaxBridgeName)) return false;
    say("stand-in host: BtnClick ", args[0]);
    if (args[0] == "ChangeAgeText") reply("AgeTextCallBack", ageText());
    return true;
  }
  if (method == "ShowReward") {
    if (!oneArg(kMaxRequest)) return false;
    // Queued before the card is shown, because showVideoCard reads the front of the queue.
    pending_.push_back(args[0]);
    if (mode_ == Mode::Window) showVideoCard();
    return true;
  }
  if (method == "ChangePlatform") {
    if (!args.empty()) return false;
    reply("PlatformChangeCallBack", platformName());
    return true;
  }
  if (method == "ChangePA") {
    if (!args.empty()) return false;
    reply("PAChangeCallBack", privacyUrl());
    return true;
  }
  say("stand-in host: no host method " + method);
  return false;
}

bool StandInHost::grant() {
  if (pending_.empty()) return false;
  // Copied out first, since pop_front destroys the string.
  std::string request = pending_.front();
  pending_.pop_front();
  reply("RewardCallBack", request);
  return true;
}

// Removes one matching entry, so two identical requests still earn two rewards. The argument must
// not refer into pending_, because it is used after the erase; the card passes its own string.
void StandInHost::finishVideo(const std::string& request) {
  auto it = std::find(pending_.begin(), pending_.end(), request);
  if (it == pending_.end()) return;  // granted some other way already
  pending_.erase(it);
  reply("RewardCallBack", request);
}

// Keeps to one card at a time. A card already marked for destruction does not count, or a request
// arriving just as it closes would get no card.
void StandInHost::showVideoCard() {
  if (!world_ || pending_.empty()) return;
  // The playing card takes the next request when it ends.
  for (RewardVideoCard* card : world_->all<RewardVideoCard>(true))
    if (!card->object().pendingDestroy()) return;
  RewardVideoCard::build(*world_, pending_.front());
}

// ----------------------------------------------------------- RewardVideoCard

namespace {
constexpr float kCardWidth = 560.0f;
// Used by both build and onFrame: the fill is drawn at this width and shifted by half of it, so
// the two must agree.
constexpr float kBarWidth = 440.0f;
constexpr float kBarHeight = 18.0f;
}  // namespace

void RewardVideoCard::describe(Fields& f) {
  f.add("request", request);
  f.add("elapsed", elapsed);
  f.add("duration", duration);
  f.add("progress", progress);
  f.add("countdown", countdown);
}

void RewardVideoCard::onFrame() {
  // Real time: the end panel stops game time while a video plays.
  elapsed += std::max(0.0f, world().time().frameDelta);
  // A duration of zero or less makes t 1, so the card finishes on its first frame.
  float span = duration > 0.0f ? duration : 0.0f;
  float t = span > 0.0f ? std::clamp(elapsed / span, 0.0f, 1.0f) : 1.0f;
  if (Sprite* bar = progress.get()) {
    GameObject& o = bar->object();
    o.setLocalScale(Vec3(t, 1.0f, 1.0f));
    // Scaling works about the centre, so the bar moves left by half the missing width. At t = 0.25
    // it is 110 wide at x = -165 and its left edge stays at -220.
    o.setLocalPosition(Vec3(-kBarWidth * 0.5f * (1.0f - t), o.localPosition().y, -3.0f));
  }
  if (TextLabel* label = countdown.get()) {
    // Rounded up, so 2.1 seconds left reads as 3 and the finished text appears only when no time
    // remains.
    int left = static_cast<int>(std::ceil(std::max(0.0f, span - elapsed)));
    label->text = left > 0 ? "剩余 " + std::to_string(left) + " 秒" : "奖励已发放";
  }
  if (t < 1.0f) return;
  // With another kind of host, or none, the card simply closes.
  auto* host = dynamic_cast<StandInHost*>(world().services().host.get());
  if (host) host->finishVideo(request);
  // finishVideo has already taken out the finished request, so the front is the next one; this
  // card is reused for it from zero.
  if (host && !host->pendingRewards().empty()) {
    request = host->pendingRewards().front();
    elapsed = 0.0f;
    return;
  }
  world().destroy(object());
}

RewardVideoCard& RewardVideoCard::build(World& w, const std::string& request) {
  isolateUiLayer(w);
  GameObject& root = w.create("Reward Video");
  // Lets the card outlive a scene reload while it plays.
  root.keepAcrossLoads();
  root.setPosition(Vec3(0, 0, -60));
  auto& overlay = root.add<ScreenOverlay>();
  overlay.sortingOrder = 100;

  auto part = [&](const char* name, Vec2 at, float z) -> GameObject& {
    GameObject& o = w.create(name, &root);
    o.setLayer(kUiLayer);
    o.setLocalPosition(Vec3(at, z));
    return o;
  };
  auto sprite = [](GameObject& o, Shape shape, Vec2 size, Color c, int order) -> Sprite& {
    auto& s = o.add<Sprite>(shape, size, c);
    s.drawingLayer = "UI";
    s.sortingOrder = order;
    return s;
  };
  auto text = [](GameObject& o, const std::string& t, float size, Color c, int order) {
    auto& l = o.add<TextLabel>(t, size, c);
    l.drawingLayer = "UI";
    l.sortingOrder = order;
    return &l;
  };

  // The dimmed screen stops taps on whatever lies beneath.
  GameObject& dim = part("Dim", {0, 0}, 0);
  sprite(dim, Shape::Rect, {6000, 3000}, Color(0, 0, 0, 0.78f), 0);
  auto& block = dim.add<BoxCollider>();
  block.setSize({6000, 3000});
  block.setTrigger(true);

  GameObject& card = part("Card", {0, 0}, -1);
  sprite(card, Shape::Rect, {kCardWidth, 300}, Color::rgb255(28, 32, 48), 1);
  GameObject& band = part("Band", {0, 118}, -1.5f);
  sprite(band, Shape::Rect, {kCardWidth, 64}, Color::rgb255(235, 170, 40), 2);
  GameObject& title = part("Title", {0, 118}, -2);
  text(title, "奖励视频", 36, Color::rgb255(30, 24, 10), 3);
  GameObject& note = part("Note", {0, 40}, -2);
  text(note, "视频播放中，看完即可领取奖励", 26, Color(0.92f, 0.93f, 0.97f, 1), 3);
  GameObject& count = part("Countdown", {0, -20}, -2);
  // Filled in now so the label is right before the first onFrame.
  TextLabel* countLabel = text(
      count,
      "剩余 " + std::to_string(static_cast<int>(std::ceil(StandInHost::kVideoSeconds))) + " 秒", 24,
      Color(0.7f, 0.75f, 0.85f, 1), 3);
  GameObject& track = part("Progress Track", {0, -80}, -2);
  sprite(track, Shape::Capsule, {kBarWidth + 8, kBarHeight + 8}, Color::rgb255(60, 66, 90), 3);
  GameObject& fill = part("Progress", {-kBarWidth * 0.5f, -80}, -3);
  Sprite& fillSprite =
      sprite(fill, Shape::Rect, {kBarWidth, kBarHeight}, Color::rgb255(235, 170, 40), 4);
  // Starts at zero width, matching t = 0 in onFrame.
  fill.setLocalScale(Vec3(0, 1, 1));

  auto& c = root.add<RewardVideoCard>();
  // The card needs its own copy: showVideoCard passes a queue entry that is erased when the video
  // ends.
  c.request = request;
  c.progress = Ref<Sprite>(fillSprite);
  c.countdown = Ref<TextLabel>(countLabel);
  return c;
}

}  // namespace fm
