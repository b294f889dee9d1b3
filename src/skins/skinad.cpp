/*
 * Turns the contacts of one body part into stun, pass-through, knock-out and health drain.
 * Creation finds the settings before painting the part and choosing the torsos that later weapon
 * hits stun. Contacts then raise two step counters, one for pass-through and one for removal; the
 * fixed step runs them down and pauses itself when both rest, so code that sets a counter must
 * also resume the step. Hiding a computer part undoes what a knock-out changed, ready for its next
 * use.
 */
#include "skins/skinad.h"

#include <functional>

#include "fighter/equilibre.h"
#include "fighter/jambe.h"
#include "fighter/pied.h"
#include "fighter/player_direction.h"
#include "match/barre.h"
#include "platform/fields.h"
#include "platform/render.h"
#include "platform/services.h"
#include "settings/game_manager.h"
#include "skins/knockback_blast.h"

namespace fm {

namespace {

constexpr const char* kSliceTeleportation = "Slice Teleportation";
constexpr const char* kBlastName = "explosion (2)";
constexpr const char* kBlastField = "RedKnockback2";
constexpr Color kComputerColour{0, 0, 0, 1};

void visitTree(GameObject& o, const std::function<void(GameObject&)>& fn) {
  fn(o);
  for (GameObject* c : o.children()) visitTree(*c, fn);
}

// An empty reference is skipped, so a part may be set up with only some of its limbs.
template <class T>
void enable(const Ref<T>& r, bool on) {
  if (T* c = r.get()) c->setEnabled(on);
}

}  // namespace

void skinad::describe(Fields& f) {
  f.add("SkinChoose", SkinChoose);
  f.add("Player1", Player1);
  f.add("layer", layer);
  f.add("invincib", invincib);
  f.add("equil", equil);
  f.add("Corps1", Corps1);
  f.add("Corps2", Corps2);
  f.add("FollowPlayer1", FollowPlayer1);
  f.add("AiPart", AiPart);
  f.add("AIParent", AIParent);
  f.add("corpsCode1", corpsCode1);
  f.add("corpsCode2", corpsCode2);
  f.add("PiedCode1", PiedCode1);
  f.add("PiedCode2", PiedCode2);
  f.add("JambeCode1", JambeCode1);
  f.add("JambeCode2", JambeCode2);
  f.add("Desactive", Desactive);
  f.add("AIAllBody", AIAllBody);
  f.add("BoutAi", BoutAi);
  f.add("hauteur", hauteur);
  f.add("JoueurVIe", JoueurVIe);
  f.add("JoueurVIe2", JoueurVIe2);
  f.add("ImpactPower", ImpactPower);
  f.add("source", source);
  f.add("CoupStickman1", CoupStickman1);
  f.add("CoupStickman2", CoupStickman2);
  f.add("CoupStickman3", CoupStickman3);
  f.add("gManag", gManag);
  f.add("Manager", Manager);
  f.add("Camera", Camera);
  f.add("randomFrappe", randomFrappe);
  f.add("BonusScore", BonusScore);
}

// A missing or disabled steering component both count as not following, which is how a knock-out
// is recognised afterwards.
bool skinad::following() const {
  PlayerDirection* pd = FollowPlayer1.get();
  return pd && pd->enabled();
}

Equilibre* skinad::lastStunned() const { return equil.get(); }

GameManager* skinad::settings() const { return SkinChoose.get(); }

void skinad::onCreate() {
  World& w = world();
  // A source already assigned is kept; the main camera's is only the fallback.
  if (!source)
    if (GameObject* cam = w.find("Main Camera")) source = Ref<AudioSource>(cam->get<AudioSource>());
  Manager = ObjectRef(w.find("GameManager"));
  GameManager* gm = Manager ? Manager->get<GameManager>() : nullptr;
  if (!gm) gm = GameManager::find(w);
  gManag = Ref<GameManager>(gm);
  SkinChoose = gManag;
  // Read before any contact can move the part to the neutral layer, since endPassThrough puts this
  // value back.
  layer = object().layer();
  paint();
  findTorso();
}

// Blue parts take the first settings colour and a human red part the second. Computer parts are
// black whatever the settings say; without settings, a human's part keeps the colour its sprite
// already has.
void skinad::paint() {
  Sprite* sprite = object().get<Sprite>();
  if (!sprite) return;
  GameManager* gm = SkinChoose.get();
  if (!Player1) {
    if (gm) sprite->color = gm->skinColor;
  } else if (AiPart) {
    sprite->color = kComputerColour;
  } else if (gm) {
    sprite->color = gm->skinColor2;
  }
}

void skinad::findTorso() {
  // A computer fighter's own torso: the scene-wide names belong to the
  // players, so a hit on a computer part would otherwise stun a player.
  if (AiPart && (corpsCode1 || corpsCode2)) {
    // One given torso is enough to take this branch; the other then stays empty instead of being
    // looked up by name.
    Corps1 = corpsCode1 ? ObjectRef(corpsCode1->object()) : ObjectRef();
    Corps2 = corpsCode2 ? ObjectRef(corpsCode2->object()) : ObjectRef();
    return;
  }
  World& w = world();
  Corps1 = ObjectRef(w.find(Player1 ? "Corps d" : "Corps"));
  Corps2 = ObjectRef(w.find(Player1 ? "Corps 2 d" : "Corps 2"));
}

void skinad::onShow() {
  // The step may have paused itself before the part was hidden.
  resumeFixedStep();
  if (!computerPart()) return;
  // Remembered on each show because onHide puts the part back at this height, with x and z at
  // zero.
  hauteur = object().localPosition().y;
  if (GameObject* root = AIParent.get())
    visitTree(*root, [](GameObject& o) { o.setLayer(kRedBodyLayer); });
}

void skinad::setLimbsEnabled(bool on) {
  enable(FollowPlayer1, on);
  enable(corpsCode1, on);
  enable(corpsCode2, on);
  enable(PiedCode1, on);
  enable(PiedCode2, on);
  enable(JambeCode1, on);
  enable(JambeCode2, on);
}

void skinad::onHide() {
  if (!computerPart()) return;
  // Computer fighters are reused: the one that comes back is whole.
  Desactive = kNoCountdown;
  // Undoes knockOut, which switched off these same components.
  setLimbsEnabled(true);
  GameObject& part = object();
  part.setLocalPosition({0, hauteur, 0});
  part.setRotation(0.0f);
  // Clears the leftover motion, so a reused fighter does not start with the speed of its last
  // fall.
  if (Rigidbody* rb = part.get<Rigidbody>()) {
    rb->setVelocity({});
    rb->setAngularVelocity(0.0f);
  }
  if (GameObject* bout = BoutAi.get()) {
    bout->setLocalPosition({0, kBoutHeight, 0});
    bout->setRotation(0.0f);
  }
}

void skinad::endPassThrough() {
  if (computerPart()) {
    object().setLayer(layer);
    return;
  }
  GameManager* gm = SkinChoose.get();
  // The second human was moved onto the blue side at set-up.
  object().setLayer(gm && gm->TwoPlayerSurvival ? kBlueBodyLayer : layer);
}

void skinad::onFixedStep() {
  if (invincib >= 0) {
    // The counter passes 0 on its way to the resting -1, so the layer is restored once per run.
    // From 79, the layer comes back after 79 steps and the next step brings the counter to rest.
    --invincib;
    if (invincib == 0) endPassThrough();
  }
  if (Desactive > 0) --Desactive;
  if (Desactive == 0)
    if (GameObject* all = AIAllBody.get()) all->setActive(false);
  // Both counters at rest: the steps would do nothing until a contact or a
  // knock-out sets one again (26 parts in a duel, most of them resting).
  if (invincib < 0 && Desactive < 0) pauseFixedStep();
}

void skinad::knockOut() {
  // The fighter goes limp; it is removed once the countdown ends.
  setLimbsEnabled(false);
  // Counts 100 steps down to 0, where onFixedStep hides the whole fighter. Steering is already off
  // by now, so a later hard hit fails the following() test and can neither restart the countdown
  // nor score again.
  Desactive = kKnockOutSteps;
  resumeFixedStep();
  // A player whose bar is empty scores nothing; otherwise the record grows by one plus the bonus,
  // so a bonus of 0.5 adds 1.5.
  if (barre* bar = JoueurVIe.get())
    if (bar->Hp > 0.0f) bar->TimeRecord += 1.0f + BonusScore;
}

void skinad::playHitSound() {
  const int pick = world().services().random.range(0, 2);
  const Clip clip = pick == 0 ? CoupStickman1 : pick == 1 ? CoupStickman2 : CoupStickman3;
  if (AudioSource* s = source.get()) s->playOneShot(clip, 1.0f);
}

// The struck object's direct parent decides whose bar is drained. The drain applies on each call,
// while the blast depends on the draw that follows.
void skinad::touchPlayer(const Contact& c) {
  GameObject* other = c.otherObject;
  GameObject* parent = other ? other->parent() : nullptr;
  const std::string parentName = parent ? parent->name() : std::string();
  if (parentName == "Perso")
    if (barre* bar = JoueurVIe.get()) bar->Hp -= kDrain;
  if (world().find("Perso 2") && parentName == "Perso 2")
    if (barre* bar = JoueurVIe2.get()) bar->Hp -= kDrain;

  randomFrappe = world().services().random.range(0, 3);
  if (randomFrappe != kBlastDraw) return;
  World& w = world();
  for (Vec2 p : c.points) {
    w.collect(blasts_, true);
    for (explsionActiveKnockBack* blast : blasts_) {
      GameObject& b = blast->object();
      if (b.name() == kBlastName) {
        // Switching off first makes the blast start again even if it is still shown from an
        // earlier touch.
        b.setActive(false);
        b.setActive(true);
        if (GameObject* field = w.find(kBlastField))
          if (auto* radial = field->get<RadialForceField>()) radial->setMagnitude(kBlastStrength);
        b.setPosition(Vec3(p, 0.0f));
      }
      playHitSound();
    }
  }
}

void skinad::onContactBegin(const Contact& c) {
  const int otherLayer = c.otherLayer();
  if (otherLayer == kBlueBodyLayer || otherLayer == kRedBodyLayer) {
    // From rest at -1, four contacts with no step between them give 19, 39, 59 and 79; the fourth
    // reaches the threshold of 70 and moves the part to the neutral layer. Steps in between lower
    // the count, so spread-out contacts may never get there.
    invincib += kContactSteps;
    resumeFixedStep();
    if (invincib >= kPassThreshold) object().setLayer(kNeutralLayer);
  }

  if (c.otherTag() == "arme") {
    const float impact = c.relativeVelocity.length();
    const ObjectRef torsos[2] = {Corps1, Corps2};
    for (int i = 0; i < 2; ++i) {
      GameObject* o = torsos[i].get();
      Equilibre* balance = o ? torsoBalance_[i].of(*o) : nullptr;
      if (!balance) continue;
      // Stun adds up over hits, and both torsos receive it: an impact speed of 12 adds 12 * 3 +
      // 100 = 136 to each.
      balance->stun += impact * kStunPerSpeed + kStunBase;
      equil = Ref<Equilibre>(balance);
    }
    // The impact must exceed ImpactPower: at the default of 10, a hit at exactly 10 stuns without
    // knocking out.
    if (computerPart() && impact > ImpactPower && following()) knockOut();
  }

  GameObject* other = c.otherObject;
  // Tested after the weapon branch, so a fighter knocked out by this same contact no longer drains
  // the player.
  if (otherLayer == kBlueBodyLayer && other && other->name() != kSliceTeleportation &&
      computerPart() && following())
    touchPlayer(c);
}

}  // namespace fm
