/*
 * Decides when a duel is over and what follows. Contacts, triggers and the physics list of parts
 * that left the world lead to judgeFallenPart; a bomb trigger is one more route. The result goes
 * to endFor, which disarms the zones, counts the match and runs the end-of-match callbacks. Each
 * zone runs this code, so shared work such as taps and lost parts is left to the one zone that
 * answersForAllZones picks. Touches are handled in the fixed step, with onFrame holding those from
 * frames that had no step.
 */
#include "match/endgame.h"

#include <cstdlib>

#include "match/end_panels.h"
#include "platform/app_services.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/render.h"
#include "platform/services.h"
#include "settings/common_handler.h"
#include "settings/game_manager.h"

namespace fm {

namespace {

bool anyTouchBegan(const std::vector<Touch>& touches) {
  for (const Touch& t : touches)
    if (t.phase == TouchPhase::Began) return true;
  return false;
}

constexpr int kBlueBody = 8;
constexpr int kRedBody = 11;
constexpr int kBlueSpecial = 18;
constexpr int kRedSpecial = 19;
constexpr int kNeutral = 20;
constexpr int kRatingAtMatch = 7;
constexpr int kBombRatingAtMatch = 20;
constexpr int kNoRating = 0;

template <class T>
Ref<T> componentOf(GameObject* o) {
  return Ref<T>(o ? o->get<T>() : nullptr);
}

}  // namespace

std::string endgame::storeUrl() {
  const char* env = std::getenv("FRAYMARK_STORE_URL");
  if (env && isOpenableUrl(env)) return env;
  return kDefaultStoreUrl;
}

void endgame::describe(Fields& f) {
  f.add("GameManag", GameManag);
  f.add("EndPanel", EndPanel);
  f.add("endGamePanel", endGamePanel);
  f.add("RateButton", RateButton);
  f.add("Yes", Yes);
  f.add("No", No);
  f.add("RightJoy", RightJoy);
  f.add("LeftJoy", LeftJoy);
  f.add("rbjoueur1", rbjoueur1);
  f.add("rbjoueur2", rbjoueur2);
  f.add("STOP", STOP);
  f.add("timeToReset", timeToReset);
  f.add("doubleObject", doubleObject);
  f.add("Bomb", Bomb);
}

GameManager* endgame::settings() const {
  if (GameManager* gm = GameManag.get()) return gm;
  return GameManager::find(world());
}

void endgame::onCreate() {
  World& w = world();
  // Cleared for the new match, since EndGamePanel::EndGame reports an end to the bridge only while
  // this is false.
  if (GameManager* live = GameManager::instance.get()) live->IsEnd = false;
  GameManag = componentOf<GameManager>(w.find("GameManager"));
  RateButton = ObjectRef(w.find("Rate"));
  Yes = componentOf<BoxCollider>(w.find("Yes"));
  No = componentOf<BoxCollider>(w.find("No"));
  // The joysticks may be hidden while the rating prompt shows; closing
  // the prompt brings them back, so they are found hidden too.
  RightJoy = ObjectRef(w.findIncludingHidden("Right Joystick"));
  LeftJoy = ObjectRef(w.findIncludingHidden("Left Joystick"));
  if (GameObject* holder = w.findWithTag("EndPanel")) {
    // The panel shown at the end is the holder's first child, while the controller sits on the
    // holder itself.
    EndPanel = ObjectRef(holder->children().empty() ? nullptr : holder->children().front());
    endGamePanel = Ref<EndGamePanel>(holder->get<EndGamePanel>());
  }
  zones_.reserve(kZoneRoom);
  rbjoueur1 = componentOf<Rigidbody>(w.find("Tete"));
  rbjoueur2 = componentOf<Rigidbody>(w.find("Tete (3)"));
}

void endgame::onContactBegin(const Contact& c) { endTest(c, false); }

void endgame::onTriggerEnter(const Contact& c) { endTest(c, true); }

void endgame::endTest(const Contact& c, bool trigger) {
  Log& log = world().services().log;
  if (trigger) {
    log.write(object().name());
    log.write("bomb coll");
  }
  if (STOP || !c.other) return;
  // Events of the step that ended the match still arrive at zones that
  // were switched off by it.
  if (c.collider && !c.collider->enabled()) return;
  GameObject& part = c.other->object();
  // This call may end the match through endFor and set STOP, which is why STOP is tested again
  // before the bomb rule; otherwise one trigger could count two matches.
  judgeFallenPart(part);
  const int layer = part.layer();
  if (!trigger || STOP || layer != kNeutral || !Bomb) return;
  GameObject* parent = part.parent();
  if (!parent) return;
  // A neutral part under Perso gives the win to Red, one under Perso 2 gives it to Blue.
  if (parent->name() == "Perso")
    endFor(Winner::Red, kNoRating);
  else if (parent->name() == "Perso 2")
    endFor(Winner::Blue, kBombRatingAtMatch);
}

void endgame::judgeFallenPart(const GameObject& part) {
  const int layer = part.layer();
  const bool slice = part.name() == "Slice Teleportation";
  const bool boot = part.componentByType("Boot") != nullptr;
  // A boot counts on any layer, and the order of the tests decides its side: on layer 19 the first
  // test gives Blue the win, on layer 18 only the second one matches and Red wins. An object named
  // Slice Teleportation on a body layer ends nothing unless it carries a Boot.
  if ((layer == kRedBody && !slice) || (boot && layer != kBlueSpecial)) {
    endFor(Winner::Blue, kRatingAtMatch);
  } else if ((layer == kBlueBody && !slice) || (boot && layer != kRedSpecial)) {
    endFor(Winner::Red, kNoRating);
  }
}

bool endgame::armed() const {
  for (const auto& c : object().components())
    if (auto* col = dynamic_cast<const Collider*>(c.get()); col && col->isActiveAndEnabled())
      return true;
  return false;
}

bool endgame::answersForAllZones() {
  world().collect<endgame>(zones_, false);
  // The zones walk the same collection, so they agree on the first active one and a single zone
  // gets true.
  for (endgame* zone : zones_)
    if (zone->isActiveAndEnabled()) return zone == this;
  return false;
}

void endgame::judgePartsLeftWorld() {
  // A part flung beyond the world never reaches a zone: it has fallen out
  // all the same. One armed zone judges, so the match is counted once.
  const std::vector<ObjectRef>& gone = world().physics().leftWorldInLastStep();
  if (gone.empty() || STOP || !armed() || !answersForAllZones()) return;
  // STOP is tested for each part, because the first one that counts ends the match and later ones
  // must not count a second.
  for (const ObjectRef& r : gone)
    if (const GameObject* part = r.get(); part && !STOP) judgeFallenPart(*part);
}

void endgame::endFor(Winner winner, int ratingAt) {
  world().collect<endgame>(zones_, true);
  // Only this zone gets STOP. The others are kept out by their disabled colliders: endTest ignores
  // contacts of a disabled collider, and armed turns false.
  for (endgame* zone : zones_)
    for (const auto& c : zone->object().components())
      if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->isDestroyed())
        col->setEnabled(false);
  STOP = true;
  if (Rigidbody* rb = rbjoueur1.get()) rb->setConstraints(constraint::kFreezeAll);
  if (Rigidbody* rb = rbjoueur2.get()) rb->setConstraints(constraint::kFreezeAll);
  // Only the zone that ended the match starts a countdown; the others keep their own value.
  timeToReset = kCountdownSteps;
  if (GameManager* gm = settings()) {
    countUp(gm->nombreParty);
    if (winner == Winner::Blue)
      countUp(gm->GaucheVictory);
    else
      countUp(gm->DroiteVictory);
    Prefs* prefs = world().services().prefs.get();
    // The match is already counted here: with 6 played before, a Blue win by a fallen part makes 7
    // and closes the prompt if no answer is stored.
    if (ratingAt != kNoRating && gm->nombreParty >= ratingAt && prefs &&
        prefs->getInt(keys::kHasRated, 0) == 0)
      closeRatingPrompt();
  }
  OpenEndGamePanel();
}

void endgame::OpenEndGamePanel() { CommonHandler::Instance().invokeEndGame(); }

void endgame::closeRatingPrompt() {
  if (BoxCollider* y = Yes.get()) y->setEnabled(false);
  if (BoxCollider* n = No.get()) n->setEnabled(false);
  if (GameObject* rate = RateButton.get()) rate->setActive(false);
  // Only the joysticks the mode plays with come back: one-player matches
  // keep the unused one hidden.
  GameManager* gm = settings();
  bool onePlayer = gm && gm->OnePlayer;
  bool leftHanded = gm && gm->LeftUser;
  if (GameObject* left = LeftJoy.get(); left && (!onePlayer || leftHanded)) left->setActive(true);
  if (GameObject* right = RightJoy.get(); right && (!onePlayer || !leftHanded))
    right->setActive(true);
}

void endgame::checkTouch(Vec2 pos) {
  Camera* cam = mainCamera(world());
  if (!cam) return;
  Collider* hit = world().physics().overlapPoint(cam->screenToWorld(pos));
  if (!hit) return;
  const std::string& name = hit->object().name();
  Services& s = world().services();
  if (name == "Yes") {
    // Stored before the page is opened, so the answer counts even when opening fails.
    if (s.prefs) s.prefs->setInt(keys::kHasRated, 1);
    std::string url = storeUrl();
    if (!s.app || !s.app->openUrl(url)) s.log.write("无法打开商店页面: " + url);
  } else if (name == "No") {
    if (s.prefs) s.prefs->setInt(keys::kHasRated, 1);
    closeRatingPrompt();
  }
}

void endgame::handleTouches(const std::vector<Vec2>& pixels) {
  // Every zone sees the same touches; the first live zone answers them,
  // so one tap opens the store page once.
  if (!answersForAllZones()) return;
  for (Vec2 p : pixels) checkTouch(p);
}

void endgame::onFixedStep() {
  World& w = world();
  judgePartsLeftWorld();
  // The starting value 1 is idle; after an end the value runs from 200 down to 1 and rests there.
  if (timeToReset >= 2) [[unlikely]]
    countDownToReset();
  const std::int64_t frame = w.time().frameCount;
  // Several fixed steps can fall in one frame and would see the same touches again; the frame
  // number lets only the first of them handle these.
  if (touchesHandledFrame_ != frame) {
    touchesHandledFrame_ = frame;
    const std::vector<Touch>& touches = w.services().input.touches();
    // Most steps bring no new touch: nothing to gather then.
    if (!pendingTouches_.empty() || anyTouchBegan(touches)) [[unlikely]]
      gatherTouches(touches);
  }
  // Reached once per countdown, after 160 decrements from 200.
  if (timeToReset == kHideFadesAt) [[unlikely]]
    for (GameObject* o : w.allObjects())
      if (o->componentByType("TransisionScene")) o->setActive(false);
}

// The rare parts of a step, kept out of its common path.
void endgame::countDownToReset() {
  --timeToReset;
  EndGamePanel* panel = endGamePanel.get();
  // The countdown alone reloads nothing; the panel must have set IsNext.
  if (panel && panel->IsNext) {
    world().services().log.write("切换场景");
    world().reloadScene();
  }
}

void endgame::gatherTouches(const std::vector<Touch>& touches) {
  std::vector<Vec2> pixels;
  // The swap empties the stored list and keeps the older touches ahead of this frame's.
  pixels.swap(pendingTouches_);
  for (const Touch& t : touches)
    if (t.phase == TouchPhase::Began) pixels.push_back(t.position);
  if (!pixels.empty()) handleTouches(pixels);
}

void endgame::onFrame() {
  // A frame without a physics step keeps its new touches for the next
  // step; while game time is stopped they are dropped.
  World& w = world();
  if (touchesHandledFrame_ == w.time().frameCount || !(w.time().timeScale > 0.0f)) return;
  for (const Touch& t : w.services().input.touches())
    if (t.phase == TouchPhase::Began) pendingTouches_.push_back(t.position);
}

}  // namespace fm
