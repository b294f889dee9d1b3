/*
 * Moves a whole fighter to where a projectile has flown. The projectile counts its steps since it
 * was shown, switches the owner's colliders off, gathers the bodies at a checked landing point,
 * then makes the owner solid, sets its velocity and hides itself. The carry functions hold the
 * landing rules and remember what was switched off, so that only that is switched back on.
 */
#include "weapons/ranged/teleport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fighter/destroy_in_time.h"
#include "match/endgame.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "settings/game_manager.h"

namespace fm {

namespace carry {

namespace {

constexpr int kSceneryLayer = 10;
constexpr float kProbeStep = 0.2f;
constexpr float kEdgeMargin = 2.0f;

// A solid (not trigger) scenery collider holds the point.
bool solidAt(World& w, Vec2 p) {
  for (Collider* c : w.physics().overlapPointAll(p, 1u << kSceneryLayer))
    if (!c->isTrigger()) return true;
  return false;
}

}  // namespace

ArenaBox arenaBox(World& w) {
  ArenaBox box;
  for (endgame* zone : w.all<endgame>()) {
    const GameObject& o = zone->object();
    const BoxCollider* c = o.get<BoxCollider>();
    if (!c) continue;
    const Vec3 s = o.lossyScale();
    // The absolute scale keeps a mirrored zone's extent positive: size 4 at scale -3 gives a half
    // width of 6.
    const Vec2 half{c->size().x * std::fabs(s.x) * 0.5f, c->size().y * std::fabs(s.y) * 0.5f};
    const Vec2 centre = o.toWorld(c->offset());
    const Vec2 lo = centre - half, hi = centre + half;
    // The first zone sets the box outright; merging it with the default corners would stretch the
    // result towards them.
    if (!box.found) {
      box = {true, lo, hi};
      continue;
    }
    box.min = {std::min(box.min.x, lo.x), std::min(box.min.y, lo.y)};
    box.max = {std::max(box.max.x, hi.x), std::max(box.max.y, hi.y)};
  }
  return box;
}

Vec2 safeLanding(World& w, Vec2 wanted, const ArenaBox& box) {
  Vec2 p = wanted;
  // A NaN or infinite target would pass through the clamps and reach the bodies, so it falls back
  // to the origin.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) p = {};
  if (box.found) {
    // A little inside the outer edge, so the whole fighter lands in the
    // zone it is sent to.
    const Vec2 half = (box.max - box.min) * 0.5f;
    // Capping the margin at half the box keeps the lower bound from passing the upper one, which
    // std::clamp requires. A box 3 wide gets a margin of 1.5, and the point lands at its centre.
    const float mx = std::min(kEdgeMargin, half.x), my = std::min(kEdgeMargin, half.y);
    p.x = std::clamp(p.x, box.min.x + mx, box.max.x - mx);
    p.y = std::clamp(p.y, box.min.y + my, box.max.y - my);
  }
  // Out of the scenery first, then clear of the floor below.
  float lifted = 0.0f;
  // Gives up after about 8 units, so the point can still be inside very thick scenery.
  while (lifted < kMaxLift && solidAt(w, p)) {
    p.y += kProbeStep;
    lifted += kProbeStep;
  }
  for (float down = kProbeStep; down <= kGroundClearance; down += kProbeStep)
    if (solidAt(w, {p.x, p.y - down})) {
      // Only the nearest floor counts. A first hit at 0.6 means the surface is 0.4 to 0.6 below;
      // lifting by 2.2 - 0.6 + 0.2 = 1.8 leaves 2.2 to 2.4 of clearance.
      p.y += kGroundClearance - down + kProbeStep;
      break;
    }
  return p;
}

void Intangible::saveConstraints(Rigidbody& body) {
  // A body beyond the 64th is not recorded, so restoreConstraints will not touch it. Save each
  // body once, before changing it: a second save would record the changed constraints.
  if (bodyCount_ >= kCapacity) return;
  bodies_[static_cast<std::size_t>(bodyCount_++)] = {Ref<Rigidbody>(&body), body.constraints()};
}

int Intangible::makeSolid() {
  int n = 0;
  for (int i = 0; i < colliderCount_; ++i) {
    Ref<Collider>& ref = colliders_[static_cast<std::size_t>(i)];
    // A collider destroyed during the carry gives null and is skipped. The list is emptied as it
    // goes, so a second call does nothing and returns 0.
    if (Collider* c = ref.get()) {
      c->setEnabled(true);
      ++n;
    }
    ref = nullptr;
  }
  colliderCount_ = 0;
  return n;
}

void Intangible::restoreConstraints(bool freeze) {
  for (int i = 0; i < bodyCount_; ++i) {
    SavedBody& saved = bodies_[static_cast<std::size_t>(i)];
    if (Rigidbody* b = saved.body.get())
      b->setConstraints(freeze ? constraint::kFreezeAll : saved.constraints);
    saved = {};
  }
  bodyCount_ = 0;
}

void placeBody(Rigidbody& body, Vec2 at) {
  body.object().setPosition(at);
  // A move asked earlier in this step (the steering's) would take the
  // body back where it came from.
  body.movePosition(at);
}

bool matchEnded(World& w) {
  GameManager* gm = GameManager::instance.get();
  if (!gm) gm = GameManager::find(w);
  // With no manager to be found, the match counts as still running.
  return gm && gm->IsEnd;
}

}  // namespace carry

namespace {

// Looks at the component's own object only, not at its parents.
bool hasLifetime(const Component& c) { return c.object().get<DestroyInTime>() != nullptr; }

}  // namespace

// ------------------------------------------------------ the projectiles

void TeleportProjectile::describe(Fields& f) {
  f.add("Corps", Corps);
  f.add("PointToChange", PointToChange);
  f.add("DistanceToTeleport", DistanceToTeleport);
  f.add("xVeloce", xVeloce);
  f.add("yVeloce", yVeloce);
  f.add("time", time);
}

void TeleportProjectile::onShow() {
  time = 0;
  // The zones are looked up on the first showing and kept, so later throws skip the search.
  if (!arenaKnown_) {
    arena_ = carry::arenaBox(world());
    arenaKnown_ = true;
  }
}

void TeleportProjectile::onHide() {
  time = 0;
  ghost_.makeSolid();
}

void TeleportProjectile::onFixedStep() {
  countUp(time);
  const Timing t = timing();
  GameObject* root = PointToChange.get();
  // Exact comparisons make this and the move happen once per flight; time must rise by one each
  // step for them to be met.
  if (root && time == t.intangibleAt)
    ghost_.makeIntangible(*root, [this](const Collider& c) { return spareCollider(c); });
  if (root && time == t.moveAt) {
    const Vec2 here = object().position().xy();
    // Without a Corps the distance is zero, and the landing is aimed at the projectile itself.
    const Vec2 from = Corps ? Corps->position().xy() : here;
    DistanceToTeleport = Vec3(here - from, 0.0f);
    // With Corps at x = 0 and the projectile at x = 6, a fraction of 0.5 aims for x = 9 and 0.1
    // for x = 6.6. The point is fixed before the loop, since the bodies moved there may include
    // Corps.
    const Vec2 at = carry::safeLanding(world(), here + DistanceToTeleport.xy() * t.beyond, arena_);
    carry::forEachUnder<Rigidbody>(*root, [&](Rigidbody& b) {
      if (!spareBody(b)) carry::placeBody(b, at);
    });
  }
  if (time >= t.solidFrom) {
    ghost_.makeSolid();
    const Vec2 v{xVeloce / 1.1f, yVeloce / 1.1f};
    if (root)
      carry::forEachUnder<Rigidbody>(*root, [&](Rigidbody& b) {
        // Hidden bodies were moved with the rest but get no velocity.
        if (!spareBody(b) && b.object().activeInHierarchy()) b.setVelocity(v);
      });
    // Comes last, as hiding resets the step count for the next throw.
    object().setActive(false);
  }
}

bool teleport::spareCollider(const Collider& c) const { return hasLifetime(c); }

bool teleport::spareBody(const Rigidbody& b) const { return hasLifetime(b); }

// Spares by name alone. Since this class spares no bodies, a part that stays solid is still
// carried along.
bool teleportKnife::spareCollider(const Collider& c) const {
  return c.object().name() == kStaysSolid;
}

}  // namespace fm
