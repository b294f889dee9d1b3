// Moving whole fighters: the teleport projectiles that gather their
// owner where they have flown (the wand's spell, `teleport`, and the
// thrown knife, `teleportKnife`), the marker of loose objects that
// portals carry by themselves (`teleportable`), and the carry rules they
// share with the portals: a carried fighter passes through everything
// for a moment, lands inside the arena clear of the scenery, and always
// comes back solid with its own settings.
#pragma once

#include <array>

#include "fighter/teleportable.h"
#include "platform/core.h"
#include "platform/physics.h"

namespace fm {

class Fields;


namespace carry {

// Visits every component of type T on `root` and its descendants, in
// hierarchy order, hidden objects included. Allocates nothing.
template <class T, class Fn>
void forEachUnder(GameObject& root, Fn&& fn) {
  for (const auto& c : root.components())
    if (auto* t = dynamic_cast<T*>(c.get())) fn(*t);
  for (GameObject* ch : root.children()) forEachUnder<T>(*ch, fn);
}

// How far a carried fighter's gathering point is kept above solid
// scenery, so its limbs do not re-form inside the floor.
constexpr float kGroundClearance = 2.2f;
// The longest lift out of scenery tried before giving up.
constexpr float kMaxLift = 8.0f;

// Where a carried fighter may arrive when it is sent to `wanted`: inside
// the box of the arena's fall-out zones (when the scene has any; a point
// beyond them would drop the fighter out of the world without ending the
// match), then lifted out of solid scenery (layer 10) to the clearance.
// Looks the zones up the first time it runs in a world; pass the result
// of arenaBox() to skip that.
struct ArenaBox {
  bool found = false;
  Vec2 min;
  Vec2 max;
};
ArenaBox arenaBox(World& w);
Vec2 safeLanding(World& w, Vec2 wanted, const ArenaBox& box);

// The colliders a carry switched off and the constraints it changed,
// kept so that exactly those come back: colliders that something else
// had switched off stay off, and every body gets its own constraints
// back. Fixed capacity: the fixed step allocates nothing.
class Intangible {
 public:
  static constexpr int kCapacity = 64;

  // Switches off every enabled collider shown under `root` for which
  // `spare(collider)` is false. Colliders already off are left alone (a
  // second carry during the first records nothing twice). Returns how
  // many were switched off.
  template <class Spare>
  int makeIntangible(GameObject& root, Spare spare) {
    int n = 0;
    forEachUnder<Collider>(root, [&](Collider& c) {
      if (colliderCount_ >= kCapacity || !c.enabled() || !c.object().activeInHierarchy()) return;
      if (spare(c)) return;
      c.setEnabled(false);
      colliders_[static_cast<std::size_t>(colliderCount_++)] = Ref<Collider>(&c);
      ++n;
    });
    return n;
  }
  // Remembers a body's constraints before the carry changes them.
  void saveConstraints(Rigidbody& body);
  // Switches back on the colliders switched off; returns how many.
  int makeSolid();
  // Gives every saved body its constraints back, or freezes it entirely
  // when `freeze` (the match has ended).
  void restoreConstraints(bool freeze);

  bool intangible() const { return colliderCount_ > 0; }
  bool holdsConstraints() const { return bodyCount_ > 0; }

 private:
  std::array<Ref<Collider>, kCapacity> colliders_{};
  int colliderCount_ = 0;
  struct SavedBody {
    Ref<Rigidbody> body;
    int constraints = 0;
  };
  std::array<SavedBody, kCapacity> bodies_{};
  int bodyCount_ = 0;
};

// Puts a body at a world point at once, cancelling any move asked for it
// earlier in the step. Its children follow.
void placeBody(Rigidbody& body, Vec2 at);

// The match is over (the settings' end flag).
bool matchEnded(World& w);

}  // namespace carry

// What the two teleport projectiles share: the owner's fighter, the
// carry and its steps; each names its own timings and spared parts.
class TeleportProjectile : public Component {
 public:
  ObjectRef Corps;          // the owner's reference body part
  ObjectRef PointToChange;  // the owner's fighter root (keep the projectile outside it)
  Vec3 DistanceToTeleport;  // projectile − Corps when the owner is moved
  float xVeloce = 0.0f;     // velocity given afterwards, divided by 1.1
  float yVeloce = 0.0f;
  int time = 0;  // steps since shown

  void describe(Fields& f) override;
  void onShow() override;
  // Hidden early, it gives the owner back its solid body at once.
  void onHide() override;
  void onFixedStep() override;

 protected:
  struct Timing {
    int intangibleAt;  // the owner's colliders go off on this step
    int moveAt;        // the owner is gathered on this step
    int solidFrom;     // back on, the velocity set and the projectile hidden
    float beyond;      // the owner lands this fraction of (projectile − Corps) past it
  };
  virtual Timing timing() const = 0;
  virtual bool spareCollider(const Collider& c) const = 0;
  virtual bool spareBody(const Rigidbody& b) const = 0;

 private:
  carry::Intangible ghost_;
  carry::ArenaBox arena_;
  bool arenaKnown_ = false;
};

// Thrown by the wand's teleport spell: 34 steps after it is shown it
// gathers every body of its owner's fighter just beyond where it has
// flown; the fighter passes through everything for those two steps and
// takes the projectile's set velocity. Parts with a lifetime of their own
// (the block bubble, sparks) stay out of it.
class teleport : public TeleportProjectile {
  FM_COMPONENT(teleport)
 public:
  static constexpr int kIntangibleAt = 33;
  static constexpr int kMoveAt = 34;
  static constexpr int kSolidFrom = 35;

 protected:
  Timing timing() const override { return {kIntangibleAt, kMoveAt, kSolidFrom, 0.1f}; }
  bool spareCollider(const Collider& c) const override;
  bool spareBody(const Rigidbody& b) const override;
};

// The knife thrown by the knife's power: its owner is intangible from
// the first step, is gathered halfway beyond the knife on the 8th and
// comes back solid on the 15th. Parts named "Slice Teleportation" stay
// solid throughout.
class teleportKnife : public TeleportProjectile {
  FM_COMPONENT(teleportKnife)
 public:
  static constexpr int kIntangibleAt = 1;
  static constexpr int kMoveAt = 8;
  static constexpr int kSolidFrom = 15;
  static constexpr const char* kStaysSolid = "Slice Teleportation";

 protected:
  Timing timing() const override { return {kIntangibleAt, kMoveAt, kSolidFrom, 0.5f}; }
  bool spareCollider(const Collider& c) const override;
  bool spareBody(const Rigidbody&) const override { return false; }
};

}  // namespace fm
