// The stick fighter: a ragdoll of capsules joined by hinges, dragged by
// its steering point (the weapon hand), kept upright by its two torso
// parts and walking on two swinging legs. docs/fighter.md explains the
// layout and the tuning.
#include "scenes/fighter_rig.h"

#include <cmath>
#include <string>

#include "fighter/articulation.h"
#include "fighter/bouclier_ability.h"
#include "fighter/destroy_in_time.h"
#include "fighter/distance_correction.h"
#include "fighter/equilibre.h"
#include "fighter/jambe.h"
#include "fighter/pied.h"
#include "fighter/player_direction.h"
#include "fighter/skin_orientation.h"
#include "platform/fields.h"
#include "platform/joystick.h"
#include "platform/maths.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace fm {

namespace {

// Sizes in world units, masses in kg; the blue fighter faces +x, the red
// one is its mirror image.
constexpr Vec2 kFootSize{0.5f, 0.16f};
constexpr float kFootForward = 0.0f;  // the sole under the ankle
constexpr float kLegWidth = 0.26f;
constexpr float kHipY = 1.42f;    // hip pivot above the soles
constexpr float kAnkleY = 0.16f;  // ankle pivot
constexpr float kHipX = 0.1f;     // half the distance between the hips
constexpr Vec2 kBellySize{0.5f, 0.8f};
constexpr float kBellyY = 1.75f;
constexpr Vec2 kChestSize{0.6f, 0.92f};
constexpr float kChestY = 2.5f;
constexpr float kWaistY = 2.1f;
constexpr float kNeckY = 2.95f;
constexpr float kHeadRadius = 0.42f;
constexpr float kHeadY = 3.36f;
constexpr Vec2 kShoulder{0.0f, 2.8f};
constexpr float kArmWidth = 0.2f;
constexpr Vec2 kElbow{0.5f, 2.3f};  // weapon arm, bent forward
constexpr Vec2 kHand{1.05f, 2.6f};
constexpr float kHandRadius = 0.15f;
constexpr Vec2 kElbow2{-0.18f, 2.2f};  // free arm, hanging
constexpr Vec2 kWrist2{0.12f, 1.72f};
constexpr float kHand2Radius = 0.13f;

constexpr float kShieldBase = 1.0f;       // scale the bubble starts from
constexpr float kShieldDiameter = 1.15f;  // at scale 1
constexpr int kShieldFirstLife = 140;
constexpr float kShieldFirstSize = 6.0f;

constexpr float kOutline = 0.07f;  // outline width around each part

// Draw orders: each part's outline sits just behind its own fill, so a
// limb in front of the body stays outlined; the free arm is behind the
// body and the weapon arm in front.
constexpr int kBackOrder = 21;
constexpr int kLegOrder = 23;
constexpr int kBellyOrder = 25;
constexpr int kChestOrder = 27;
constexpr int kHeadOrder = 29;
constexpr int kFaceOrder = 30;
constexpr int kUpperArmOrder = 33;
constexpr int kForearmOrder = 35;
constexpr int kHandOrder = 37;
constexpr int kShieldOrder = 50;
constexpr int kBarOrder = 60;

constexpr Color kOutlineColor{0.06f, 0.06f, 0.08f, 1.0f};

class RigBuilder {
 public:
  RigBuilder(World& w, GameObject& root, const FighterRigOptions& o)
      : w_(w), root_(root), t_(o.tuning), red_(o.red), base_(o.position) {
    side_ = red_ ? -1.0f : 1.0f;
    layer_ = red_ ? 11 : 8;
    color_ = red_ ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1);
  }

  float side() const { return side_; }
  bool red() const { return red_; }
  int layer() const { return layer_; }
  Color color() const { return color_; }

  // A rig point (blue facing) in world space.
  Vec2 at(Vec2 p) const { return base_ + Vec2(p.x * side_, p.y); }

  GameObject& object(const std::string& name, const std::string& tag,
                     GameObject* parent = nullptr) {
    GameObject& o = w_.create(name, parent ? parent : &root_);
    o.setTag(tag);
    o.setLayer(layer_);
    return o;
  }

  Rigidbody& body(GameObject& o, float mass) {
    auto& rb = o.add<Rigidbody>();
    rb.setMass(mass);
    rb.setDrag(t_.drag);
    rb.setAngularDrag(t_.angularDrag);
    o.add<DistanceCorrection>();
    return rb;
  }

  // A limb between two rig points: a box collider and a capsule sprite
  // whose round ends cover the joints.
  GameObject& segment(const std::string& name, const std::string& tag, Vec2 a, Vec2 b, float width,
                      float mass, int order) {
    Vec2 wa = at(a), wb = at(b);
    Vec2 d = wb - wa;
    float len = d.length();
    GameObject& o = object(name, tag);
    o.setPosition((wa + wb) * 0.5f);
    o.setRotation(maths::atan2(d.y, d.x) * kRadToDeg - 90.0f);
    body(o, mass);
    auto& col = o.add<BoxCollider>();
    col.setSize({width, len});
    paint(o, Shape::Capsule, {width, len + width}, order);
    return o;
  }

  GameObject& capsule(const std::string& name, const std::string& tag, Vec2 centre, Vec2 size,
                      float mass, int order) {
    GameObject& o = object(name, tag);
    o.setPosition(at(centre));
    body(o, mass);
    auto& col = o.add<BoxCollider>();
    col.setSize({size.x * 0.95f, size.y - size.x * 0.2f});
    paint(o, Shape::Capsule, size, order);
    return o;
  }

  GameObject& ball(const std::string& name, const std::string& tag, Vec2 centre, float radius,
                   float mass, int order) {
    GameObject& o = object(name, tag);
    o.setPosition(at(centre));
    body(o, mass);
    auto& col = o.add<CircleCollider>();
    col.setRadius(radius);
    paint(o, Shape::Circle, {radius * 2, radius * 2}, order);
    return o;
  }

  // The part's sprite in the side colour, with its outline piece behind.
  void paint(GameObject& o, Shape shape, Vec2 size, int order) {
    auto& s = o.add<Sprite>(shape, size, color_);
    s.sortingOrder = order;
    GameObject& line = w_.create(o.name() + " contour", &o);
    line.setLayer(layer_);
    line.setLocalPosition({0, 0, 0});
    auto& ls =
        line.add<Sprite>(shape, Vec2(size.x + 2 * kOutline, size.y + 2 * kOutline), kOutlineColor);
    ls.sortingOrder = order - 1;
    line.add<Articulation>();
  }

  // A pin from `own` to `connected` at a rig point. Limits are given for
  // the blue fighter and mirrored for the red one.
  HingeJoint& hinge(GameObject& own, GameObject& connected, Vec2 point, bool limited = false,
                    float lo = 0.0f, float hi = 0.0f) {
    auto& h = own.add<HingeJoint>();
    h.setConnectedBody(connected.get<Rigidbody>());
    h.setAnchor(own.toLocal(at(point)));
    if (limited) {
      h.setUseLimits(true);
      if (red_)
        h.setLimits(-hi, -lo);
      else
        h.setLimits(lo, hi);
    }
    return h;
  }

 private:
  World& w_;
  GameObject& root_;
  const FighterTuning& t_;
  bool red_;
  Vec2 base_;
  float side_ = 1.0f;
  int layer_ = 8;
  Color color_;
};

std::string named(bool red, const char* blue, const char* redName) { return red ? redName : blue; }

}  // namespace

FighterRig buildFighter(World& w, const FighterRigOptions& options) {
  const bool red = options.red;
  const FighterTuning& t = options.tuning;
  GameObject& root = w.create(red ? "Perso 2" : "Perso", options.parent);
  root.setPosition(Vec3(options.position, 0.0f));
  root.setLayer(red ? 11 : 8);
  // Hidden while it is put together (outside a scene build the hooks
  // would otherwise run before the links are set).
  const bool wasShown = root.activeSelf();
  root.setActive(false);

  RigBuilder b(w, root, options);

  // The steering point comes first in scene order, so that the legs read
  // this step's direction.
  GameObject& bout =
      b.ball(named(red, "bout", "bout2"), "membre", kHand, kHandRadius, t.handMass, kHandOrder);
  GameObject& holder = w.create(named(red, "Main", "Main d"), &bout);
  holder.setLayer(red ? 12 : 9);
  holder.setLocalPosition({0, 0, 0});

  GameObject& chest = b.capsule(named(red, "Corps", "Corps d"), "membre", {0, kChestY}, kChestSize,
                                t.chestMass, kChestOrder);
  GameObject& belly = b.capsule(named(red, "Corps 2", "Corps 2 d"), "pointfaible", {0, kBellyY},
                                kBellySize, t.bellyMass, kBellyOrder);
  GameObject& head = b.ball(named(red, "Tete", "Tete (3)"), "tete", {0, kHeadY}, kHeadRadius,
                            t.headMass, kHeadOrder);

  // Legs: the back leg first (drawn behind), then the front one.
  GameObject* legs[2];
  GameObject* feet[2];
  const char* legNames[2][2] = {{"Jambe", "Jambe d"}, {"Jambe 2", "Jambe 2 d"}};
  const char* footNames[2][2] = {{"Pied", "Pied d"}, {"Pied 2", "Pied 2 d"}};
  for (int i = 0; i < 2; ++i) {
    const float x = (i == 0 ? -kHipX : kHipX);
    legs[i] = &b.segment(legNames[i][red], "membre", {x, kAnkleY}, {x, kHipY}, kLegWidth, t.legMass,
                         kLegOrder);
    GameObject& foot = b.object(footNames[i][red], "membre");
    foot.setPosition(b.at({x + kFootForward, kFootSize.y * 0.5f}));
    b.body(foot, t.footMass);
    auto& fc = foot.add<BoxCollider>();
    fc.setSize(kFootSize);
    fc.setFriction(t.footFriction);
    b.paint(foot, Shape::Capsule, kFootSize, kLegOrder);
    feet[i] = &foot;
  }

  // Weapon arm (in front) and free arm (behind).
  GameObject& upper = b.segment(named(red, "epaule", "epaule (3)"), "membre", kShoulder, kElbow,
                                kArmWidth, t.armMass, kUpperArmOrder);
  GameObject& fore = b.segment(named(red, "bras", "bras (3)"), "membre", kElbow, kHand,
                               kArmWidth * 0.9f, t.armMass, kForearmOrder);
  GameObject& upper2 = b.segment(named(red, "epaule 2", "epaule 2 (3)"), "membre", kShoulder,
                                 kElbow2, kArmWidth, t.armMass, kBackOrder);
  GameObject& fore2 = b.segment(named(red, "bras 2", "bras 2 (3)"), "membre", kElbow2, kWrist2,
                                kArmWidth * 0.9f, t.armMass, kBackOrder);
  GameObject& hand2 =
      b.ball(named(red, "main 2", "main 2d"), "membre", kWrist2 + Vec2(0.0f, -kHand2Radius * 0.5f),
             kHand2Radius, t.freeHandMass, kBackOrder);

  // Joints. The hips sit on the lower body with the legs as connected
  // bodies: their angle is the body's turn relative to the leg, which is
  // what the gait reads.
  for (int i = 0; i < 2; ++i) {
    const float x = (i == 0 ? -kHipX : kHipX);
    b.hinge(belly, *legs[i], {x, kHipY}, true, -t.hipRange, t.hipRange);
    HingeJoint& ankle = b.hinge(*feet[i], *legs[i], {x, kAnkleY});
    ankle.setUseLimits(true);
    ankle.setLimits(-40.0f, 0.0f);
  }
  b.hinge(belly, chest, {0, kWaistY}, true, -t.waistRange, t.waistRange);
  b.hinge(head, chest, {0, kNeckY}, true, -t.neckRange, t.neckRange);
  b.hinge(upper, chest, kShoulder);
  b.hinge(fore, upper, kElbow);
  b.hinge(bout, fore, kHand);
  b.hinge(upper2, chest, kShoulder, true, -120.0f, 60.0f);
  b.hinge(fore2, upper2, kElbow2, true, 0.0f, 130.0f);
  b.hinge(hand2, fore2, kWrist2, true, -30.0f, 30.0f);

  // Balance.
  chest.add<Equilibre>();
  belly.add<Equilibre>();

  // The block bubble, hidden until a block.
  GameObject& shield = w.create(named(red, "Shield", "Shield d"), &root);
  shield.setLayer(red ? 12 : 9);
  shield.setPosition(b.at({0, kChestY}));
  shield.setLocalScale({kShieldBase, kShieldBase, kShieldBase});
  {
    auto& rb = shield.add<Rigidbody>();
    rb.setBodyType(BodyType::Kinematic);
    auto& col = shield.add<CircleCollider>();
    col.setRadius(kShieldDiameter * 0.5f);
    Color c = b.color();
    auto& rim = shield.add<Sprite>(Shape::Circle, Vec2(kShieldDiameter, kShieldDiameter),
                                   Color(c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, 0.45f));
    rim.sortingOrder = kShieldOrder;
    GameObject& inner = w.create("bulle", &shield);
    inner.setLayer(shield.layer());
    auto& fill = inner.add<Sprite>(
        Shape::Circle, Vec2(kShieldDiameter * 0.9f, kShieldDiameter * 0.9f),
        Color(0.4f + 0.6f * c.r, 0.4f + 0.6f * c.g * 0.5f, 0.4f + 0.6f * c.b, 0.28f));
    fill.sortingOrder = kShieldOrder + 1;
    auto& bubble = shield.add<BouclierAbility>();
    bubble.sizeBase = kShieldBase;
    bubble.sizeMax = kShieldFirstSize;
    bubble.growFactor = t.shieldGrow;
    auto& life = shield.add<DestroyInTime>();
    life.timeToDesactive = kShieldFirstLife;
  }
  shield.setActive(false);

  // The charge bar, above the head; it rides on the chest.
  GameObject& bar = w.create(named(red, "Barre", "Barre d"), &chest);
  bar.setLayer(chest.layer());
  bar.setLocalPosition({0, 1.55f, 0});
  bar.setLocalScale({0, 0, 0});
  auto& barSprite = bar.add<Sprite>(Shape::Rect, Vec2(1, 1), Color(0, 0, 0, 0));
  barSprite.sortingOrder = kBarOrder + 1;
  {
    // Its frame keeps a full charge's length while the bar grows in it.
    GameObject& gauge = w.create(named(red, "Jauge", "Jauge d"), &chest);
    gauge.setLayer(chest.layer());
    gauge.setLocalPosition({0, 1.55f, 0.01f});
    auto& look = gauge.add<ChargeGauge>();
    look.bar = Ref<Sprite>(&barSprite);
    auto& glow = gauge.add<Sprite>(Shape::Capsule, Vec2(3.5f, 0.7f), Color(1, 0.85f, 0.3f, 0));
    glow.sortingOrder = kBarOrder - 1;
    auto& track =
        gauge.add<Sprite>(Shape::Rect, Vec2(3.12f, 0.39f), Color(0.05f, 0.05f, 0.1f, 0.7f));
    track.sortingOrder = kBarOrder;
    look.glow = Ref<Sprite>(&glow);
    look.track = Ref<Sprite>(&track);
    look.follow();
  }

  // Steering.
  auto& pd = bout.add<PlayerDirection>();
  pd.speed = t.speed;
  pd.rb = Ref<Rigidbody>(bout.get<Rigidbody>());
  if (GameObject* j = options.leftJoystick.get())
    pd.leftJoystick = Ref<Joystick>(j->get<Joystick>());
  if (GameObject* j = options.rightJoystick.get())
    pd.rightJoystick = Ref<Joystick>(j->get<Joystick>());
  pd.PlayerOneOrTwo = red;
  pd.IsHuman = true;
  pd.RelativeCorpsPoint = Ref<Rigidbody>(chest.get<Rigidbody>());
  pd.Shield = ObjectRef(shield);
  pd.AbilityBarre = Ref<Sprite>(&barSprite);
  pd.PowerJump = Clip::Jump;
  pd.PowerBlock = Clip::Block;
  pd.Charge = 0;

  // Gait and feet.
  for (int i = 0; i < 2; ++i) {
    auto& leg = legs[i]->add<Jambe>();
    leg.jambe2 = ObjectRef(legs[1 - i]);
    leg.DirectionBras = ObjectRef(bout);
    leg.pied = ObjectRef(feet[i]);
    leg.revSpeed = t.legSwing;
    leg.state = i == 0 ? 1 : 2;
    leg.droitier = true;
    auto& foot = feet[i]->add<Pied>();
    foot.puissanceJump = t.jumpPower;
    foot.DirectionJoueur = Ref<PlayerDirection>(&pd);
  }

  // The face: an eye that turns with the steering.
  GameObject& face = w.create(named(red, "Visage", "Visage d"), &head);
  face.setLayer(head.layer());
  {
    auto& eye = face.add<Sprite>(Shape::Circle, Vec2(0.15f, 0.21f), kOutlineColor);
    // Blue draws the eye looking left, red looking right; both start
    // mirrored, so each fighter first looks at the other.
    eye.pivot = {red ? 0.2f : -0.2f, 0.07f};
    eye.sortingOrder = kFaceOrder;
    auto& facing = face.add<SkinOrientation>();
    facing.dir = Ref<PlayerDirection>(&pd);
    facing.orientation = red ? 1.0f : -1.0f;
  }

  root.setActive(wasShown);

  FighterRig rig;
  rig.root = ObjectRef(root);
  rig.steering = ObjectRef(bout);
  rig.body = ObjectRef(chest);
  rig.head = ObjectRef(head);
  rig.shield = ObjectRef(shield);
  rig.lowerBody = ObjectRef(belly);
  rig.hand = ObjectRef(holder);
  rig.freeHand = ObjectRef(hand2);
  rig.freeForearm = ObjectRef(fore2);
  for (int i = 0; i < 2; ++i) {
    rig.legs[i] = ObjectRef(legs[i]);
    rig.feet[i] = ObjectRef(feet[i]);
  }
  rig.chargeBar = ObjectRef(bar);
  return rig;
}

void configureFightLayers(PhysicsWorld& physics) {
  constexpr int kBlueBody = 8, kBlueWeapon = 9, kGround = 10, kRedBody = 11, kRedWeapon = 12;
  constexpr int kBlueSpecial = 18, kRedSpecial = 19, kNeutral = 20;
  (void)kGround;
  // A side never touches itself: body, weapons and special state.
  const int blue[] = {kBlueBody, kBlueWeapon, kBlueSpecial};
  const int redSide[] = {kRedBody, kRedWeapon, kRedSpecial};
  for (int a : blue)
    for (int c : blue) physics.setLayersCollide(a, c, false);
  for (int a : redSide)
    for (int c : redSide) physics.setLayersCollide(a, c, false);
  // A weapon in its special state goes through the other side's weapons.
  physics.setLayersCollide(kBlueSpecial, kRedWeapon, false);
  physics.setLayersCollide(kBlueSpecial, kRedSpecial, false);
  physics.setLayersCollide(kRedSpecial, kBlueWeapon, false);
  // The neutral layer meets the ground and scenery only.
  for (int l : {kBlueBody, kBlueWeapon, kBlueSpecial, kRedBody, kRedWeapon, kRedSpecial, kNeutral})
    physics.setLayersCollide(kNeutral, l, false);
}

void ChargeGauge::describe(Fields& f) {
  f.add("bar", bar);
  f.add("track", track);
  f.add("glow", glow);
  f.add("fullLength", fullLength);
  f.add("fill", fill);
}

void ChargeGauge::follow() {
  const Sprite* b = bar.get();
  fill = b && fullLength > 0.0f ? b->object().localScale().x / fullLength : 0.0f;
  const bool charging = fill > 0.0f;
  if (Sprite* t = track.get()) t->setDrawn(charging);
  if (Sprite* g = glow.get()) {
    const bool ready = fill >= 1.0f;
    g->setDrawn(ready);
    // A pulse by frames: drawing only, it never touches play.
    if (ready)
      g->color.a = 0.55f + 0.3f * maths::sin(static_cast<float>(world().time().frameCount) * 0.4f);
  }
}

}  // namespace fm
