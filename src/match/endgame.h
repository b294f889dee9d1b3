// A fall-out zone around the arena: the first fighter part that reaches
// one ends the duel for the other side (every zone switches off, both
// heads freeze, the match and the victory are counted, the end panel
// opens). The zones also answer the rating prompt's buttons and run a
// short countdown after the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/physics.h"

namespace fm {

class EndGamePanel;
struct Touch;
class GameManager;

class endgame final : public Component {
  FM_COMPONENT(endgame)
 public:
  Ref<GameManager> GameManag;
  ObjectRef EndPanel;
  Ref<EndGamePanel> endGamePanel;
  ObjectRef RateButton;
  Ref<BoxCollider> Yes;
  Ref<BoxCollider> No;
  ObjectRef RightJoy;
  ObjectRef LeftJoy;
  Ref<Rigidbody> rbjoueur1;
  Ref<Rigidbody> rbjoueur2;
  bool STOP = false;
  int timeToReset = 1;
  bool doubleObject = false;
  bool Bomb = false;

  // Steps of the post-match countdown.
  static constexpr int kCountdownSteps = 200;
  // The countdown value at which the scene fades are hidden.
  static constexpr int kHideFadesAt = 40;
  // The store page of the rating prompt unless FRAYMARK_STORE_URL names
  // another openable address.
  static constexpr const char* kDefaultStoreUrl = "market://details?id=com.Kelvora.Fraymark";
  static std::string storeUrl();

  // Handles one touch at a screen position (rating prompt buttons).
  void checkTouch(Vec2 pos);
  // Runs the end-of-match callbacks.
  void OpenEndGamePanel();
  void EndGame() {}

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;
  void onFrame() override;
  void onContactBegin(const Contact& c) override;
  void onTriggerEnter(const Contact& c) override;

 private:
  enum class Winner { Blue, Red };
  // Ends the match for `winner`; the rating prompt closes when the match
  // count reaches `ratingAt`.
  void endFor(Winner winner, int ratingAt);
  // The end test for a part touching this zone.
  void endTest(const Contact& c, bool trigger);
  // Ends the match when `part` is a fighter's body part (or boot).
  void judgeFallenPart(const GameObject& part);
  // Parts that left the world in the last step count as fallen out.
  void judgePartsLeftWorld();
  // A collider of this zone is live (the match has not ended).
  bool armed() const;
  // The first live zone of the scene answers what every zone hears.
  bool answersForAllZones();
  void closeRatingPrompt();
  void handleTouches(const std::vector<Vec2>& pixels);
  [[gnu::noinline]] void countDownToReset();
  [[gnu::noinline]] void gatherTouches(const std::vector<Touch>& touches);
  GameManager* settings() const;

  // Touches that began in a frame that ran no physics step; the next
  // step handles them.
  std::vector<Vec2> pendingTouches_;
  // Every zone of the scene, gathered when a match ends (room made at
  // creation, so the ending step does not allocate).
  std::vector<endgame*> zones_;
  static constexpr std::size_t kZoneRoom = 64;
  std::int64_t touchesHandledFrame_ = -1;
};

}  // namespace fm
