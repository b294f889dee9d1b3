// The hit component: sits on every striking part of a weapon or
// projectile, next to that part's rigid body. A contact that begins
// takes a flat amount of health off the opposing bar by body-part kind,
// knocks the touched part away harder the faster the part moves, shows
// a hit spark, plays a hit sound and stuns the attacker's own arm when
// two weapons clash. Two short cooldowns keep one swing from counting
// many times.
#pragma once

#include <string>

#include "platform/audio.h"
#include "platform/core.h"
#include "platform/physics.h"
#include "settings/game_manager.h"

namespace fm {

class barre;
class PlayerDirection;
class Fields;

class CollisionWeapon : public Component {
  FM_COMPONENT(CollisionWeapon)
 public:
  bool AttackOnlyEnnemy = false;
  bool BlueObject = false;
  bool RedObject = false;
  ObjectRef collision;  // the hit-spark effect object
  Ref<Rigidbody> rbAutreCollider;
  Ref<Rigidbody> Membre;
  float chocpowerWeapon = 1.0f;
  float chocpowerTete = 1.0f;
  float chocpowerMember = 1.0f;
  float chocpowerSmallMember = 1.0f;
  float TimeReCollision = 30.0f;  // knock-back only while negative
  ObjectRef PlayerBout;           // the attacker's steering point; may be absent
  Ref<Rigidbody> CorpsDeAutreStick;
  float attenuation = 0.0f;
  Ref<barre> AutreJoueur;
  float DAMAGE = 0.1f;
  int TimeCollision = 0;  // damage only while negative
  Ref<AudioSource> source;
  Clip CoupArme = Clip::Clash;
  Clip CoupArme2 = Clip::Clash;
  Clip CoupArme3 = Clip::Clash;
  Clip CoupStickman1 = Clip::Hit;
  Clip CoupStickman2 = Clip::Hit;
  Clip CoupStickman3 = Clip::Hit;
  ObjectRef Manager;
  ObjectRef Camera;
  // Knock-backs dealt to a fighter's part or another weapon so far (the
  // sword's dash stops carrying its fighter once it has landed one).
  int landedHits = 0;

  // The knock-back strength of a contact moving at speed v.
  static float strengthAt(float v);

  GameManager* settings() const { return gManag.get(); }

  void describe(Fields& f) override;
  void onCreate() override;
  void onShow() override;
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;

 private:
  void lookUp();
  void spark(Vec2 at, float speed);
  void playOneOf(Clip a, Clip b, Clip c, float speed);
  void push(Rigidbody* body, Vec2 force);

  Ref<PlayerDirection> DirPlayer;  // kept for the rig; the hit logic does not read it
  Ref<GameManager> gManag;
  // The part's speed as the step began: contacts are delivered after the
  // step has resolved them, when a blade stopped by what it struck has
  // already lost the speed it struck with.
  float strikeSpeed_ = 0.0f;
};

}  // namespace fm
