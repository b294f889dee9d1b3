#include "weapons/melee/faux.h"

#include <algorithm>
#include <cmath>

#include "fighter/player_direction.h"
#include "match/effacable.h"
#include "platform/fields.h"
#include "platform/maths.h"
#include "weapons/melee/match_end_restore.h"

namespace fm {

namespace {

constexpr int kBlueBodyLayer = 8;
constexpr int kRedBodyLayer = 11;
constexpr int kRimPoints = 48;

bool isBodyPart(const GameObject& o) {
  return o.hasTag("membre") || o.hasTag("tete") || o.hasTag("pointfaible");
}

std::size_t countSprites(const GameObject& o) {
  std::size_t n = o.getAll<Sprite>().size();
  for (const GameObject* c : o.children()) n += countSprites(*c);
  return n;
}

}  // namespace

// ------------------------------------------------------------------- Faux

void Faux::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose});
  f.add("ObjectEnvoi", ObjectEnvoi);
  describeFrame(f, {FrameField::leftJoystick, FrameField::rightJoystick, FrameField::direction,
                    FrameField::Power, FrameField::timeFirsAtt, FrameField::Cooldown,
                    FrameField::rb, FrameField::PlayerOneOrTwo, FrameField::PowerhitReady,
                    FrameField::directionChosen, FrameField::maniment});
  f.add("Bras", Bras);
  describeFrame(f, {FrameField::DirPlayer, FrameField::JoystickOnZero});
  f.add("symboleUlt", symboleUlt);
  f.add("isBlue", isBlue);
  describeAudio(f);
  describeManagers(f);
  f.add("masseCopy", masseCopy);
  f.add("StopContinue", StopContinue);
  f.add("PlayerParent", PlayerParent);
}

void Faux::weaponSetUp() {
  if (GameObject* circle = ObjectEnvoi.get()) {
    circle_ = circle->get<CircleCollider>();
    // The circle waits under the scythe (so it goes with a scythe nobody
    // chose) and is sent out in the world.
    if (circle->parent()) circle->setParent(nullptr, /*keepWorld=*/true);
  }
  if (GameObject* root = PlayerParent.get()) faded_.reserve(countSprites(*root));
  match_end::listen(*this);
}

void Faux::onDestroy() { match_end::drop<Faux>(componentId()); }

void Faux::onHide() { restoreFighter(); }

void Faux::paintCue(Color c) {
  if (Sprite* s = symboleUlt.get()) s->color = c;
}

int Faux::bodyLayer() const {
  if (!PlayerOneOrTwo) return kBlueBodyLayer;
  const GameManager* settings = gManag.get();
  // In two-player survival both humans play on the blue side's layers.
  return settings && settings->TwoPlayerSurvival ? kBlueBodyLayer : kRedBodyLayer;
}

void Faux::fade(GameObject& o) {
  // The weapon the fighter holds (its own parts included) stays as it is.
  if (o.hasTag("arme") || o.get<Effacable>()) return;
  for (const auto& c : o.components()) {
    auto* s = dynamic_cast<Sprite*>(c.get());
    if (!s) continue;
    if (faded_.size() < faded_.capacity())
      faded_.push_back({Ref<Sprite>(s), o.layer(), s->color.a, isBodyPart(o)});
    s->color.a = kGhostAlpha;
    o.setLayer(kGhostLayer);
  }
  for (GameObject* c : o.children()) fade(*c);
}

void Faux::firePower() {
  if (GameObject* circle = ObjectEnvoi.get()) {
    circle->setPosition(object().position().xy());
    circle->setRotation(object().rotation());
    circle->setActive(true);
    if (CircleCollider* c = circle_.get()) c->setRadius(kCircleRadius);
  }
  GameObject* root = PlayerParent.get();
  if (!root) return;
  // A ghost begun again keeps what it saved the first time.
  if (!ghost_) faded_.clear();
  const bool saving = !ghost_;
  const std::size_t saved = faded_.size();
  fade(*root);
  if (!saving) faded_.resize(saved);
  ghost_ = true;
}

void Faux::restoreFighter() {
  if (!ghost_) return;
  ghost_ = false;
  const int body = bodyLayer();
  for (const Faded& f : faded_) {
    Sprite* s = f.sprite.get();
    if (!s) continue;
    // Body parts come back opaque on the fighter's layer; the other
    // pieces (outline, face, block bubble, costume) as they were.
    s->color.a = f.bodyPart ? 1.0f : f.alpha;
    s->object().setLayer(f.bodyPart ? body : f.layer);
  }
  faded_.clear();
}

void Faux::powerStep() {
  if (Cooldown > kShrinkAbove) {
    // Closed at zero: a circle cannot have a radius below that.
    if (CircleCollider* c = circle_.get()) c->setRadius(std::max(c->radius() - kShrink, 0.0f));
    if (GameObject* circle = ObjectEnvoi.get()) circle->setPosition(object().position().xy());
  }
  if (Cooldown == kGhostEndsAt) restoreFighter();
}

// ------------------------------------------------------------- FauxCercle

void FauxCercle::describe(Fields& f) {
  f.add("Cercle", Cercle);
  f.add("Bord", Bord);
}

void FauxCercle::onFixedStep() {
  CircleCollider* c = Cercle.get();
  if (c && c->radius() <= 0.0f) object().setActive(false);
}

void FauxCercle::onFrame() {
  CircleCollider* c = Cercle.get();
  LineRenderer* rim = Bord.get();
  if (!c || !rim) return;
  if (rim->pointCount() != kRimPoints + 1) rim->setPointCount(kRimPoints + 1);
  const float r = std::max(c->radius(), 0.0f);
  for (int i = 0; i <= kRimPoints; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kRimPoints;
    rim->setPoint(i, Vec2(maths::cos(a) * r, maths::sin(a) * r));
  }
}

}  // namespace fm
