// Survival mode: the generated track (stairs, flat sections, jump pads
// and floating platforms), the life of the computer's fighters (killed by
// the first weapon touch, scoring a point; hurting the player when they
// reach the player's body), the timed spawners that bring pooled
// fighters back, and the meteor spawner that a weapon power switches on.
#pragma once

#include <vector>

#include "platform/core.h"
#include "platform/physics.h"

namespace fm {

class PlayerDirection;
class barre;

// Lays out the track once, when the survival arena is created.
class SurvivorMapGeneration : public Component {
  FM_COMPONENT(SurvivorMapGeneration)
 public:
  // Ground elements are this long; the ground and the platform rows are
  // laid while their next x is below the track's end.
  static constexpr float kElementLength = 17.66f;
  static constexpr float kTrackEnd = 240.0f;
  static constexpr float kRowStartMin = -10.0f;
  static constexpr float kPadSpread = 10.0f;
  // Jump pads are turned a quarter turn about the view axis.
  static constexpr float kPadTurn = 90.0f;
  enum Ground { kRising = 1, kFlat = 2, kFalling = 3 };

  ObjectRef EscalierMonte;
  ObjectRef EscalierDescend;
  ObjectRef EscalierStable;
  ObjectRef Propulseur;
  ObjectRef Plateform;
  int TypeObject = kRising;
  float profond = 0.0f;
  float escalierHauteur = 0.0f;
  float escalieStablerHauteur = 0.0f;
  float separationEntreElement = 0.0f;
  float separationEntreElement1 = 0.0f;
  float separationEntreElement2 = 0.0f;
  float separationEntreElement3 = 0.0f;
  float separationHauteurElement1 = 0.0f;
  float separationHauteurElement2 = 0.0f;
  float separationHauteurElement3 = 0.0f;
  int NumberReset = 0;

  // The whole generation (run at creation).
  void generate();

  void describe(Fields& f) override;
  void onCreate() override;

 private:
  GameObject* place(const ObjectRef& what, float x, float y, float rotation);
  void groundStep();
  void platformStep();
};

// Closes the far end of the generated track with a wall, so that a
// player who runs past the last stair does not fall forever.
class FinDePiste : public Component {
  FM_COMPONENT(FinDePiste)
 public:
  Ref<SurvivorMapGeneration> Generateur;
  ObjectRef Mur;  // the wall template, placed at the end of the ground

  void describe(Fields& f) override;
  void onCreate() override;
};

// The life of one of the computer's survival fighters. It sits on a part
// of the fighter (its head) and hears the contacts of every other part
// through their Ai_HPRelais; hiding the fighter returns it to its pool.
class Ai_HP : public Component {
  FM_COMPONENT(Ai_HP)
 public:
  static constexpr float kSpeedStep = 0.5f;   // added on every return
  static constexpr float kSpeedLimit = 7.5f;  // no increase from here on
  static constexpr float kTouchDamage = 0.15f;
  static constexpr int kDyingTicks = 3;
  static constexpr float kTurnFirst = 0.7f;
  static constexpr float kTurnEvery = 0.4f;
  static constexpr int kBlueBodyLayer = 8;

  Ref<PlayerDirection> MouvementAi;
  bool HasTouch = false;  // dead
  Ref<Rigidbody> rb;
  float angleRot = 0.0f;
  int time = 0;
  ObjectRef yeuxNormal;
  ObjectRef yeuxMort;
  Ref<barre> JoueurVIe;
  // Two-player survival: the second human's bar, which pays for the
  // touches of the second human's body (below "Perso 2").
  Ref<barre> JoueurVIe2;

  // Alive: not dead and still steering (a fighter the body-part skin
  // knocked out has its steering switched off and counts as dead, so a
  // body is never scored twice).
  bool alive() const;
  // The pooled object this part belongs to: the whole fighter named by
  // the body-part skin on the same part, else the outermost ancestor
  // below the spawner that holds the pool (or the outermost ancestor).
  GameObject& fighterRoot() const;
  // The timer routine: counts down a dead fighter, turns a live one
  // toward its steering direction.
  void fixeJoueur();

  void describe(Fields& f) override;
  void onCreate() override;
  void onShow() override;
  void onHide() override;
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;
  // The contact rules, for a contact of any part of this fighter.
  void partContact(const Contact& c);

 private:
  void die();
};

// On every part of a computer fighter but the one that carries its life:
// hands the part's contacts to that life, so that a weapon touching any
// part kills the fighter and any part reaching a player's body hurts.
// It comes before the part's body-part skin, so the life sees a contact
// first (a fighter killed by it neither drains nor scores again).
class Ai_HPRelais : public Component {
  FM_COMPONENT(Ai_HPRelais)
 public:
  Ref<Ai_HP> Vie;

  void describe(Fields& f) override;
  void onContactBegin(const Contact& c) override;
};

// Brings pooled copies of a template back into play on a timer.
class Createrrain : public Component {
  FM_COMPONENT(Createrrain)
 public:
  Vec2 blocPoolPosition{10, 3};
  float fireTime = 10.0f;
  ObjectRef bloc;
  float MinPosition = 0.0f;
  float MaxPosition = 0.0f;
  int pooledAmount = 3;
  float xpos = 0.0f;
  float ypos = 0.0f;
  float hauteurObjectmin = 0.0f;
  float hauteurObjectmax = 0.0f;
  float TimeDepartBloc = 5.0f;
  int mirroir = 0;

  const std::vector<ObjectRef>& pool() const { return blocs; }
  // One spawn: the first copy not in use, placed at a random point.
  void CreaBlocs();

  void describe(Fields& f) override;
  void onCreate() override;

 private:
  std::vector<ObjectRef> blocs;
};

// Drops pooled meteors from high above while switched on.
class MeteoreApparition : public Component {
  FM_COMPONENT(MeteoreApparition)
 public:
  static constexpr float kDropHeight = 40.0f;

  Vec2 blocPoolPosition{10, 3};
  float fireTime = 10.0f;
  ObjectRef bloc;
  float MinPosition = 0.0f;
  float MaxPosition = 0.0f;
  int pooledAmount = 3;
  float xpos = 0.0f;
  bool Enable = false;

  const std::vector<ObjectRef>& pool() const { return blocs; }
  void CreaBlocs();

  void describe(Fields& f) override;
  void onCreate() override;

 private:
  std::vector<ObjectRef> blocs;
};

// Fills a pool with hidden copies of `original` under `holder` (at the
// root level when null).
std::vector<ObjectRef> fillPool(World& w, const GameObject& original, int count,
                                GameObject* holder);
// The first copy of a pool that is not shown; null when all are in use.
GameObject* firstFree(const std::vector<ObjectRef>& pool);

}  // namespace fm
