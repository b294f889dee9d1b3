// The bridge to the host activity: button and event notifications,
// rewarded videos with their callbacks, the store platform, the privacy
// agreement address and the age-rating text. One bridge lives for the
// whole run; copies that come with a reloaded menu scene destroy
// themselves.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core.h"

namespace fm {

// A component that a watched rewarded video can call back by method name.
class RewardReceiver {
 public:
  virtual ~RewardReceiver() = default;
  // True when `method` exists in the asked form: without arguments, or
  // taking one string when `withParameter`.
  virtual bool hasRewardCallback(std::string_view method, bool withParameter) const = 0;
  // Runs a method hasRewardCallback accepted; `parameter` is null for
  // the form without arguments.
  virtual void runRewardCallback(std::string_view method, const std::string* parameter) = 0;
};

// Listeners told of a host report, each owned by a component: entries of
// destroyed owners are skipped and dropped, so a reloaded scene never
// leaves a dangling listener behind.
class HostReportListeners {
 public:
  using Fn = std::function<void(const std::string&)>;
  void add(const Component& owner, Fn fn);
  // Drops every listener of `owner`.
  void remove(const Component& owner);
  // Calls every live listener in the order they were added; a listener
  // may add or remove listeners while it runs.
  void invoke(const std::string& value);
  // Live listeners.
  int size() const;
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    ComponentId owner;
    Fn fn;
  };
  std::vector<Entry> entries_;
};

class AdMander : public Component {
  FM_COMPONENT(AdMander)
 public:
  // The live bridge (null before the menu scene was built).
  static Ref<AdMander> Instance;
  bool cheating = false;
  std::string platform;
  static bool showAge;
  static std::string platformString;
  static HostReportListeners platformChangeAction;
  static std::string PAURL;
  static HostReportListeners ageTextAction;

  // The privacy agreement address used until the host supplies one.
  static constexpr const char* kDefaultPrivacyUrl = "https://www.kelvora.com/fraymark/privacy";
  // Host texts longer than this are refused (a sane bound, not a format).
  static constexpr std::size_t kMaxHostText = 4096;

  // Outgoing.
  void BtnClick(const std::string& ADname);
  void ShowReward(const std::string& functionName, const std::string& className,
                  const GameObject& target, const std::string& param = {});
  void ChangePlatform();
  void ChangePA();
  // Opens PAURL in the system's browser.
  void PA();

  // Incoming (the host calls these by object and method name).
  void RewardCallBack(const std::string& text);
  void PlatformChangeCallBack(const std::string& newPlatform);
  void PAChangeCallBack(const std::string& url);
  void AgeTextCallBack(const std::string& text);

  // The request text: "ID,METHOD,COMPONENT" and ",PARAM" when PARAM is
  // not empty.
  static std::string requestText(int objectId, const std::string& functionName,
                                 const std::string& className, const std::string& param);
  // The objects waiting for a reward, in request order.
  const std::vector<ObjectRef>& waiting() const { return objects; }

  // Puts the run-wide values back to their start (tests).
  static void resetRunState();

  void describe(Fields& f) override;
  void onCreate() override;

 private:
  // Calls the host; false (with a log line) when there is no host or it
  // could not take the call.
  bool callHost(const std::string& method, const std::vector<std::string>& args);
  std::vector<ObjectRef> objects;
  inline static const std::string kBtnClick = "BtnClick";
  std::vector<std::string> clickArgs_ = std::vector<std::string>(1);
};

}  // namespace fm
