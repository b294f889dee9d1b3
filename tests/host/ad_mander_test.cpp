// The host bridge on a tiny menu scene: the bridge object, a requester
// with reward methods, and the recording host of the test services.
#include "host/ad_mander.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app_services.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "scenes/match_ui.h"

namespace fm {
namespace {

// A requester: "Plain" takes nothing, "WithParam" one string.
class Probe : public Component, public RewardReceiver {
  FM_COMPONENT(Probe)
 public:
  std::vector<std::string> calls;
  // The name and the parameter flag must agree: "Plain" with a parameter and "WithParam" without
  // one both count as missing. The field-count test below relies on that refusal.
  bool hasRewardCallback(std::string_view method, bool withParameter) const override {
    return (method == "Plain" && !withParameter) || (method == "WithParam" && withParameter);
  }
  // Each call becomes one string, so name, argument and order compare together: a null parameter
  // gives "Plain()", the parameter gold gives "WithParam(gold)".
  void runRewardCallback(std::string_view method, const std::string* parameter) override {
    calls.push_back(std::string(method) + (parameter ? "(" + *parameter + ")" : "()"));
  }
};

// Holds one World with a bridge and a requester. A test calls build() first, because bridge,
// requester and probe are null until then.
class AdManderTest : public ::testing::Test {
 protected:
  World w;
  bool cheating = false;
  AdMander* bridge = nullptr;
  Probe* probe = nullptr;
  GameObject* requester = nullptr;

  // Static members such as Instance and PAURL outlive a test's World, so they are reset before
  // each test to keep one test's values out of the next.
  void SetUp() override { AdMander::resetRunState(); }

  // The scene callback reads cheating while the scene is being built, so a test that wants it must
  // set the flag before calling this. A null bridge ends build() early, with requester and probe
  // still null.
  void build() {
    w.registerScene(0, "Menu", [this](World& world) {
      buildAdMander(world, cheating);
      world.create("Requester").add<Probe>();
    });
    w.loadSceneNow(0);
    bridge = AdMander::Instance.get();
    ASSERT_NE(bridge, nullptr);
    requester = w.find("Requester");
    probe = requester->get<Probe>();
  }

  // The cast is unchecked, so it holds only while the world's host is a RecordingHost; these tests
  // keep the one they start with.
  RecordingHost& host() { return static_cast<RecordingHost&>(*w.services().host); }
  // Returns the first argument of each recorded call to the method, in call order. A call without
  // arguments adds an empty string, so the size is still the number of calls.
  std::vector<std::string> callsTo(const std::string& method) {
    std::vector<std::string> out;
    for (auto& c : host().calls)
      if (c.method == method) out.push_back(c.args.empty() ? "" : c.args[0]);
    return out;
  }
  // Reads the requester's id at the time of the call, so a test that destroys the requester has to
  // build its text beforehand.
  std::string text(const std::string& method, const std::string& param = {}) {
    return AdMander::requestText(requester->id(), method, "Probe", param);
  }
};

// The id, method and component are joined by commas, and a fourth field is added only for a
// non-empty parameter. A negative id keeps its sign, as in "-7,RestartCallBack,EndGamePanel".
TEST(AdManderRequest, BuildsTheRequestText) {
  struct Case {
    int id;
    const char* method;
    const char* component;
    const char* param;
    const char* text;
  } cases[] = {
      {1234, "AddSkin1CallBack", "AddSkin", "", "1234,AddSkin1CallBack,AddSkin"},
      {-7, "RestartCallBack", "EndGamePanel", "", "-7,RestartCallBack,EndGamePanel"},
      {5, "WithParam", "Probe", "x y", "5,WithParam,Probe,x y"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AdMander::requestText(c.id, c.method, c.component, c.param), c.text) << c.text;
}

TEST_F(AdManderTest, FirstBridgeStaysForTheRunAndCopiesGoAway) {
  build();
  AdMander* first = bridge;
  EXPECT_TRUE(first->object().keptAcrossLoads());
  EXPECT_EQ(callsTo("GetName"), std::vector<std::string>{"AdMander"});
  // The menu again: its new bridge destroys itself but still says its name.
  w.loadSceneNow(0);
  // The bridges are counted after a frame has passed, so that the second one's destruction has
  // taken effect.
  w.stepFrame();
  EXPECT_EQ(AdMander::Instance.get(), first);
  EXPECT_EQ(w.all<AdMander>().size(), 1u);
  EXPECT_EQ(callsTo("GetName"), (std::vector<std::string>{"AdMander", "AdMander"}));
}

TEST_F(AdManderTest, RewardWaitsForTheHostThenCallsTheRequester) {
  build();
  bridge->ShowReward("Plain", "Probe", *requester);
  EXPECT_TRUE(w.services().log.contains("----观看奖励视频----"));
  EXPECT_EQ(callsTo("ShowReward"), std::vector<std::string>{text("Plain")});
  // The request has been sent but not answered: one entry waits and the probe has not been called.
  ASSERT_EQ(bridge->waiting().size(), 1u);
  EXPECT_TRUE(probe->calls.empty());

  // The host's callback arrives between frames, addressed to the bridge.
  w.services().host->post({"AdMander", "RewardCallBack", text("Plain")});
  // The message names the object, the method and the argument, so this goes the whole way from the
  // host's inbox through RewardCallBack to the probe.
  HostInbox::deliverPending(w);
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Plain()"});
  EXPECT_TRUE(bridge->waiting().empty());
  EXPECT_TRUE(w.services().log.contains("----视频奖励回调Plain----"));
}

TEST_F(AdManderTest, CheatingGrantsAtOnceAndSendsNothing) {
  // Must come before build(), which passes the flag to buildAdMander.
  cheating = true;
  build();
  bridge->ShowReward("Plain", "Probe", *requester);
  // Done before ShowReward returned, and nothing is left waiting.
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Plain()"});
  EXPECT_TRUE(bridge->waiting().empty());
  bridge->BtnClick("Go");
  EXPECT_TRUE(w.services().log.contains("------点击按钮: Go------"));
  EXPECT_TRUE(callsTo("ShowReward").empty());
  EXPECT_TRUE(callsTo("BtnClick").empty());
  // The platform and privacy questions are always asked.
  bridge->ChangePlatform();
  bridge->ChangePA();
  EXPECT_EQ(callsTo("ChangePlatform").size(), 1u);
  EXPECT_EQ(callsTo("ChangePA").size(), 1u);
}

// Two equal requests are kept as two entries. Each grant removes one and makes one call, so the
// waiting count goes 2, 1, 0 while the calls go 0, 1, 2.
TEST_F(AdManderTest, EachGrantTakesOneWaitingEntry) {
  build();
  bridge->ShowReward("Plain", "Probe", *requester);
  bridge->ShowReward("Plain", "Probe", *requester);
  ASSERT_EQ(bridge->waiting().size(), 2u);
  bridge->RewardCallBack(text("Plain"));
  EXPECT_EQ(bridge->waiting().size(), 1u);
  EXPECT_EQ(probe->calls.size(), 1u);
  bridge->RewardCallBack(text("Plain"));
  EXPECT_TRUE(bridge->waiting().empty());
  EXPECT_EQ(probe->calls.size(), 2u);
}

TEST_F(AdManderTest, AParameterIsPassedOnlyWithExactlyFourFields) {
  build();
  // All three requests name "Plain", yet the "WithParam" grant below uses one up: an entry is
  // matched by its requester, not by the method asked for.
  for (int i = 0; i < 3; ++i) bridge->ShowReward("Plain", "Probe", *requester);
  bridge->RewardCallBack(text("WithParam", "gold"));
  // Commas in the parameter make more than four fields: no parameter.
  bridge->RewardCallBack(text("Plain", "a,b"));
  // Five fields mean no parameter, and "WithParam" cannot run without one. Nothing is called and
  // the entry stays, so 3 entries less 2 grants leave 1.
  bridge->RewardCallBack(text("WithParam", "a,b"));
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"WithParam(gold)", "Plain()"}));
  EXPECT_EQ(bridge->waiting().size(), 1u);
  // An empty parameter builds the three-field text.
  EXPECT_EQ(text("Plain", ""), std::to_string(requester->id()) + ",Plain,Probe");
}

// One valid entry waits throughout. Each bad text must leave the probe uncalled and that entry in
// place, which the last grant proves by still succeeding.
TEST_F(AdManderTest, MalformedOrUnmatchedCallbacksCallNothing) {
  build();
  bridge->ShowReward("Plain", "Probe", *requester);
  // This object has a Probe too, so its text is well formed and names a real method; only the lack
  // of a waiting entry stops the grant.
  GameObject& other = w.create("Other");
  other.add<Probe>();
  const std::string id = std::to_string(requester->id());
  // The id field has to be a whole integer in range: a leading space or plus sign, a stray letter,
  // a fraction or twenty digits all fail. Other texts have too few fields or name an unknown
  // component or method, and the last is one character over kMaxHostText.
  const std::vector<std::string> bad = {
      "",
      "no commas at all",
      id,
      id + ",Plain",
      "x" + id + ",Plain,Probe",
      id + "x,Plain,Probe",
      " " + id + ",Plain,Probe",
      "+" + id + ",Plain,Probe",
      "1.5,Plain,Probe",
      "99999999999999999999,Plain,Probe",
      id + ",Plain,NoSuchComponent",
      id + ",Plain,",
      id + ",NoSuchMethod,Probe",
      id + ",,Probe",
      std::to_string(other.id()) + ",Plain,Probe",  // not waiting
      std::string(AdMander::kMaxHostText + 1, ','),
  };
  for (const auto& t : bad) {
    bridge->RewardCallBack(t);
    EXPECT_TRUE(probe->calls.empty()) << t;
    ASSERT_EQ(bridge->waiting().size(), 1u) << t;
    EXPECT_EQ(bridge->waiting()[0].id(), requester->id()) << t;
  }
  EXPECT_TRUE(other.get<Probe>()->calls.empty());
  EXPECT_TRUE(w.services().log.contains("----视频奖励回调找不到对象: " + id + "----"));
  // The entry is still grantable.
  bridge->RewardCallBack(text("Plain"));
  EXPECT_EQ(probe->calls.size(), 1u);
}

TEST_F(AdManderTest, AGrantForADestroyedRequesterIsDropped) {
  build();
  bridge->ShowReward("Plain", "Probe", *requester);
  // Taken while the requester is still alive, since text() reads its id through the pointer.
  std::string t = text("Plain");
  w.destroy(*requester);
  w.stepFrame();
  bridge->RewardCallBack(t);
  // A grant that finds no object does not use up an entry, so the count stays at 1.
  EXPECT_EQ(bridge->waiting().size(), 1u);
  EXPECT_TRUE(w.services().log.containsText("找不到对象"));
}

TEST_F(AdManderTest, ARequestTheHostRefusedDoesNotWait) {
  build();
  // Switched on after build(), so the bridge has already sent its name and only the calls below
  // are refused.
  host().failCalls = true;
  bridge->ShowReward("Plain", "Probe", *requester);
  // A refused request gets no callback, so an entry kept for it would have nothing to remove it.
  EXPECT_TRUE(bridge->waiting().empty());
  EXPECT_TRUE(w.services().log.contains("----调用宿主失败: ShowReward----"));
  bridge->BtnClick("Fight");
  EXPECT_TRUE(w.services().log.contains("----调用宿主失败: BtnClick----"));
}

TEST_F(AdManderTest, PlatformReportsReachLiveListenersOnly) {
  build();
  std::vector<std::string> heard;
  // Listeners are owned by components; one of a destroyed owner is skipped.
  GameObject& leaver = w.create("Leaver");
  // Both listeners write to the same list with their own prefix, so the list shows which of them
  // was reached.
  auto& owner = leaver.add<Probe>();
  AdMander::platformChangeAction.add(owner,
                                     [&](const std::string& p) { heard.push_back("l:" + p); });
  AdMander::platformChangeAction.add(*probe,
                                     [&](const std::string& p) { heard.push_back("p:" + p); });
  w.destroy(leaver);
  w.stepFrame();
  w.services().host->post({"AdMander", "PlatformChangeCallBack", "huawei"});
  HostInbox::deliverPending(w);
  EXPECT_EQ(heard, std::vector<std::string>{"p:huawei"});
  EXPECT_EQ(bridge->platform, "huawei");
  EXPECT_EQ(AdMander::platformString, "huawei");
  EXPECT_TRUE(w.services().log.contains("----切换平台至：huawei----"));
  // Listeners are removed by owner. The next report still updates platformString, but heard stays
  // at one entry.
  AdMander::platformChangeAction.remove(*probe);
  bridge->PlatformChangeCallBack("vivo");
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(AdMander::platformString, "vivo");
}

TEST_F(AdManderTest, PrivacyAddressAndAgeText) {
  build();
  EXPECT_EQ(AdMander::PAURL, AdMander::kDefaultPrivacyUrl);
  bridge->PAChangeCallBack("https://example.com/pa.html");
  EXPECT_EQ(AdMander::PAURL, "https://example.com/pa.html");
  // An address that could never be opened keeps the last good one.
  bridge->PAChangeCallBack("javascript:alert(1)");
  bridge->PAChangeCallBack("https://example.com/a b");
  EXPECT_EQ(AdMander::PAURL, "https://example.com/pa.html");
  // PA() opens whatever PAURL holds now, so the opened address also confirms that the refused ones
  // were not stored.
  bridge->PA();
  auto& app = static_cast<FakeApp&>(*w.services().app);
  EXPECT_EQ(app.openedUrls, std::vector<std::string>{"https://example.com/pa.html"});

  std::vector<std::string> ages;
  AdMander::ageTextAction.add(*probe, [&](const std::string& t) { ages.push_back(t); });
  w.services().host->post({"AdMander", "AgeTextCallBack", "适龄提示：8+"});
  HostInbox::deliverPending(w);
  EXPECT_EQ(ages, std::vector<std::string>{"适龄提示：8+"});
}

}  // namespace
}  // namespace fm
