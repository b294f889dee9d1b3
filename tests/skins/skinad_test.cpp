// The body-part skin on tiny scenes: a blue fighter ("Perso"), a red one
// ("Perso 2") and one computer fighter, each made of a couple of torso
// parts with balance and one skinned part. Contacts are handed to the
// component directly so that layers, tags and speeds are exact; one test
// lets the physics make the contact.
#include "skins/skinad.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fighter/equilibre.h"
#include "fighter/jambe.h"
#include "fighter/pied.h"
#include "fighter/player_direction.h"
#include "match/barre.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/services.h"
#include "settings/game_manager.h"
#include "skins/knockback_blast.h"

namespace fm {
namespace {

// Both colours differ from the parts' initial grey and from the computer's black, so a test can
// tell who painted a part.
constexpr Color kBlue{0.1f, 0.2f, 0.9f, 1};
constexpr Color kRed{0.9f, 0.3f, 0.1f, 1};

// Plain pointers into the world, which owns the objects. The skin component sits on the part and
// the two torso pieces carry the balance it stuns.
struct Side {
  GameObject* root = nullptr;
  GameObject* corps = nullptr;
  GameObject* corps2 = nullptr;
  GameObject* part = nullptr;
  skinad* skin = nullptr;
};

// Adds what a knock-out switches off: the steering, two legs and two feet, besides the two torso
// balances.
struct Computer : Side {
  GameObject* bout = nullptr;
  PlayerDirection* steering = nullptr;
  Jambe* legs[2] = {nullptr, nullptr};
  Pied* feet[2] = {nullptr, nullptr};
};

// Set the options first, then call build(); until then the pointers are null. It is kept apart
// from the test class so that a test can also create several independent scenes.
struct SkinadScene {
  World w;
  GameManager* gm = nullptr;
  barre* blueBar = nullptr;
  barre* redBar = nullptr;
  Side blue, red;
  Computer ai;
  // Scene settings, changed by a test before build().
  bool twoPlayerSurvival = false;
  // When false, the red fighter is built completely and then hidden, so his parts still exist and
  // can be touched.
  bool redShown = true;
  std::function<void(World&)> extra;

  GameObject& body(const std::string& name, GameObject* parent, int layer, Vec2 at,
                   const char* tag = "membre") {
    GameObject& o = w.create(name, parent);
    o.setLayer(layer);
    o.setTag(tag);
    o.setPosition(at);
    // Together with the world's zero gravity this keeps the parts where they are placed, so no
    // contact arises except those a test makes.
    o.add<Rigidbody>().setGravityScale(0);
    o.add<BoxCollider>().setSize({0.3f, 0.3f});
    return o;
  }

  Side fighter(const char* root, const char* corps, const char* corps2, const char* part, int layer,
               float x, bool player1) {
    Side s;
    s.root = &w.create(root);
    s.root->setLayer(layer);
    s.corps = &body(corps, s.root, layer, {x, 3});
    s.corps->add<Equilibre>();
    s.corps2 = &body(corps2, s.root, layer, {x, 2});
    s.corps2->add<Equilibre>();
    s.part = &body(part, s.root, layer, {x, 5});
    s.part->add<Sprite>(Shape::Rect, Vec2{0.3f, 0.3f}, Color{0.5f, 0.5f, 0.5f, 1});
    s.skin = &s.part->add<skinad>();
    // Set after the component is added, which is early enough because the creation hooks wait
    // until the scene is built.
    s.skin->Player1 = player1;
    return s;
  }

  // Must run after the two bars exist, since their pointers are copied into the component here and
  // would otherwise be null.
  void buildComputer() {
    // All parts stand on the root's vertical axis, as the pooled
    // fighters do.
    ai.root = &w.create("IA");
    ai.root->setLayer(11);
    ai.root->setPosition(Vec2{0, 0});
    ai.corps = &body("Corps IA", ai.root, 11, {0, 3});
    auto& e1 = ai.corps->add<Equilibre>();
    ai.corps2 = &body("Corps 2 IA", ai.root, 11, {0, 2});
    auto& e2 = ai.corps2->add<Equilibre>();
    ai.bout = &body("bout IA", ai.root, 11, {0, 1.5f});
    ai.steering = &ai.bout->add<PlayerDirection>();
    ai.steering->IsHuman = false;
    ai.steering->AiMaster = true;
    // With no speed the steering cannot shift the fighter, while still counting as enabled for the
    // knock-out checks.
    ai.steering->speed = 0;
    for (int i = 0; i < 2; ++i) {
      GameObject& leg = body("Jambe IA " + std::to_string(i), ai.root, 11, {0, 1});
      ai.legs[i] = &leg.add<Jambe>();
      GameObject& foot = body("Pied IA " + std::to_string(i), ai.root, 11, {0, 0.2f});
      ai.feet[i] = &foot.add<Pied>();
    }
    ai.part = &body("Tete IA", ai.root, 11, {0, 4}, "tete");
    ai.part->add<Sprite>(Shape::Circle, Vec2{0.3f, 0.3f}, Color{0.5f, 0.5f, 0.5f, 1});
    ai.skin = &ai.part->add<skinad>();
    // The links to the limbs, bars and root are wired by hand. Corps1 and Corps2 are left out on
    // purpose for a test that checks the component finds them.
    skinad& s = *ai.skin;
    s.Player1 = true;
    s.AiPart = true;
    s.AIParent = ObjectRef(ai.root);
    s.AIAllBody = ObjectRef(ai.root);
    s.BoutAi = ObjectRef(ai.bout);
    s.FollowPlayer1 = Ref<PlayerDirection>(ai.steering);
    s.corpsCode1 = Ref<Equilibre>(&e1);
    s.corpsCode2 = Ref<Equilibre>(&e2);
    s.PiedCode1 = Ref<Pied>(ai.feet[0]);
    s.PiedCode2 = Ref<Pied>(ai.feet[1]);
    s.JambeCode1 = Ref<Jambe>(ai.legs[0]);
    s.JambeCode2 = Ref<Jambe>(ai.legs[1]);
    s.JoueurVIe = Ref<barre>(blueBar);
    s.JoueurVIe2 = Ref<barre>(redBar);
  }

  void build() {
    w.physics().setGravity({0, 0});
    w.registerScene(0, "fixture", [this](World&) {
      GameObject& settings = w.create("GameManager");
      gm = &settings.add<GameManager>();
      // The colours must be in place before the load ends, because the parts are painted then.
      gm->skinColor = kBlue;
      gm->skinColor2 = kRed;
      gm->Survival = true;
      gm->TwoPlayerSurvival = twoPlayerSurvival;
      w.create("Main Camera").add<AudioSource>();
      // Each pair holds the address of a scene field, so the loop creates the bar and fills in the
      // matching pointer.
      for (auto [name, bar] : {std::pair{"Barre Gauche", &blueBar}, {"Barre Droite", &redBar}}) {
        *bar = &w.create(name).add<barre>();
        (*bar)->SurvivalModeOff = true;
      }
      // The Player1 flag is false for the blue fighter and true for the red one, the reverse of
      // what the name suggests. Layers are 8 for blue and 11 for red, and the computer shares 11.
      blue = fighter("Perso", "Corps", "Corps 2", "Bras", 8, -20, false);
      red = fighter("Perso 2", "Corps d", "Corps 2 d", "Bras d", 11, 20, true);
      red.root->setActive(redShown);
      buildComputer();
      if (extra) extra(w);
    });
    w.loadSceneNow(0);
  }

  // A contact as seen from `self`'s part.
  static Contact touch(skinad& self, GameObject& other, Vec2 relative = {},
                       std::vector<Vec2> points = {{0, 0}}) {
    // Fills in a contact by hand as the physics would report it. By default it has no relative
    // speed and one point at the origin; the point count matters because a blast restarts once per
    // point.
    Contact c;
    c.collider = self.object().get<Collider>();
    c.other = other.get<Collider>();
    c.otherObject = &other;
    c.otherBody = other.get<Rigidbody>();
    c.points = std::move(points);
    c.relativeVelocity = relative;
    return c;
  }

  GameObject& weapon(const char* name = "Lame", int layer = 9) {
    GameObject& o = w.create(name);
    o.setTag("arme");
    o.setLayer(layer);
    // Far from all fighters, so the weapon takes part only in contacts handed over by a test. It
    // has no rigid body either.
    o.setPosition(Vec2{50, 50});
    o.add<BoxCollider>();
    return o;
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }

  // All seven limb components must be on. This is not the opposite of limbsDisabled: a fighter
  // with just some of them off fails both checks.
  bool limbsEnabled() const {
    return ai.steering->enabled() && ai.corps->get<Equilibre>()->enabled() &&
           ai.corps2->get<Equilibre>()->enabled() && ai.legs[0]->enabled() &&
           ai.legs[1]->enabled() && ai.feet[0]->enabled() && ai.feet[1]->enabled();
  }
  bool limbsDisabled() const {
    return !ai.steering->enabled() && !ai.corps->get<Equilibre>()->enabled() &&
           !ai.corps2->get<Equilibre>()->enabled() && !ai.legs[0]->enabled() &&
           !ai.legs[1]->enabled() && !ai.feet[0]->enabled() && !ai.feet[1]->enabled();
  }

  // The total since the world began, so tests compare the difference before and after a contact.
  int played() { return static_cast<int>(w.services().audio->played().size()); }
};

class SkinadTest : public ::testing::Test, public SkinadScene {};

TEST_F(SkinadTest, PaintsEachSideAndTheComputerBlack) {
  build();
  EXPECT_EQ(blue.part->get<Sprite>()->color, kBlue);
  EXPECT_EQ(red.part->get<Sprite>()->color, kRed);
  // The computer part has Player1 set just like the red one, so black must win over the side's
  // colour.
  EXPECT_EQ(ai.part->get<Sprite>()->color, (Color{0, 0, 0, 1}));
  // Nobody set these links; the component found the torso pieces of its own side during the load.
  EXPECT_EQ(blue.skin->Corps1.get(), blue.corps);
  EXPECT_EQ(blue.skin->Corps2.get(), blue.corps2);
  EXPECT_EQ(red.skin->Corps1.get(), red.corps);
  EXPECT_EQ(red.skin->Corps2.get(), red.corps2);
  EXPECT_EQ(blue.skin->layer, 8);
  EXPECT_EQ(red.skin->layer, 11);
  EXPECT_EQ(ai.skin->Desactive, skinad::kNoCountdown);
  EXPECT_FLOAT_EQ(ai.skin->ImpactPower, 10.0f);
}

TEST_F(SkinadTest, PiledUpBodyContactsMakeThePartPassThroughUntilTheCounterRunsOut) {
  build();
  skinad& s = *blue.skin;
  ASSERT_EQ(s.invincib, -1);
  // The ground does not count; fighter bodies on either layer do.
  s.onContactBegin(touch(s, weapon("Sol", 10)));
  EXPECT_EQ(s.invincib, -1);
  // The counter rests at -1 and gains 20 per contact: 19, 39, 59, 79. No frame passes in between,
  // so nothing is lost. At 59 the part is still solid, at 79 it moves to the pass-through layer
  // 20.
  const int expected[] = {19, 39, 59, 79};
  for (int i = 0; i < 4; ++i) {
    s.onContactBegin(touch(s, i % 2 ? *red.part : *ai.part));
    EXPECT_EQ(s.invincib, expected[i]);
    EXPECT_EQ(blue.part->layer(), i < 3 ? 8 : 20) << "after contact " << i + 1;
  }
  // The counter loses one per frame, so 78 frames bring 79 down to 1, and the part still passes
  // through.
  steps(78);
  EXPECT_EQ(s.invincib, 1);
  EXPECT_EQ(blue.part->layer(), 20);
  // Reaching 0 is the moment the old layer returns; one frame later the counter is back at its
  // resting value.
  steps(1);
  EXPECT_EQ(s.invincib, 0);
  EXPECT_EQ(blue.part->layer(), 8);
  steps(1);
  EXPECT_EQ(s.invincib, -1);
  // At rest the counter must stay at -1 and not keep falling, or the next contact would no longer
  // start from 19.
  steps(5);
  EXPECT_EQ(s.invincib, -1);
}

TEST_F(SkinadTest, InTwoPlayerSurvivalTheSecondHumansPartReturnsToTheBlueLayer) {
  twoPlayerSurvival = true;
  build();
  // The red side joined the blue team after its parts were created.
  red.part->setLayer(8);
  skinad& s = *red.skin;
  for (int i = 0; i < 4; ++i) s.onContactBegin(touch(s, *ai.part));
  EXPECT_EQ(red.part->layer(), 20);
  steps(79);
  EXPECT_EQ(red.part->layer(), 8);
  // The remembered layer is still 11, so the return to 8 was decided by the game mode and not by
  // this field.
  EXPECT_EQ(s.layer, 11);
  // A computer part goes back to its own layer whatever the mode.
  skinad& c = *ai.skin;
  for (int i = 0; i < 4; ++i) c.onContactBegin(touch(c, *red.part));
  EXPECT_EQ(ai.part->layer(), 20);
  steps(79);
  EXPECT_EQ(ai.part->layer(), 11);
}

TEST_F(SkinadTest, AWeaponHitStunsBothTorsoPartsByTheImpactSpeed) {
  build();
  struct Case {
    Vec2 relative;
    float stun;
  };
  // The stun added is 100 plus three times the impact speed: (3, 4) has speed 5 and gives 115,
  // (-6, 8) has speed 10 and gives 130.
  for (const Case& k : {Case{{0, 0}, 100}, Case{{3, 4}, 115}, Case{{-6, 8}, 130}}) {
    blue.corps->get<Equilibre>()->stun = 0;
    // Starting from 0.5 shows that the stun is added to what is there and does not replace it.
    blue.corps2->get<Equilibre>()->stun = 0.5f;
    blue.skin->onContactBegin(touch(*blue.skin, weapon(), k.relative));
    EXPECT_FLOAT_EQ(blue.corps->get<Equilibre>()->stun, k.stun);
    EXPECT_FLOAT_EQ(blue.corps2->get<Equilibre>()->stun, k.stun + 0.5f);
    EXPECT_EQ(blue.skin->lastStunned(), blue.corps2->get<Equilibre>());
  }
  // A body that is not a weapon stuns nothing; the other side is left alone.
  blue.corps->get<Equilibre>()->stun = 0;
  // The speed is far above the weapon cases, so what keeps the stun at 0 is that the other object
  // is not a weapon.
  blue.skin->onContactBegin(touch(*blue.skin, *red.part, {30, 0}));
  EXPECT_FLOAT_EQ(blue.corps->get<Equilibre>()->stun, 0);
  EXPECT_FLOAT_EQ(red.corps->get<Equilibre>()->stun, 0);
}

TEST_F(SkinadTest, AHitStunsTheTorsosBalanceAsItIsNowAfterEarlierHits) {
  build();
  skinad& s = *blue.skin;
  // This first hit gives the component a chance to remember the balance it found, which the
  // following steps then make outdated.
  s.onContactBegin(touch(s, weapon(), {0, 0}));
  ASSERT_FLOAT_EQ(blue.corps->get<Equilibre>()->stun, 100);
  // The torso's balance is replaced: the next hit stuns the new one.
  w.destroy(*blue.corps->get<Equilibre>());
  Equilibre& fresh = blue.corps->add<Equilibre>();
  s.onContactBegin(touch(s, weapon(), {0, 0}));
  EXPECT_FLOAT_EQ(fresh.stun, 100);
  // The first torso link now names the other side's torso.
  s.Corps1 = ObjectRef(red.corps);
  red.corps->get<Equilibre>()->stun = 0;
  s.onContactBegin(touch(s, weapon(), {0, 0}));
  EXPECT_FLOAT_EQ(red.corps->get<Equilibre>()->stun, 100);
  // The former torso is no longer linked, so it keeps the 100 from the hit before.
  EXPECT_FLOAT_EQ(fresh.stun, 100);
}

TEST_F(SkinadTest, AComputerPartStunsItsOwnFighterNotThePlayersTorso) {
  twoPlayerSurvival = true;
  build();
  // Both the red fighter and the computer have Player1 set, so a search by that flag alone would
  // pick the red torso for the computer.
  EXPECT_EQ(ai.skin->Corps1.get(), ai.corps);
  EXPECT_EQ(ai.skin->Corps2.get(), ai.corps2);
  // A speed of 2 gives 100 + 3 * 2 = 106.
  ai.skin->onContactBegin(touch(*ai.skin, weapon(), {0, 2}));
  EXPECT_FLOAT_EQ(ai.corps->get<Equilibre>()->stun, 106);
  EXPECT_FLOAT_EQ(ai.corps2->get<Equilibre>()->stun, 106);
  EXPECT_FLOAT_EQ(red.corps->get<Equilibre>()->stun, 0);
  EXPECT_FLOAT_EQ(red.corps2->get<Equilibre>()->stun, 0);
}

TEST_F(SkinadTest, AHardHitKnocksTheComputerOutOnceAndScoresOnce) {
  build();
  ai.skin->BonusScore = 0.5f;
  GameObject& blade = weapon();
  // Exactly the knock-out speed only stuns.
  ai.skin->onContactBegin(touch(*ai.skin, blade, {6, 8}));
  // The speed of (6, 8) is exactly 10, and a knock-out needs more than that.
  EXPECT_TRUE(limbsEnabled());
  EXPECT_FLOAT_EQ(blueBar->TimeRecord, 0);
  EXPECT_EQ(ai.skin->Desactive, skinad::kNoCountdown);

  ai.skin->onContactBegin(touch(*ai.skin, blade, {0, 10.5f}));
  EXPECT_TRUE(limbsDisabled());
  EXPECT_EQ(ai.skin->Desactive, 100);
  // One point for the knock-out plus the part's bonus of 0.5.
  EXPECT_FLOAT_EQ(blueBar->TimeRecord, 1.5f);
  // Later hits find it limp: still stunned, never scored again.
  ai.skin->onContactBegin(touch(*ai.skin, blade, {0, 40}));
  EXPECT_FLOAT_EQ(blueBar->TimeRecord, 1.5f);
  // A hit on a limp fighter must not restart the countdown, or repeated hits would keep him lying
  // there.
  EXPECT_EQ(ai.skin->Desactive, 100);
}

TEST_F(SkinadTest, AKnockedOutFighterIsHiddenAfterItsCountdownAndComesBackWhole) {
  build();
  // Taken before the hit, as the reference for the pose he must come back in.
  const float height = ai.part->localPosition().y;
  EXPECT_FLOAT_EQ(ai.skin->hauteur, height);
  ai.skin->onContactBegin(touch(*ai.skin, weapon(), {20, 0}));
  // It flops about while limp.
  ai.part->setPosition(Vec2{3, 1});
  ai.part->setRotation(70);
  ai.bout->setPosition(Vec2{-2, 0.5f});
  ai.bout->setRotation(-30);
  // The countdown starts at 100 and drops by one per frame, so after 99 frames it stands at 1 and
  // he is still visible.
  steps(99);
  EXPECT_EQ(ai.skin->Desactive, 1);
  EXPECT_TRUE(ai.root->activeSelf());
  steps(1);
  EXPECT_FALSE(ai.root->activeSelf());
  EXPECT_EQ(ai.skin->Desactive, skinad::kNoCountdown);
  // The limbs are switched on and the pose restored while he is being hidden, so whoever shows him
  // again gets a whole fighter.
  EXPECT_TRUE(limbsEnabled());
  EXPECT_EQ(ai.part->localPosition(), (Vec3{0, height, 0}));
  EXPECT_FLOAT_EQ(ai.part->rotation(), 0);
  EXPECT_EQ(ai.bout->localPosition(), (Vec3{0, 1.5f, 0}));
  EXPECT_FLOAT_EQ(ai.bout->rotation(), 0);
  // Shown again by a spawner: every part on the computer layer.
  ai.root->setPosition(Vec2{40, 0});
  ai.part->setLayer(20);
  ai.root->setActive(true);
  // The part was left on the pass-through layer while hidden. Showing the fighter alone puts it
  // back, with no frame stepped.
  EXPECT_EQ(ai.part->layer(), 11);
  EXPECT_EQ(ai.root->layer(), 11);
  EXPECT_EQ(ai.bout->layer(), 11);
}

TEST_F(SkinadTest, NoScoreWhileThePlayersHealthIsZero) {
  build();
  blueBar->Hp = 0;
  ai.skin->onContactBegin(touch(*ai.skin, weapon(), {0, 20}));
  // The knock-out itself still happens; just the score is held back.
  EXPECT_TRUE(limbsDisabled());
  EXPECT_FLOAT_EQ(blueBar->TimeRecord, 0);
}

TEST_F(SkinadTest, TouchingAPlayerDrainsThatPlayersHealthPerContact) {
  build();
  skinad& s = *ai.skin;
  red.part->setLayer(8);  // the second human, on the blue team
  s.onContactBegin(touch(s, *blue.part));
  // Health starts at 1 and each contact takes 0.014.
  EXPECT_NEAR(blueBar->Hp, 1 - 0.014f, 1e-6f);
  EXPECT_FLOAT_EQ(redBar->Hp, 1);
  // The torso drains like the arm does, and the two contacts add up to 0.028.
  s.onContactBegin(touch(s, *blue.corps));
  EXPECT_NEAR(blueBar->Hp, 1 - 0.028f, 1e-6f);
  // Both humans are on layer 8 now, so the layer cannot tell whose bar to drain; the red bar drops
  // and the blue one keeps its value.
  s.onContactBegin(touch(s, *red.part));
  EXPECT_NEAR(redBar->Hp, 1 - 0.014f, 1e-6f);
  EXPECT_NEAR(blueBar->Hp, 1 - 0.028f, 1e-6f);
}

TEST_F(SkinadTest, ContactsThatDrainNothing) {
  struct Case {
    const char* what;
    std::function<void(SkinadScene&)> touch;
  };
  const Case cases[] = {
      {"Slice Teleportation",
       [](SkinadScene& t) {
         // Belongs to the blue fighter and sits on his layer, so its name is all that exempts it.
         GameObject& slice = t.body("Slice Teleportation", t.blue.root, 8, {-20, 9});
         t.ai.skin->onContactBegin(touch(*t.ai.skin, slice));
       }},
      {"a part on the red layer",
       [](SkinadScene& t) { t.ai.skin->onContactBegin(touch(*t.ai.skin, *t.red.part)); }},
      {"a knocked-out computer fighter",
       [](SkinadScene& t) {
         // Switching off the steering alone is enough for the fighter to count as knocked out.
         t.ai.steering->setEnabled(false);
         t.ai.skin->onContactBegin(touch(*t.ai.skin, *t.blue.part));
       }},
      {"a player's own part",
       [](SkinadScene& t) { t.red.skin->onContactBegin(touch(*t.red.skin, *t.blue.part)); }},
  };
  for (const Case& k : cases) {
    // A fresh scene for each case, so a drain in one cannot show up in the next.
    SkinadScene t;
    t.build();
    k.touch(t);
    EXPECT_FLOAT_EQ(t.blueBar->Hp, 1) << k.what;
    EXPECT_FLOAT_EQ(t.redBar->Hp, 1) << k.what;
  }
}

TEST_F(SkinadTest, InOnePlayerSurvivalTheHiddenSecondFighterIsNotDrained) {
  redShown = false;
  build();
  // On layer 8 a visible red part would be drained, as the test above shows, so being hidden is
  // what spares it here.
  red.part->setLayer(8);
  ai.skin->onContactBegin(touch(*ai.skin, *red.part));
  EXPECT_FLOAT_EQ(redBar->Hp, 1);
}

TEST_F(SkinadTest, OneTouchInFourRestartsTheBlastAtTheContactAndPlaysASoundPerBlast) {
  GameObject* blast = nullptr;
  GameObject* field = nullptr;
  // Has to be assigned before build(), which calls it during the load. The local pointers it fills
  // stay valid for the whole test.
  extra = [&](World& world) {
    blast = &world.create("explosion (2)");
    blast->setActive(false);
    GameObject& knock = world.create("RedKnockback2", blast);
    knock.setActive(false);
    knock.add<CircleCollider>().setRadius(1);
    // Starts at 5 so that the 1000 expected later can only come from the blast being activated.
    knock.add<RadialForceField>().setMagnitude(5);
    blast->add<explsionActiveKnockBack>().KnockBack = ObjectRef(knock);
    field = &knock;
    // A second blast of another name only adds its sound.
    world.create("autre souffle").add<explsionActiveKnockBack>();
  };
  build();
  skinad& s = *ai.skin;
  int blasts = 0, others = 0;
  for (int i = 0; i < 80; ++i) {
    // Hidden before each touch, so finding it active means that this very touch started it.
    blast->setActive(false);
    const int before = played();
    // A different point every time, so a blast left at its earlier place would be noticed.
    const Vec2 at{static_cast<float>(i), 2.0f};
    s.onContactBegin(touch(s, *blue.part, {}, {at}));
    ASSERT_GE(s.randomFrappe, 0);
    ASSERT_LE(s.randomFrappe, 3);
    // The draw gives 0 to 3 and just 2 sets off the blast.
    if (s.randomFrappe == 2) {
      ++blasts;
      EXPECT_TRUE(blast->activeSelf());
      EXPECT_TRUE(field->activeInHierarchy());
      EXPECT_EQ(blast->position(), (Vec3{at, 0}));
      EXPECT_FLOAT_EQ(field->get<RadialForceField>()->magnitude(), 1000);
      // Two objects carry the blast component, and each adds one sound.
      EXPECT_EQ(played() - before, 2);
    } else {
      ++others;
      EXPECT_FALSE(blast->activeSelf());
      EXPECT_EQ(played(), before);
    }
  }
  // One in four of 80 touches is about 20 blasts and 60 others; the limits leave wide room for
  // chance.
  EXPECT_GT(blasts, 8);
  EXPECT_GT(others, 40);
  // Two contact points: each restarts the blast and plays both sounds.
  for (int i = 0; i < 200; ++i) {
    const int before = played();
    s.onContactBegin(touch(s, *blue.part, {}, {{1, 1}, {2, 2}}));
    if (s.randomFrappe != 2) continue;
    EXPECT_EQ(played() - before, 4);
    // The points are handled in order, so the blast ends up at the last one.
    EXPECT_EQ(blast->position(), (Vec3{2, 2, 0}));
    return;
  }
  // With a chance of one in four, 200 touches without a blast are practically impossible, so
  // getting here means the draw is broken.
  FAIL() << "no blast drawn in 200 contacts";
}

TEST_F(SkinadTest, ThePhysicsContactOfAPlayerPartDrainsThroughTheComponent) {
  build();
  // The blue arm is thrown at the computer's head.
  blue.part->setPosition(Vec2{-3, 4});
  // The gap between the two boxes is 2.7 units, crossed at speed 10 in about 0.27 s, or 14 frames.
  // The 30 frames below leave enough time for the contact.
  blue.part->get<Rigidbody>()->setVelocity({10, 0});
  // A kinematic head is not pushed away by the hit and stays in the arm's path.
  ai.part->get<Rigidbody>()->setBodyType(BodyType::Kinematic);
  steps(30);
  EXPECT_LT(blueBar->Hp, 1.0f);
  // The first contact sets the counter to 19 and it loses one per frame, so it is still at or
  // above 0 for the roughly 16 frames left after the hit.
  EXPECT_GE(blue.skin->invincib, 0) << "the blue part counted the body contact too";
}

}  // namespace
}  // namespace fm
