// The desktop stand-in for the host activity: its answers from the
// environment, rewarded videos granted on request or after the window's
// video card, and a round trip with the bridge.
#include "host/stand_in_host.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/ad_mander.h"
#include "platform/runner.h"
#include "scenes/match_ui.h"

namespace fm {
namespace {

// The lambda holds its own copy of the map, so the lookup outlives the argument. A missing name
// gives nullopt, while an empty value gives an empty string; the host treats the two differently.
EnvLookup fakeEnv(std::map<std::string, std::string> vars) {
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

std::vector<HostMessage> inbox(StandInHost& h) { return h.takeInbox(); }

TEST(StandInHost, AnswersPlatformPrivacyAndAgeFromTheEnvironment) {
  StandInHost h(StandInHost::Mode::Scripted,
                fakeEnv({{"FRAYMARK_PLATFORM", " huawei\n"},
                         {"FRAYMARK_PRIVACY_URL", "https://example.com/privacy"},
                         {"FRAYMARK_AGE_TEXT", "适龄提示\\n12+"}}));
  // GetName comes first because it tells the host which object to address. It posts nothing
  // itself, so four calls leave three messages.
  ASSERT_TRUE(h.call("GetName", {"AdMander"}));
  ASSERT_TRUE(h.call("ChangePlatform", {}));
  ASSERT_TRUE(h.call("ChangePA", {}));
  ASSERT_TRUE(h.call("BtnClick", {"ChangeAgeText"}));
  auto msgs = inbox(h);
  ASSERT_EQ(msgs.size(), 3u);
  EXPECT_EQ(msgs[0].object, "AdMander");
  EXPECT_EQ(msgs[0].method, "PlatformChangeCallBack");
  // The space and newline around the platform name are trimmed, and the two characters backslash
  // and n in the age text arrive as a real line break.
  EXPECT_EQ(msgs[0].argument, "huawei");
  EXPECT_EQ(msgs[1].method, "PAChangeCallBack");
  EXPECT_EQ(msgs[1].argument, "https://example.com/privacy");
  EXPECT_EQ(msgs[2].method, "AgeTextCallBack");
  EXPECT_EQ(msgs[2].argument, "适龄提示\n12+");
}

TEST(StandInHost, BadOrMissingEnvironmentValuesFallBackToTheDefaults) {
  const std::string longText(2000, 'a');
  struct Case {
    std::map<std::string, std::string> env;
  } cases[] = {
      {{}},
      {{{"FRAYMARK_PLATFORM", ""},
        {"FRAYMARK_PRIVACY_URL", "javascript:alert(1)"},
        {"FRAYMARK_AGE_TEXT", ""}}},
      {{{"FRAYMARK_PLATFORM", "hua wei"},
        {"FRAYMARK_PRIVACY_URL", "https://a b"},
        {"FRAYMARK_AGE_TEXT", "\xff\xfe"}}},
      {{{"FRAYMARK_PLATFORM", std::string(65, 'x')},
        {"FRAYMARK_PRIVACY_URL", "file:///etc/passwd"},
        {"FRAYMARK_AGE_TEXT", longText}}},
  };
  for (const auto& c : cases) {
    StandInHost h(StandInHost::Mode::Scripted, fakeEnv(c.env));
    std::vector<std::string> said;
    h.log = [&](const std::string& l) { said.push_back(l); };
    EXPECT_EQ(h.platformName(), StandInHost::kDefaultPlatform);
    EXPECT_EQ(h.privacyUrl(), StandInHost::kDefaultPrivacyUrl);
    EXPECT_EQ(h.ageText(), StandInHost::kDefaultAgeText);
    // Each getter is asked once and logs one line for a value that is set but refused, while an
    // unset one is silent: 0 lines for the first row, 3 for each of the others.
    EXPECT_EQ(said.size(), c.env.size());
  }
}

TEST(StandInHost, RefusesUnknownMethodsAndWrongArguments) {
  StandInHost h;
  std::vector<std::string> said;
  h.log = [&](const std::string& l) { said.push_back(l); };
  EXPECT_FALSE(h.call("Vibrate", {"1"}));
  EXPECT_FALSE(h.call("ShowReward", {}));
  EXPECT_FALSE(h.call("ShowReward", {""}));
  EXPECT_FALSE(h.call("ShowReward", {"a", "b"}));
  EXPECT_FALSE(h.call("BtnClick", {}));
  // The hex escape ends at the n, so the name holds one control byte. The refused call leaves the
  // bridge name empty.
  EXPECT_FALSE(h.call("GetName", {"bad\x01name"}));
  EXPECT_FALSE(h.call("ChangePlatform", {"x"}));
  EXPECT_TRUE(h.pendingRewards().empty());
  EXPECT_TRUE(h.takeInbox().empty());
  EXPECT_TRUE(h.bridgeName().empty());
  // Every call was seen and reported to the listener.
  EXPECT_EQ(h.calls.size(), 7u);
  ASSERT_TRUE(h.call("BtnClick", {"EndGame"}));
  EXPECT_EQ(said.back(), "stand-in host: BtnClick EndGame");
}

// Both grant functions take from the same queue and post the request text back unchanged. The
// third grant finds the queue empty and returns false.
TEST(StandInHost, ScriptedVideosWaitForGrantOldestFirst) {
  StandInHost h;
  std::vector<std::string> heard;
  h.listener = [&](const std::string& m, const std::vector<std::string>&) { heard.push_back(m); };
  EXPECT_FALSE(h.grant());
  h.call("GetName", {"AdMander"});
  h.call("ShowReward", {"1,A,X"});
  h.call("ShowReward", {"2,B,Y"});
  EXPECT_TRUE(h.takeInbox().empty());  // nothing until granted
  ASSERT_TRUE(h.grant());
  ASSERT_TRUE(h.grantOldestPendingReward());
  EXPECT_FALSE(h.grant());
  auto msgs = h.takeInbox();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].object, "AdMander");
  EXPECT_EQ(msgs[0].method, "RewardCallBack");
  EXPECT_EQ(msgs[0].argument, "1,A,X");
  EXPECT_EQ(msgs[1].argument, "2,B,Y");
  // The listener hears calls into the host only; the grants add nothing.
  EXPECT_EQ(heard, (std::vector<std::string>{"GetName", "ShowReward", "ShowReward"}));
}

TEST(StandInHost, IsCleanHostTextAcceptsUtf8AndRefusesControlBytes) {
  // The overlong row C0 AF would decode to 2F, which fits in one byte; ED A0 80 gives D800 and F4
  // 90 80 80 gives 110000, one past the last code point. The text with a NUL is built with a
  // length, because a plain literal would be cut at the NUL.
  struct Case {
    std::string text;
    bool clean;
  } cases[] = {
      {"plain", true},
      {"中文\n第二行\t制表", true},
      {"emoji 😀", true},
      {"bell\a", false},
      {std::string("nul\0x", 5), false},
      {"\xc3", false},              // cut short
      {"\xc0\xaf", false},          // overlong
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"del\x7f", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isCleanHostText(c.text, 100), c.clean) << c.text;
  EXPECT_FALSE(isCleanHostText(std::string(101, 'a'), 100));
}

// ------------------------------------------------------------ with a world

class StandInHostWorld : public ::testing::Test {
 protected:
  World w;
  // Not owned: the world's services hold the host, so the pointer is good only while they keep it.
  StandInHost* host = nullptr;

  void SetUp() override { AdMander::resetRunState(); }

  // Call this before loading a scene with the bridge, so that the bridge's GetName reaches this
  // host. The raw pointer is taken before the move, which empties h.
  void install(StandInHost::Mode mode) {
    auto h = std::make_unique<StandInHost>(mode, fakeEnv({}));
    host = h.get();
    host->setWorld(&w);
    w.services().host = std::move(h);
  }
};

// A requester of the round trip.
class Wants : public Component, public RewardReceiver {
  FM_COMPONENT(Wants)
 public:
  int granted = 0;
  // Accepts only Give, and only when p is false, so a request in another form would leave granted
  // at 0.
  bool hasRewardCallback(std::string_view m, bool p) const override { return m == "Give" && !p; }
  void runRewardCallback(std::string_view, const std::string*) override { ++granted; }
};

TEST_F(StandInHostWorld, GrantReachesTheRequesterThroughTheBridge) {
  install(StandInHost::Mode::Scripted);
  w.registerScene(0, "Menu", [](World& world) {
    buildAdMander(world);
    world.create("Shop").add<Wants>();
  });
  w.loadSceneNow(0);
  EXPECT_EQ(host->bridgeName(), "AdMander");
  GameObject* shop = w.find("Shop");
  // The request stays with the host until grant, and the reply then waits in the inbox until
  // deliverPending, so the count may change only there.
  AdMander::Instance->ShowReward("Give", "Wants", *shop);
  ASSERT_EQ(host->pendingRewards().size(), 1u);
  EXPECT_EQ(w.first<RewardVideoCard>(true), nullptr);  // no card in scripted runs
  w.stepFrame();
  EXPECT_EQ(shop->get<Wants>()->granted, 0);
  ASSERT_TRUE(host->grant());
  HostInbox::deliverPending(w);
  EXPECT_EQ(shop->get<Wants>()->granted, 1);
  EXPECT_TRUE(AdMander::Instance->waiting().empty());

  // The platform question goes round too, between frames.
  AdMander::Instance->ChangePlatform();
  HostInbox::deliverPending(w);
  EXPECT_EQ(AdMander::platformString, "desktop");
}

TEST_F(StandInHostWorld, WindowVideoCardPlaysOnRealTimeThenGrants) {
  install(StandInHost::Mode::Window);
  w.time().timeScale = 0.0f;  // as under an open end panel
  // No bridge is built in this test, so the host is given its reply name by hand.
  host->call("GetName", {"AdMander"});
  ASSERT_TRUE(host->call("ShowReward", {"9,Give,Wants"}));
  ASSERT_TRUE(host->call("ShowReward", {"10,Give,Wants"}));
  auto cards = w.all<RewardVideoCard>(true);
  ASSERT_EQ(cards.size(), 1u);  // one card plays the requests in turn
  RewardVideoCard* card = cards[0];
  ASSERT_TRUE(card->progress);
  GameObject* bar = &card->progress->object();

  // A card plays for 3 seconds: 1.5 of them fill half the bar and leave 1.5, shown as 2. The next
  // 1.6 bring it to 3.1, so the first request is granted and the card moves on to the second.
  w.frame(1.5f);
  EXPECT_NEAR(bar->localScale().x, 0.5f, 1e-4f);
  EXPECT_TRUE(host->takeInbox().empty());
  EXPECT_EQ(card->countdown->text, "剩余 2 秒");
  w.frame(1.6f);
  auto msgs = host->takeInbox();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].argument, "9,Give,Wants");
  EXPECT_EQ(card->request, "10,Give,Wants");
  // A grant by hand while the card plays is not granted twice.
  ASSERT_TRUE(host->grant());
  EXPECT_EQ(host->takeInbox().size(), 1u);
  // Another 3.1 seconds would finish the second request, but the grant by hand already took it, so
  // nothing is posted. The card is gone after one more frame.
  w.frame(3.1f);
  EXPECT_TRUE(host->takeInbox().empty());
  w.stepFrame();
  EXPECT_TRUE(w.all<RewardVideoCard>(true).empty());
  EXPECT_EQ(w.find("Reward Video"), nullptr);
}

}  // namespace
}  // namespace fm
