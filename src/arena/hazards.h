// Arena hazards: small components placed in arena templates (and in some
// weapon effects). Each works on its own; nothing else calls them.
#pragma once

#include "platform/audio.h"
#include "platform/core.h"
#include "platform/render.h"

namespace fm {

class Fields;
class Rigidbody;

// A contact grenade: a fighter's body or a weapon sets it off, and it
// explodes three steps later, showing `Explose` in its place.
class Trap : public Component {
  FM_COMPONENT(Trap)
 public:
  ObjectRef piege;  // the grenade sprite's object
  bool Etat = false;
  int timeDisapear = 0;
  Vec3 Pos1, Pos2;                   // not read
  ObjectRef SecondPart, ParentPart;  // not read
  bool Fixe = false;                 // not read
  Color ColorGrenade{1, 0.2f, 0.1f, 1};
  ObjectRef Explose;
  Ref<AudioSource> source;
  Clip PowerAbility = Clip::None;
  ObjectRef gManag, Manager, Camera;  // not read

  void describe(Fields& f) override;
  void onCreate() override;
  void onShow() override { reset(); }
  void onHide() override { reset(); }
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;
  void onTriggerEnter(const Contact& c) override;

 private:
  void reset();
  void touched(const Contact& c);
};

// An electric field: whatever fighter enters it stops touching anything
// solid and falls through the arena (its colliders turn into triggers, so
// the fall-out zones still end the match), its feet stop pushing and its
// parts stop turning. Parts marked teleportable are spared.
class electricity : public Component {
  FM_COMPONENT(electricity)
 public:
  ObjectRef PortalFermer;  // not read
  ObjectRef ParentStick;   // the fighter root last caught
  Ref<AudioSource> source;
  Clip PowerAbility1 = Clip::None;
  ObjectRef gManag, Manager, Camera;  // not read

  void describe(Fields& f) override;
  void onCreate() override;
  void onTriggerEnter(const Contact& c) override;
};

// An electric grip: a side's weapon touching the other side's body locks
// the rotation of that fighter's parts for 1.5 s.
class disemblr : public Component {
  FM_COMPONENT(disemblr)
 public:
  ObjectRef ParentStick;
  ObjectRef EffetLier;  // the grip effect
  Ref<AudioSource> source;
  Clip PowerAbility = Clip::None;
  bool Eletric = false;

  void describe(Fields& f) override;
  void onCreate() override { lookUpSource(); }
  void onShow() override { lookUpSource(); }
  void onTriggerEnter(const Contact& c) override;
  // Ends the grip: every part gets its rotation back, except parts held
  // by exactly a position freeze of their own.
  void ElectricChange();

 private:
  void lookUpSource();
};

// A block that shrinks away after its first contact.
class chutebloc : public Component {
  FM_COMPONENT(chutebloc)
 public:
  float time = 0.0f;  // the current size factor; 0 until touched

  void describe(Fields& f) override;
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;
};

// A block that weapons break: darker with each touch, gone at the 17th.
class BlockDes : public Component {
  FM_COMPONENT(BlockDes)
 public:
  float Hp = 1.0f;
  Ref<Sprite> AppBlock;
  Ref<AudioSource> source;
  Clip CoupArme1 = Clip::Clash, CoupArme2 = Clip::Clash, CoupArme3 = Clip::Clash;
  ObjectRef gManag, Manager;  // not read
  bool Block = false;         // plays hit sounds

  void describe(Fields& f) override;
  void onCreate() override;
  void onHide() override;
  void onContactBegin(const Contact& c) override;
  void onTriggerEnter(const Contact& c) override;

 private:
  void touched(const Contact& c);
};

// A bumper that flashes green on contact and fades back.
class blockrepul : public Component {
  FM_COMPONENT(blockrepul)
 public:
  Ref<Sprite> Bloc;
  float colorIntensity = 0.0f;

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;
};

// Turns into another object on its first contact, or 30 steps after it
// was shown.
class appTimeOrCol : public Component {
  FM_COMPONENT(appTimeOrCol)
 public:
  ObjectRef ObjectApparaitre;
  int time = 0;

  void describe(Fields& f) override;
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;
  void onHide() override { time = 0; }

 private:
  void becomeOther();
};

// Brings a hazard back: once its target has stayed hidden for `delay`
// steps it is shown again (a grenade that went off, a broken block).
class Respawn : public Component {
  FM_COMPONENT(Respawn)
 public:
  ObjectRef target;
  int delay = 500;
  int hiddenFor = 0;

  void describe(Fields& f) override;
  void onFixedStep() override;
};

namespace hazards {
// The fighter root of a touched part: its parent (or itself at the top).
GameObject* fighterRoot(GameObject* part);
// The audio source of "SoundEffect", looked up once.
Ref<AudioSource> soundEffect(World& w);
}  // namespace hazards

}  // namespace fm
