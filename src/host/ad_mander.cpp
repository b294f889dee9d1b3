/*
 * Carries messages between the game and its host. Outgoing calls pass through callHost, which logs
 * a failure; incoming reports reach the live instance through the HostInbox listeners set up in
 * onCreate. A reward makes a round trip: ShowReward queues the target and sends its id, method and
 * component as text, and RewardCallBack matches the returned text to a queued object before
 * running the method. Platform and age reports are passed on to component-owned listeners held in
 * statics.
 */
#include "host/ad_mander.h"

#include <algorithm>
#include <charconv>

#include "platform/app_services.h"
#include "platform/fields.h"
#include "platform/runner.h"
#include "platform/services.h"

namespace fm {

// ------------------------------------------------------ HostReportListeners

void HostReportListeners::add(const Component& owner, Fn fn) {
  // Calling an empty std::function throws, so one is never stored.
  if (!fn) return;
  entries_.push_back({owner.componentId(), std::move(fn)});
}

void HostReportListeners::remove(const Component& owner) {
  ComponentId id = owner.componentId();
  std::erase_if(entries_, [id](const Entry& e) { return e.owner == id; });
}

void HostReportListeners::invoke(const std::string& value) {
  std::erase_if(entries_, [](const Entry& e) { return !detail::lookupComponent(e.owner); });
  // A copy: listeners may change the list while they run.
  std::vector<Entry> now = entries_;
  // The owner is checked again because an earlier listener may have destroyed it. Working on the
  // copy also means that a listener added during the run waits for the next report, and one
  // removed during it is still called this time.
  for (auto& e : now)
    if (detail::lookupComponent(e.owner)) e.fn(value);
}

int HostReportListeners::size() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
    return detail::lookupComponent(e.owner) != nullptr;
  }));
}

// ------------------------------------------------------------------ AdMander

Ref<AdMander> AdMander::Instance;
bool AdMander::showAge = true;
std::string AdMander::platformString;
HostReportListeners AdMander::platformChangeAction;
std::string AdMander::PAURL = AdMander::kDefaultPrivacyUrl;
HostReportListeners AdMander::ageTextAction;

void AdMander::resetRunState() {
  Instance = nullptr;
  showAge = true;
  platformString.clear();
  platformChangeAction.clear();
  PAURL = kDefaultPrivacyUrl;
  ageTextAction.clear();
}

namespace {

// Empty pieces are kept: "a,,b" gives three fields and an empty text gives one empty field. The
// result therefore has at least one element, which RewardCallBack relies on when it logs
// fields[0].
std::vector<std::string> splitAtCommas(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// The whole text must be a decimal integer ("-12", "1234"; no spaces,
// no "+", in range).
bool parseIdentifier(const std::string& s, int& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  // Text such as "12x" stores 12 in out and still returns false, so callers must test the result
  // before using the number.
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

std::string AdMander::requestText(int objectId, const std::string& functionName,
                                  const std::string& className, const std::string& param) {
  // No part may contain a comma, since the text is split at commas on its return and a parameter
  // is read only when there are exactly four fields.
  std::string text = std::to_string(objectId) + "," + functionName + "," + className;
  if (!param.empty()) text += "," + param;
  return text;
}

void AdMander::describe(Fields& f) {
  f.addProperty("Instance", FieldKind::Object,
                [] { return Value(ObjectLink{Instance ? Instance->object().id() : 0}); });
  f.add("cheating", cheating);
  f.add("platform", platform);
  f.add("showAge", showAge);
  f.add("objects", objects);
  f.add("platformString", platformString);
  f.add("PAURL", PAURL);
}

void AdMander::onCreate() {
  // Only the first bridge registers with the inbox. A later copy destroys itself without
  // listening, so a report is not handled twice.
  if (!Instance) {
    Instance = Ref<AdMander>(this);
    object().keepAcrossLoads();
    HostInbox::listen(*this, "RewardCallBack",
                      [this](const std::string& text) { RewardCallBack(text); });
    HostInbox::listen(*this, "PlatformChangeCallBack",
                      [this](const std::string& p) { PlatformChangeCallBack(p); });
    HostInbox::listen(*this, "PAChangeCallBack",
                      [this](const std::string& url) { PAChangeCallBack(url); });
    HostInbox::listen(*this, "AgeTextCallBack",
                      [this](const std::string& text) { AgeTextCallBack(text); });
  } else if (Instance.get() != this) {
    world().destroy(object());
  }
  // Reached by a duplicate as well, because asking for destruction does not leave this method.
  callHost("GetName", {object().name()});
}

bool AdMander::callHost(const std::string& method, const std::vector<std::string>& args) {
  HostBridge* host = world().services().host.get();
  if (host && host->call(method, args)) return true;
  world().services().log.write({"----调用宿主失败: ", method, "----"});
  return false;
}

void AdMander::BtnClick(const std::string& ADname) {
  world().services().log.write({"------点击按钮: ", ADname, "------"});
  if (cheating) return;
  // One kept argument list: a click (the end of every match) allocates nothing.
  clickArgs_[0].assign(ADname);
  callHost(kBtnClick, clickArgs_);
}

void AdMander::ShowReward(const std::string& functionName, const std::string& className,
                          const GameObject& target, const std::string& param) {
  world().services().log.write("----观看奖励视频----");
  // Queued before the host is called, so a callback that arrives during the call finds its target.
  // The cheating path depends on this, as it runs the callback at once.
  objects.push_back(ObjectRef(target));
  std::string text = requestText(target.id(), functionName, className, param);
  if (cheating) {
    RewardCallBack(text);
    return;
  }
  // A request the host never took can never be granted: it does not wait.
  if (!callHost("ShowReward", {text})) {
    // Searching from the back removes the entry just added and leaves earlier requests for the
    // same object waiting. std::next(it).base() converts the reverse iterator to a forward one at
    // the same element.
    auto it = std::find(objects.rbegin(), objects.rend(), ObjectRef(target));
    if (it != objects.rend()) objects.erase(std::next(it).base());
  }
}

// The checks run in order: length, field count and id, queued object, component, then method. A
// failure at any of them logs and returns with the queue unchanged.
void AdMander::RewardCallBack(const std::string& text) {
  Log& log = world().services().log;
  if (text.size() > kMaxHostText) {
    log.write("----视频奖励回调过长，已忽略----");
    return;
  }
  std::vector<std::string> fields = splitAtCommas(text);
  const std::string method = fields.size() > 1 ? fields[1] : std::string();
  log.write("----视频奖励回调" + method + "----");
  int id = 0;
  if (fields.size() < 3 || !parseIdentifier(fields[0], id)) {
    log.write("----视频奖励回调无效: " + fields[0] + "----");
    return;
  }
  const std::string* param = fields.size() == 4 ? &fields[3] : nullptr;
  // An object queued more than once matches its oldest entry; the entries share one id, so one
  // grant uses up one of them.
  auto it = std::find_if(objects.begin(), objects.end(),
                         [id](const ObjectRef& o) { return o.id() == id; });
  GameObject* target = it != objects.end() ? it->get() : nullptr;
  Component* component = target ? target->componentByType(fields[2]) : nullptr;
  // dynamic_cast of a null pointer gives null, so the single test below covers an unqueued id, a
  // destroyed object, a missing component and one that is no RewardReceiver.
  auto* receiver = dynamic_cast<RewardReceiver*>(component);
  if (!receiver || !receiver->hasRewardCallback(method, param != nullptr)) {
    log.write("----视频奖励回调找不到对象: " + fields[0] + "----");
    return;
  }
  // Erased before the callback runs, so the entry cannot be granted twice and the callback may
  // call ShowReward again without disturbing an iterator still in use.
  objects.erase(it);
  receiver->runRewardCallback(method, param);
}

void AdMander::PlatformChangeCallBack(const std::string& newPlatform) {
  if (newPlatform.size() > kMaxHostText) return;
  world().services().log.write("----切换平台至：" + newPlatform + "----");
  platform = newPlatform;
  platformString = newPlatform;
  // Told last, so a listener that reads platformString already sees the new value.
  platformChangeAction.invoke(newPlatform);
}

void AdMander::ChangePlatform() {
  world().services().log.write("----切换平台----");
  callHost("ChangePlatform", {});
}

void AdMander::ChangePA() {
  world().services().log.write("----切换隐私协议----");
  callHost("ChangePA", {});
}

void AdMander::PAChangeCallBack(const std::string& url) {
  // An address that could never be opened keeps the last good one.
  if (!isOpenableUrl(url)) {
    world().services().log.write("----隐私协议地址无效，已忽略----");
    return;
  }
  PAURL = url;
}

void AdMander::AgeTextCallBack(const std::string& text) {
  if (text.size() > kMaxHostText) return;
  // The text is not stored: a listener added after this report does not receive it.
  ageTextAction.invoke(text);
}

void AdMander::PA() {
  AppServices* app = world().services().app.get();
  // Having no app services counts as a failed opening and logs the same line.
  if (!app || !app->openUrl(PAURL))
    world().services().log.write("----无法打开隐私协议: " + PAURL + "----");
}

}  // namespace fm
