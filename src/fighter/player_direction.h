// A fighter's steering: every physics step it turns the owner's stick (or
// the computer's decisions) into a direction, drags the steering point
// along it, and runs the two charged moves: the power jump (stick held up)
// and the block bubble (stick held down).
#pragma once

#include "platform/audio.h"
#include "platform/core.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace fm {

class GameManager;

class PlayerDirection : public Component {
  FM_COMPONENT(PlayerDirection)
 public:
  // The charged moves.
  static constexpr int kChargeSteps = 45;        // consecutive steps to release a move
  static constexpr int kMinGroundWindow = 31;    // ColTime needed to charge
  static constexpr float kJumpZone = 0.7f;       // y above: charging a jump
  static constexpr float kBlockZone = -0.8f;     // y below: charging a block
  static constexpr float kJumpImpulse = 175.0f;  // per unit of direction
  static constexpr int kShieldFull = 100;        // recharge count for a fresh bubble
  static constexpr int kShieldStart = 40;
  static constexpr int kFullShieldSteps = 140;
  static constexpr float kFullShieldSize = 6.0f;
  static constexpr float kBlockDecay = 1.4f;  // each block without recharge is weaker
  static constexpr int kBodyHoldSteps = 10;
  static constexpr float kStunDecay = 1.4f;
  // The computer's decisions.
  static constexpr float kDecisionPeriod = 0.5f;  // seconds of game time
  static constexpr float kMoodPush = 30.0f;       // Devy of the block and jump moods
  static constexpr float kWanderSpread = 0.7f;
  // Without health bars only a fall ends a duel: once one has lasted this
  // long the computer drives its opponent away from the middle (duel
  // arenas are laid out around x = 0) and up, toward a rim.
  static constexpr float kDriveAfter = 30.0f;  // seconds of game time in the match
  static constexpr float kArenaMiddle = 0.0f;
  static constexpr float kDriveReach = 3.0f;  // aim this far past the target, outward
  static constexpr float kDriveLift = 2.0f;   // and this far above it

  Ref<GameManager> SkinChoose;
  Vec2 direction;
  float speed = 8.0f;
  Ref<Rigidbody> rb;
  Ref<Joystick> leftJoystick;
  Ref<Joystick> rightJoystick;
  bool PlayerOneOrTwo = false;
  bool AI = false;
  float Devx = 0.0f;
  float Devy = 0.0f;
  int PowerWeapon = 0;
  int Charge = 0;
  float stunBras = 0.0f;
  Ref<Rigidbody> RelativeCorpsPoint;
  int Level = 0;
  float DirectionHaut = 0.0f;
  int ColTime = 0;
  bool AiMaster = false;
  int AiSuivrePlayer = 0;
  int AbilityControl = 0;
  int timeShield = 0;
  ObjectRef Shield;
  Ref<Sprite> AbilityBarre;
  float lol = 0.0f;
  int ShieldIntensity = 0;
  Ref<AudioSource> source;
  Clip PowerJump = Clip::Jump;
  Clip PowerBlock = Clip::Block;
  Ref<GameManager> gManag;
  ObjectRef Manager;
  ObjectRef Camera;
  bool IsHuman = true;
  float PauseCherche = 1.0f;
  float ability = 1.0f;
  int R_Cherche = 0;
  int R_Random = 0;
  int R_Shield = 0;
  int R_Jump = 0;
  int R_Ability = 0;
  int R_Rienfaire = 0;

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;

  // The computer's decision, run every half second of game time.
  void lul();
  // The computer's aim for this step (in place of the joystick).
  void aimStep();
  // The joystick this fighter reads (null when there is none).
  Joystick* activeJoystick() const;
  // Where the computer steers to reach a target at `target`: straight at
  // it; in a duel without health bars that has lasted kDriveAfter, at a
  // point past it away from the middle of the arena and up, so the push
  // drives the opponent toward a rim.
  Vec2 seekDirection(Vec2 target) const;

 private:
  // The body the computer aims at, kept between steps (see aimStep).
  ObjectRef aimTarget_;
  std::string_view aimTargetName_;
  std::uint64_t aimLookupsAt_ = 0;
  std::int64_t bornAt_ = 0;  // the step this fighter came into the match

  void setUpBrain();
  void chargeMoves();
  void showBar(float fill);
  void hideBar();
  void play(Clip c, float volume);
};

}  // namespace fm
