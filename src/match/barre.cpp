/*
 * Runs a health bar: each fixed step reads Hp, which this code never lowers, then reacts to a
 * knock-out and resizes the bar. A knock-out saves the survival record and, after a delay, opens
 * the end panel through CommonHandler; the panel's ResureHandler leads back to Resure, which
 * refills the bar. A set RewardDisplay flag restores all the bars found in the world instead.
 * Scores go to the shared ScorePanel as well as to the bar's own labels.
 */
#include "match/barre.h"

#include <cmath>
#include <cstdio>

#include "match/end_panels.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "settings/common_handler.h"
#include "settings/game_manager.h"

namespace fm {

// Up to seven significant digits without trailing zeros: 42 prints as "42" and 12.5 as "12.5".
// Zero is handled apart so that negative zero does not print as "-0".
std::string bestScoreLine(float value) {
  char buf[48];
  if (value == 0.0f || !std::isfinite(value))
    buf[0] = '0', buf[1] = '\0';
  else
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  return std::string("最佳成绩 : ") + buf;
}

// Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. NaN and
// infinities give 0.
long long roundHalfToEven(float value) {
  if (!std::isfinite(value)) return 0;
  constexpr double kLimit = 9.0e18;
  // Clamped below the long long limit of about 9.22e18, because casting a larger value is
  // undefined.
  double v = std::fmax(-kLimit, std::fmin(kLimit, static_cast<double>(value)));
  double low = std::floor(v);
  double frac = v - low;
  if (frac > 0.5) return static_cast<long long>(low) + 1;
  if (frac < 0.5) return static_cast<long long>(low);
  long long l = static_cast<long long>(low);
  return l % 2 == 0 ? l : l + 1;
}

namespace {

void setAlpha(const Ref<Sprite>& s, float a) {
  if (Sprite* sp = s.get()) sp->color.a = a;
}

EndGamePanel* anyEndGamePanel(World& w) {
  if (EndGamePanel* p = EndGamePanel::Instance.get()) return p;
  // The panel may come later in the scene and not be created yet.
  return w.first<EndGamePanel>(true);
}

}  // namespace

void barre::describe(Fields& f) {
  f.add("endGamePanel", endGamePanel);
  f.add("IsEnd", IsEnd);
  f.add("Hp", Hp);
  f.add("HpMemo", HpMemo);
  f.add("HeightBarre", HeightBarre);
  f.add("EndPanel", EndPanel);
  f.add("STOP", STOP);
  f.add("timeToReset", timeToReset);
  f.add("chanceAds", chanceAds);
  f.add("score", score);
  f.add("highScore", highScore);
  f.add("TimeRecord", TimeRecord);
  f.add("SurvivalModeOff", SurvivalModeOff);
  f.add("AutreJoueurVie", AutreJoueurVie);
  f.add("playerOne", playerOne);
  f.add("TimeDisappeair", TimeDisappeair);
  f.add("TexteVert", TexteVert);
  f.add("TexteRouge", TexteRouge);
  f.add("OptionPlay", OptionPlay);
  f.add("RewardActif", RewardActif);
  f.add("AdRewardEnable", AdRewardEnable);
  f.add("scoreText", scoreText);
  f.add("bestScoreText", bestScoreText);
  f.add("RewardDisplay", RewardDisplay);
  f.add("survivalSystem", survivalSystem);
}

// The fallback search runs at each call, so a manager that appears after onCreate is still found.
GameManager* barre::settings() const {
  if (GameManager* gm = OptionPlay.get()) return gm;
  return GameManager::find(world());
}

void barre::onCreate() {
  IsEnd = false;
  if (GameObject* o = world().find("GameManager"))
    OptionPlay = Ref<GameManager>(o->get<GameManager>());
  if (!OptionPlay) OptionPlay = GameManager::instance;
  if (!SurvivalModeOff)
    if (TextLabel* t = highScore.get()) {
      Prefs* prefs = world().services().prefs.get();
      t->text = bestScoreLine(prefs ? prefs->getFloat(keys::kHighScore, 0.0f) : 0.0f);
    }
  TimeDisappeair = kLabelSteps;
  // Read now because onFixedStep overwrites the whole scale, height included.
  HeightBarre = object().localScale().y;
  if (!endGamePanel) {
    if (EndGamePanel* p = anyEndGamePanel(world())) {
      endGamePanel = Ref<EndGamePanel>(p);
      EndPanel = ObjectRef(p->object().child("EndPanel"));
    }
  }
  // The handle keeps a revive after this bar is gone from calling it.
  if (EndGamePanel* p = endGamePanel.get())
    p->ResureHandler.push_back([self = Ref<barre>(this)] {
      if (barre* b = self.get()) b->Resure();
    });
  showScorePanel();
}

void barre::onStart() {
  // The score panel hides itself when it is created; when it came after
  // this bar in the scene, it is shown again here.
  showScorePanel();
}

void barre::showScorePanel() {
  GameManager* gm = settings();
  if (!gm || !gm->Survival) return;
  ScorePanel* panel = ScorePanel::Instance.get();
  // Instance may not be set yet when the panel comes later in the scene, hence the search.
  if (!panel) panel = world().first<ScorePanel>(true);
  if (panel) panel->object().setActive(true);
}

// Clearing IsEnd re-arms the knock-out; otherwise a second drop to zero would neither save a score
// nor open the panel.
void barre::Resure() {
  Hp = 1.0f;
  IsEnd = false;
}

void barre::OpenEndGamePanel() { CommonHandler::Instance().invokeEndGame(); }

void barre::onFixedStep() {
  // Runs first so that the restored Hp is what the knock-out check below sees.
  if (RewardDisplay) rewardReset();
  updateLabels();
  // A value of 2 gives one reload and drops to 1; anything lower does nothing.
  if (timeToReset >= 2) {
    --timeToReset;
    world().reloadScene();
  }
  // A health that is not a number counts as a knock-out too.
  if (!(Hp > 0.0f)) {
    // Keeps the scale below from turning negative or not a number.
    Hp = 0.0f;
    // Hp stays at 0 on the following steps, so this flag limits saving and opening to once per
    // knock-out.
    if (!IsEnd) {
      IsEnd = true;
      keepBestScore();
      after(kEndDelay, [this] { OpenEndGamePanel(); });
    }
  }
  if (!SurvivalModeOff) updateScore();
  // Keeps the left edge fixed while the bar shrinks: at Hp 0.6 the centre is -0.2, so a bar of
  // unit width spans -0.5 to 0.1.
  object().setLocalPosition(Vec3(Hp * 0.5f - 0.5f, 0.0f, 0.0f));
  object().setLocalScale(Vec3(Hp, HeightBarre, 0.0f));
}

// Any change of Hp, up or down, shows both labels for another kLabelSteps steps. The red label's
// alpha stands for both, so colours are written only when they change; without a red label they
// are written each step.
void barre::updateLabels() {
  if (Hp != HpMemo) TimeDisappeair = kLabelSteps;
  HpMemo = Hp;
  Sprite* red = TexteRouge.get();
  if (TimeDisappeair >= 1) {
    --TimeDisappeair;
    if (!red || red->color.a != 1.0f) {
      setAlpha(TexteVert, 1.0f);
      setAlpha(TexteRouge, 1.0f);
    }
  } else if (!red || red->color.a != 0.0f) {
    setAlpha(TexteVert, 0.0f);
    setAlpha(TexteRouge, 0.0f);
  }
}

void barre::updateScore() {
  std::string text = std::to_string(roundHalfToEven(TimeRecord));
  if (ScorePanel* panel = ScorePanel::Instance.get()) panel->UpdateCurrScore(text);
  if (TextLabel* t = score.get()) t->text = text;
}

void barre::keepBestScore() {
  GameManager* gm = settings();
  Prefs* prefs = world().services().prefs.get();
  if (SurvivalModeOff || !gm || !gm->Survival || !prefs) return;
  // Rounded before comparing, so the record matches the score on screen: 41.6 is stored as 42, and
  // a later 42.4 also rounds to 42 and does not replace it.
  float run = static_cast<float>(roundHalfToEven(TimeRecord));
  if (!(run > prefs->getFloat(keys::kHighScore, 0.0f))) return;
  prefs->setFloat(keys::kHighScore, run);
  if (TextLabel* t = highScore.get()) t->text = bestScoreLine(run);
  if (ScorePanel* panel = ScorePanel::Instance.get()) panel->UpdateHighScore();
}

void barre::rewardReset() {
  // Cleared at once so that the reset runs a single time per reward.
  RewardDisplay = false;
  if (TextLabel* t = score.get()) t->color.a = 1.0f;
  if (TextLabel* t = scoreText.get()) t->text.clear();
  if (TextLabel* t = bestScoreText.get()) t->text.clear();
  World& w = world();
  for (Sprite* s : w.all<Sprite>(true)) {
    const std::string& n = s->object().name();
    if (n == "Watch Video" || n == "Replay Survival") s->object().setActive(false);
  }
  // Body-part skins are looked up by their type name.
  for (GameObject* o : w.allObjects())
    if (o->componentByType("skinad"))
      if (auto* rb = o->get<Rigidbody>()) rb->setConstraints(constraint::kNone);
  for (GameObject* o : w.findAllWithTag("efface")) o->setActive(false);
  for (barre* b : w.all<barre>(false)) {
    b->Hp = 1.0f;
    // Set together with Hp so that updateLabels sees no change and does not bring the labels back.
    b->HpMemo = 1.0f;
    b->STOP = false;
  }
}

}  // namespace fm
