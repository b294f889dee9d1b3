// A fighter's health bar: health from 1 (full) down to 0, drawn as a
// strip that shrinks toward its left end; its two label sprites show for
// 100 steps after every change; health 0 ends the match one second
// later. In survival the player's bar also shows the run's score and
// keeps the best one.
#pragma once

#include <string>

#include "platform/core.h"
#include "platform/render.h"

namespace fm {

class EndGamePanel;
class GameManager;

class barre : public Component {
  FM_COMPONENT(barre)
 public:
  Ref<EndGamePanel> endGamePanel;
  bool IsEnd = false;
  float Hp = 1.0f;
  float HpMemo = 1.0f;
  float HeightBarre = 1.0f;
  ObjectRef EndPanel;
  bool STOP = false;
  int timeToReset = 1;
  int chanceAds = 0;
  Ref<TextLabel> score;
  Ref<TextLabel> highScore;
  float TimeRecord = 0.0f;
  bool SurvivalModeOff = false;
  Ref<barre> AutreJoueurVie;
  bool playerOne = false;
  int TimeDisappeair = 100;
  Ref<Sprite> TexteVert;
  Ref<Sprite> TexteRouge;
  bool RewardActif = false;
  bool AdRewardEnable = false;
  Ref<TextLabel> scoreText;
  Ref<TextLabel> bestScoreText;
  bool RewardDisplay = false;
  // The survival track generator's object (not read by the bar).
  ObjectRef survivalSystem;

  // Labels stay shown for this many steps after a change of health.
  static constexpr int kLabelSteps = 100;
  // Delay between a knock-out and the end-of-match callbacks, game seconds.
  static constexpr float kEndDelay = 1.0f;

  // Revive: full health, and a later knock-out ends the match again.
  void Resure();
  // Runs the end-of-match callbacks (the delayed end sequence).
  void OpenEndGamePanel();

  GameManager* settings() const;

  void describe(Fields& f) override;
  void onCreate() override;
  void onStart() override;
  void onFixedStep() override;

 private:
  void rewardReset();
  void updateLabels();
  void updateScore();
  void showScorePanel();
  // Stores the run's score as the best one when it beats it.
  void keepBestScore();
  Ref<GameManager> OptionPlay;
};

// "最佳成绩 : " and the value in the general decimal form (up to seven
// significant digits, 0 as "0").
std::string bestScoreLine(float value);
// The whole number nearest to `value`, halves to the even one; values
// that are not finite count as 0 and huge ones are clamped.
long long roundHalfToEven(float value);

}  // namespace fm
