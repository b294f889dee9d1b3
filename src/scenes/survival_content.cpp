#include "scenes/survival_content.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "arena/scenery.h"
#include "combat/collision_weapon.h"
#include "fighter/camerafollow.h"
#include "fighter/destroy_in_time.h"
#include "fighter/equilibre.h"
#include "fighter/jambe.h"
#include "fighter/pied.h"
#include "fighter/player_direction.h"
#include "match/barre.h"
#include "match/survival.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "skins/knockback_blast.h"
#include "skins/skinad.h"

namespace fm {

namespace {

constexpr int kScenery = 10;
constexpr int kComputerLayer = 11;
constexpr int kBlueWeapons = 9;
constexpr int kNeutral = 20;

// The track's colours, on the survival arena's grey sky.
constexpr Color kStone = Color::rgb255(96, 96, 100);
constexpr Color kStoneRim = Color::rgb255(160, 160, 166);
constexpr Color kPadColour{0.95f, 0.45f, 0.15f, 1};
constexpr Color kPadRim{0.98f, 0.7f, 0.5f, 1};
constexpr Color kPlatformColour = Color::rgb255(120, 110, 100);

// Track geometry: every ground element starts at its own origin and is
// 17.66 long; the flat section's top is at the origin (y 1.5 on the
// track), the low ground 1.5 below it (y 0, the starting floor's top).
constexpr float kLength = SurvivorMapGeneration::kElementLength;
constexpr float kRise = 1.5f;
constexpr int kSteps = 6;
constexpr float kFooting = 4.0f;  // how far the pieces reach below the low ground
constexpr float kRunOut = 44.0f;  // low ground after the fall: covers the widest gap
constexpr float kPlatformWidth = 10.0f;
constexpr float kPlatformThick = 0.8f;
constexpr Vec2 kPadSize{0.4f, 3.0f};  // before its quarter turn: 3 wide, 0.4 high
constexpr float kRim = 0.3f;

// A static box of the track, top edge at `top`, from x0 to x1.
GameObject& slab(World& w, GameObject& parent, const std::string& name, float x0, float x1,
                 float top, float bottom, Color colour, const char* tag = "sol") {
  GameObject& o = w.create(name, &parent);
  o.setLayer(kScenery);
  o.setTag(tag);
  const Vec2 size{x1 - x0, top - bottom};
  o.setLocalPosition({(x0 + x1) * 0.5f, (top + bottom) * 0.5f, 0});
  o.add<BoxCollider>().setSize(size);
  o.add<Sprite>(Shape::Rect, size, colour);
  Sprite& rim = o.add<Sprite>(Shape::Rect, Vec2{size.x, std::min(kRim, size.y * 0.4f)}, kStoneRim);
  rim.pivot = {0, size.y * 0.5f - rim.size.y * 0.5f};
  rim.sortingOrder = 1;
  return o;
}

// Pooled templates start hidden, so that their copies wait in the pool
// without running; track pieces are laid out shown.
GameObject& hiddenTemplate(World& w, const char* name) {
  GameObject& t = w.createTemplate(name);
  t.setActive(false);
  return t;
}

// Stairs of six steps from the low ground up to the flat section's
// height (or down from it).
GameObject& stairs(World& w, const char* name, bool up) {
  GameObject& t = w.createTemplate(name);
  const float bottom = -kRise - kFooting;
  const float width = kLength / kSteps;
  for (int i = 0; i < kSteps; ++i) {
    const float top = up ? -kRise + kRise * static_cast<float>(i + 1) / kSteps
                         : -kRise * static_cast<float>(i + 1) / kSteps;
    slab(w, t, "Marche", width * static_cast<float>(i), width * static_cast<float>(i + 1), top,
         bottom, kStone);
  }
  if (!up) slab(w, t, "Plaine", kLength, kLength + kRunOut, -kRise, bottom, kStone);
  return t;
}

Sprite& paint(GameObject& o, Shape shape, Vec2 size, Color c, int order) {
  Sprite& s = o.add<Sprite>(shape, size, c);
  s.sortingOrder = order;
  return s;
}

GameObject& part(World& w, GameObject& root, const char* name, const char* tag, Vec2 at,
                 float mass) {
  GameObject& o = w.create(name, &root);
  o.setLayer(kComputerLayer);
  o.setTag(tag);
  o.setLocalPosition({at, 0});
  auto& rb = o.add<Rigidbody>();
  rb.setMass(mass);
  rb.setDrag(0.2f);
  rb.setAngularDrag(0.5f);
  return o;
}

HingeJoint& pin(GameObject& own, GameObject& connected, Vec2 localPoint, bool limited = false,
                float lo = 0, float hi = 0) {
  auto& h = own.add<HingeJoint>();
  h.setConnectedBody(connected.get<Rigidbody>());
  h.setAnchor(localPoint - own.localPosition().xy());
  if (limited) {
    h.setUseLimits(true);
    h.setLimits(lo, hi);
  }
  return h;
}

// The layout of the simple computer fighter, on its root's vertical axis
// (reuse puts every part back at x = 0). Heights above the soles.
namespace ia {
constexpr Vec2 kFoot{0.45f, 0.14f};
constexpr float kAnkle = 0.14f;
constexpr float kHip = 1.3f;
constexpr float kLegWidth = 0.22f;
constexpr Vec2 kBelly{0.45f, 0.7f};
constexpr float kBellyY = 1.6f;
constexpr float kWaist = 1.95f;
constexpr Vec2 kChest{0.55f, 0.85f};
constexpr float kChestY = 2.3f;
constexpr float kShoulder = 2.6f;
constexpr float kHeadRadius = 0.38f;
constexpr float kHeadY = 3.1f;
constexpr float kArmWidth = 0.18f;
constexpr float kHand = 1.5f;  // where reuse puts the steering point back
constexpr float kHandRadius = 0.13f;
constexpr float kJumpPower = 3.0f;
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kDead{0.9f, 0.15f, 0.1f, 1};
}  // namespace ia

}  // namespace

TrackTemplates buildTrackTemplates(World& w) {
  TrackTemplates t;
  t.rising = ObjectRef(stairs(w, "Escalier Montant", true));
  t.falling = ObjectRef(stairs(w, "Escalier Descendant", false));
  {
    GameObject& flat = w.createTemplate("Palier");
    slab(w, flat, "Palier", 0, kLength, 0, -kRise - kFooting, kStone);
    t.flat = ObjectRef(flat);
  }
  {
    // Laid out upright: the generator's quarter turn lays it flat on the
    // surface at its origin (its local x becomes world up).
    GameObject& pad = w.createTemplate("Propulseur");
    GameObject& top = w.create("Rebond", &pad);
    top.setLayer(kScenery);
    top.setTag("rebond");
    top.setLocalPosition({kPadSize.x * 0.5f, 0, -0.1f});
    auto& c = top.add<BoxCollider>();
    c.setSize(kPadSize);
    c.setBounciness(0.4f);
    paint(top, Shape::Rect, kPadSize, kPadColour, 2);
    Sprite& rim = paint(top, Shape::Rect, {kPadSize.x * 0.35f, kPadSize.y}, kPadRim, 3);
    rim.pivot = {kPadSize.x * 0.325f, 0};
    // A pad the generator drops into a step settles on top of it: a sensor
    // a little inside the pad sees the ground while the pad is buried.
    // Held in place and heavy, so that only its settling moves it.
    pad.setLayer(kScenery);
    auto& body = pad.add<Rigidbody>();
    body.setMass(1000.0f);
    body.setGravityScale(0.0f);
    body.setConstraints(constraint::kFreezeAll);
    auto& sensor = pad.add<BoxCollider>();
    sensor.setSize({kPadSize.x - 0.15f, kPadSize.y - 0.3f});
    sensor.setOffset({kPadSize.x * 0.5f, 0});
    sensor.setTrigger(true);
    pad.add<PropulseurPosition>();
    t.pad = ObjectRef(pad);
  }
  {
    GameObject& p = w.createTemplate("Plateforme");
    slab(w, p, "Plateforme", -kPlatformWidth * 0.5f, kPlatformWidth * 0.5f, 0, -kPlatformThick,
         kPlatformColour);
    t.platform = ObjectRef(p);
  }
  {
    GameObject& end = w.createTemplate("Butée fin");
    slab(w, end, "Butée fin", 0, 2, 35, -kRise - kFooting, kStone, "mur");
    t.endWall = ObjectRef(end);
  }
  return t;
}

ComputerFighter buildComputerFighter(World& w, const ComputerFighterOptions& o, GameObject* parent,
                                     bool asTemplate) {
  using namespace ia;
  ComputerFighter f;
  GameObject& root = asTemplate && !parent ? w.createTemplate("IA") : w.create("IA", parent);
  root.setLayer(kComputerLayer);
  // Pooled copies wait hidden; their components start on first use.
  root.setActive(false);
  f.root = ObjectRef(root);

  GameObject* feet[2];
  GameObject* legs[2];
  const char* footNames[2] = {"Pied IA", "Pied 2 IA"};
  const char* legNames[2] = {"Jambe IA", "Jambe 2 IA"};
  for (int i = 0; i < 2; ++i) {
    GameObject& foot = part(w, root, footNames[i], "membre", {0, kFoot.y * 0.5f}, 0.8f);
    foot.add<BoxCollider>().setSize(kFoot);
    foot.get<BoxCollider>()->setFriction(0.8f);
    paint(foot, Shape::Capsule, kFoot, kBlack, 22);
    feet[i] = &foot;
    const float len = kHip - kAnkle;
    GameObject& leg = part(w, root, legNames[i], "membre", {0, (kHip + kAnkle) * 0.5f}, 1.2f);
    leg.add<BoxCollider>().setSize({kLegWidth, len});
    paint(leg, Shape::Capsule, {kLegWidth, len + kLegWidth}, kBlack, 23);
    legs[i] = &leg;
  }
  GameObject& belly = part(w, root, "Corps 2 IA", "pointfaible", {0, kBellyY}, 3.0f);
  belly.add<BoxCollider>().setSize({kBelly.x * 0.95f, kBelly.y - kBelly.x * 0.2f});
  paint(belly, Shape::Capsule, kBelly, kBlack, 25);
  GameObject& chest = part(w, root, "Corps IA", "membre", {0, kChestY}, 4.0f);
  chest.add<BoxCollider>().setSize({kChest.x * 0.95f, kChest.y - kChest.x * 0.2f});
  paint(chest, Shape::Capsule, kChest, kBlack, 27);

  GameObject& head = part(w, root, "Tete IA", "tete", {0, kHeadY}, 1.5f);
  head.add<CircleCollider>().setRadius(kHeadRadius);
  paint(head, Shape::Circle, {kHeadRadius * 2, kHeadRadius * 2}, kBlack, 29);
  // The eyes look along the head's own x, which the life component turns
  // toward the way the fighter goes.
  GameObject& eyes = w.create("Yeux", &head);
  eyes.setLayer(kComputerLayer);
  for (float dy : {0.1f, -0.1f}) {
    Sprite& e = paint(eyes, Shape::Circle, {0.13f, 0.13f}, kWhite, 30);
    e.pivot = {0.2f, dy};
  }
  GameObject& dead = w.create("Yeux morts", &head);
  dead.setLayer(kComputerLayer);
  for (float dy : {0.1f, -0.1f}) {
    for (float turn : {45.0f, -45.0f}) {
      Sprite& x = paint(dead, Shape::Polygon, {}, kDead, 30);
      const Vec2 c{0.2f, dy};
      for (Vec2 corner :
           {Vec2{0.08f, 0.015f}, Vec2{-0.08f, 0.015f}, Vec2{-0.08f, -0.015f}, Vec2{0.08f, -0.015f}})
        x.points.push_back(c + corner.rotated(turn));
    }
  }
  dead.setActive(false);

  const float armLen = kShoulder - kHand;
  GameObject& arm = part(w, root, "Bras IA", "membre", {0, (kShoulder + kHand) * 0.5f}, 0.5f);
  arm.add<BoxCollider>().setSize({kArmWidth, armLen});
  paint(arm, Shape::Capsule, {kArmWidth, armLen + kArmWidth}, kBlack, 33);
  GameObject& bout = part(w, root, "bout IA", "membre", {0, kHand}, 1.0f);
  bout.add<CircleCollider>().setRadius(kHandRadius);
  paint(bout, Shape::Circle, {kHandRadius * 2, kHandRadius * 2}, kBlack, 37);

  // Joints.
  for (int i = 0; i < 2; ++i) {
    HingeJoint& ankle = pin(*feet[i], *legs[i], {0, kAnkle});
    ankle.setUseLimits(true);
    ankle.setLimits(-40, 0);
    pin(belly, *legs[i], {0, kHip}, true, -50, 50);
  }
  pin(belly, chest, {0, kWaist}, true, -15, 15);
  pin(head, chest, {0, kHeadY});  // at the head's centre: turning it pulls nothing
  pin(arm, chest, {0, kShoulder});
  pin(bout, arm, {0, kHand});

  auto& e1 = chest.add<Equilibre>();
  auto& e2 = belly.add<Equilibre>();

  auto& pd = bout.add<PlayerDirection>();
  pd.speed = o.speed;
  pd.rb = Ref<Rigidbody>(bout.get<Rigidbody>());
  pd.PlayerOneOrTwo = true;
  pd.AiMaster = true;
  pd.IsHuman = false;
  pd.RelativeCorpsPoint = Ref<Rigidbody>(chest.get<Rigidbody>());
  pd.Charge = -1;  // aims afresh every step

  Jambe* jambes[2];
  Pied* pieds[2];
  for (int i = 0; i < 2; ++i) {
    auto& leg = legs[i]->add<Jambe>();
    leg.jambe2 = ObjectRef(legs[1 - i]);
    leg.DirectionBras = ObjectRef(bout);
    leg.pied = ObjectRef(feet[i]);
    leg.revSpeed = 300;
    leg.state = i == 0 ? 1 : 2;
    jambes[i] = &leg;
    auto& foot = feet[i]->add<Pied>();
    foot.puissanceJump = kJumpPower;
    foot.DirectionJoueur = Ref<PlayerDirection>(&pd);
    pieds[i] = &foot;
  }

  // The life on the head, its relays on every other part, each before the
  // part's skin: a touch kills first, so the skin's drain and knock-out do
  // not add to the touch's damage or score.
  auto& life = head.add<Ai_HP>();
  life.MouvementAi = Ref<PlayerDirection>(&pd);
  life.JoueurVIe = o.playerBar;
  life.JoueurVIe2 = o.secondBar;
  life.yeuxNormal = ObjectRef(eyes);
  life.yeuxMort = ObjectRef(dead);
  for (GameObject* p : {&chest, &belly, &arm, &bout, legs[0], legs[1], feet[0], feet[1]})
    p->add<Ai_HPRelais>().Vie = Ref<Ai_HP>(&life);

  for (GameObject* p : {&head, &chest, &belly, &arm, &bout, legs[0], legs[1], feet[0], feet[1]}) {
    auto& s = p->add<skinad>();
    s.Player1 = true;
    s.AiPart = true;
    s.AIParent = ObjectRef(root);
    s.AIAllBody = ObjectRef(root);
    s.BoutAi = ObjectRef(bout);
    s.FollowPlayer1 = Ref<PlayerDirection>(&pd);
    s.corpsCode1 = Ref<Equilibre>(&e1);
    s.corpsCode2 = Ref<Equilibre>(&e2);
    s.PiedCode1 = Ref<Pied>(pieds[0]);
    s.PiedCode2 = Ref<Pied>(pieds[1]);
    s.JambeCode1 = Ref<Jambe>(jambes[0]);
    s.JambeCode2 = Ref<Jambe>(jambes[1]);
    s.JoueurVIe = o.playerBar;
    s.JoueurVIe2 = o.secondBar;
  }

  f.head = ObjectRef(head);
  f.chest = ObjectRef(chest);
  f.belly = ObjectRef(belly);
  f.arm = ObjectRef(arm);
  f.bout = ObjectRef(bout);
  for (int i = 0; i < 2; ++i) {
    f.legs[i] = ObjectRef(legs[i]);
    f.feet[i] = ObjectRef(feet[i]);
  }
  f.eyes = ObjectRef(eyes);
  f.deadEyes = ObjectRef(dead);
  return f;
}

GameObject& buildMeteorTemplate(World& w) {
  using namespace survival;
  GameObject& m = hiddenTemplate(w, "Meteore");
  // On the blue weapons' layer: it meets the ground and the computer's
  // fighters, never the players.
  m.setLayer(kBlueWeapons);
  m.setTag("arme");
  auto& rb = m.add<Rigidbody>();
  rb.setMass(kMeteorMass);
  rb.setAngularDrag(0.2f);
  m.add<CircleCollider>().setRadius(kMeteorRadius);
  paint(m, Shape::Circle, {kMeteorRadius * 2.4f, kMeteorRadius * 2.4f}, {1, 0.55f, 0.1f, 0.5f}, 40);
  paint(m, Shape::Circle, {kMeteorRadius * 2, kMeteorRadius * 2}, Color::rgb255(90, 50, 40), 41);
  auto& hit = m.add<CollisionWeapon>();
  hit.AttackOnlyEnnemy = true;
  hit.BlueObject = true;
  hit.DAMAGE = 0;
  m.add<DestroyInTime>().timeToDesactive = kMeteorLifeSteps;
  return m;
}

SurvivalContent addSurvivalContent(World& w, GameObject& arena, const SurvivalContentOptions& o) {
  auto barNamed = [&w](const char* name) -> Ref<barre> {
    GameObject* obj = w.findIncludingHidden(name);
    return Ref<barre>(obj ? obj->get<barre>() : nullptr);
  };
  Ref<barre> player = o.playerBar ? o.playerBar : barNamed("Barre Gauche");
  Ref<barre> second = o.secondBar ? o.secondBar : barNamed("Barre Droite");

  SurvivalContent c;
  c.track = buildTrackTemplates(w);
  ComputerFighterOptions fo;
  fo.playerBar = player;
  fo.secondBar = second;
  c.fighterTemplate = buildComputerFighter(w, fo).root;
  c.meteorTemplate = ObjectRef(buildMeteorTemplate(w));

  GameObject& gen = w.create("Generateur", &arena);
  auto& g = gen.add<SurvivorMapGeneration>();
  g.EscalierMonte = c.track.rising;
  g.EscalierDescend = c.track.falling;
  g.EscalierStable = c.track.flat;
  g.Propulseur = c.track.pad;
  g.Plateform = c.track.platform;
  c.generator = ObjectRef(gen);

  GameObject& end = w.create("Fin de piste", &arena);
  auto& fin = end.add<FinDePiste>();
  fin.Generateur = Ref<SurvivorMapGeneration>(&g);
  fin.Mur = c.track.endWall;
  c.trackEnd = ObjectRef(end);

  for (const survival::Wave& wave : survival::kWaves) {
    GameObject& s = w.create(wave.name, &arena);
    auto& sp = s.add<Createrrain>();
    sp.bloc = c.fighterTemplate;
    sp.TimeDepartBloc = wave.firstAfter;
    sp.fireTime = wave.every;
    sp.pooledAmount = wave.pool;
    sp.MinPosition = wave.minX;
    sp.MaxPosition = wave.maxX;
    sp.hauteurObjectmin = survival::kSpawnLow;
    sp.hauteurObjectmax = survival::kSpawnHigh;
    c.spawners.push_back(ObjectRef(s));
  }

  // The blast the computer's fighters set off against a player.
  GameObject& blast = w.create("explosion (2)", &arena);
  blast.setLayer(kNeutral);
  GameObject& field = w.create("RedKnockback2", &blast);
  field.setLayer(kNeutral);
  auto& fc = field.add<CircleCollider>();
  fc.setRadius(survival::kBlastRadius);
  fc.setTrigger(true);
  auto& radial = field.add<RadialForceField>();
  radial.setMask(1u << skinad::kBlueBodyLayer);
  radial.setMagnitude(0);
  paint(field, Shape::Circle, {survival::kBlastRadius * 2, survival::kBlastRadius * 2},
        {1, 0.9f, 0.6f, 0.5f}, 45);
  blast.add<explsionActiveKnockBack>().KnockBack = ObjectRef(field);
  blast.add<DestroyInTime>().timeToDesactive = survival::kBlastSteps;
  blast.setActive(false);
  c.blast = ObjectRef(blast);

  GameObject& meteors = w.create("Meteores", &arena);
  auto& ma = meteors.add<MeteoreApparition>();
  ma.bloc = c.meteorTemplate;
  ma.fireTime = survival::kMeteorEvery;
  ma.pooledAmount = survival::kMeteorPool;
  ma.MinPosition = -survival::kMeteorSpread;
  ma.MaxPosition = survival::kMeteorSpread;
  ma.Enable = false;
  ObjectRef follow = o.follow ? o.follow : ObjectRef(w.findIncludingHidden("Corps"));
  if (follow) meteors.add<camerafollow>().Joueur = follow;
  c.meteors = ObjectRef(meteors);
  return c;
}

int addBodySkins(GameObject& root, bool red) {
  int added = 0;
  auto visit = [&](auto& self, GameObject& o) -> void {
    const std::string& tag = o.tag();
    const bool bodyPart = tag == "membre" || tag == "tete" || tag == "pointfaible";
    const bool bodyLayer = o.layer() == skinad::kBlueBodyLayer || o.layer() == kComputerLayer;
    if (bodyPart && bodyLayer && o.get<Sprite>() && o.get<Collider>() && !o.get<skinad>()) {
      o.add<skinad>().Player1 = red;
      ++added;
    }
    for (GameObject* ch : o.children()) self(self, *ch);
  };
  visit(visit, root);
  return added;
}

}  // namespace fm
