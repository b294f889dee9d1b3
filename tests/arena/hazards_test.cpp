// The arena hazards on tiny scenes. Contacts are handed to the
// components directly where the exact other object matters; one test
// per hazard kind lets the physics make the contact.
#include "arena/hazards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fighter/pied.h"
#include "fighter/teleportable.h"
#include "platform/physics.h"
#include "platform/services.h"

namespace fm {
namespace {

// Fills in the other object, its collider, its body and the trigger flag, leaving the rest of the
// contact at its defaults. The collider and body are null when the object has none.
Contact touching(GameObject& other, bool trigger = false) {
  Contact c;
  c.other = other.get<Collider>();
  c.otherObject = &other;
  c.otherBody = other.get<Rigidbody>();
  c.isTrigger = trigger;
  return c;
}

// Counts what enters its trigger.
class Seen : public Component {
  FM_COMPONENT(Seen)
 public:
  // Counts colliders rather than fighters, so a fighter with three parts can add up to three.
  int entered = 0;
  void onTriggerEnter(const Contact&) override { ++entered; }
};

class HazardTest : public ::testing::Test {
 protected:
  World w;

  // Without gravity, bodies stay where a test puts them; a test that needs a fall sets its own
  // gravity.
  void SetUp() override { w.physics().setGravity({0, 0}); }

  GameObject& thing(const std::string& name, int layer, const std::string& tag = "Untagged",
                    GameObject* parent = nullptr) {
    GameObject& o = w.create(name, parent);
    o.setLayer(layer);
    o.setTag(tag);
    o.add<Rigidbody>();
    o.add<CircleCollider>().setRadius(0.3f);
    return o;
  }

  // A fighter: a root with a torso, a foot and a forearm marked as a
  // loose, teleportable part.
  GameObject& fighter(int layer) {
    // The root has no body or collider of its own. Tests pick the parts by index, so the order of
    // creation matters: 0 is the torso, 1 the foot, 2 the loose part.
    GameObject& root = w.create("Perso");
    root.setLayer(layer);
    thing("Corps", layer, "membre", &root);
    GameObject& foot = thing("Pied", layer, "membre", &root);
    // Starts true so that a test can see a hazard clear it.
    foot.add<Pied>().haut = true;
    thing("Loose", layer, "membre", &root).add<teleportable>();
    return root;
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) w.fixedStep();
  }
};

TEST_F(HazardTest, AGrenadeIgnoresTheGroundAndExplodesThreeStepsAfterAWeaponOnce) {
  GameObject& blast = w.create("Explosion");
  blast.setActive(false);
  GameObject& grenade = w.create("Grenade");
  grenade.setPosition(Vec2{2, 1});
  grenade.add<Sprite>(Shape::Circle);
  auto& trap = grenade.add<Trap>();
  trap.piege = ObjectRef(grenade);
  trap.Explose = ObjectRef(blast);
  w.stepFrame();

  GameObject& floor = thing("Sol", 10, "sol");
  trap.onContactBegin(touching(floor));
  steps(5);
  EXPECT_FALSE(trap.Etat);
  EXPECT_TRUE(grenade.activeSelf());

  GameObject& sword = thing("Sword1", 9, "arme");
  trap.onContactBegin(touching(sword));
  EXPECT_TRUE(trap.Etat);
  EXPECT_EQ(grenade.get<Sprite>()->color, trap.ColorGrenade);
  // The contact only arms the grenade; the count runs in the fixed steps. After two of them
  // nothing has changed, and the third hides the grenade and shows the blast at its position.
  steps(2);
  EXPECT_TRUE(grenade.activeSelf());
  EXPECT_FALSE(blast.activeSelf());
  steps(1);
  EXPECT_FALSE(grenade.activeSelf());
  ASSERT_TRUE(blast.activeSelf());
  EXPECT_EQ(blast.position().xy(), Vec2(2, 1));
  // Hidden by hand, so that a second explosion would show up as the blast becoming active again.
  blast.setActive(false);
  steps(10);
  EXPECT_FALSE(blast.activeSelf()) << "exploded a second time";
  grenade.setActive(true);
  EXPECT_FALSE(trap.Etat) << "shown again, it is armed anew";
  EXPECT_EQ(grenade.get<Sprite>()->color, Color(1, 1, 1, 1));
}

TEST_F(HazardTest, TheElectricFieldDropsTheWholeFighterButSparesTeleportableParts) {
  GameObject& root = fighter(11);
  GameObject& field = w.create("Champ");
  field.add<BoxCollider>().setTrigger(true);
  auto& e = field.add<electricity>();
  w.stepFrame();
  GameObject* torso = root.children()[0];
  e.onTriggerEnter(touching(*torso, true));
  EXPECT_EQ(e.ParentStick.get(), &root);
  for (GameObject* part : root.children()) {
    EXPECT_TRUE(part->get<Collider>()->isTrigger()) << part->name();
    // The loose part becomes a trigger like the others but stays free to rotate; the torso and the
    // foot are frozen.
    const bool loose = part->get<teleportable>() != nullptr;
    EXPECT_EQ(part->get<Rigidbody>()->freezeRotation(), !loose) << part->name();
  }
  EXPECT_FALSE(root.children()[1]->get<Pied>()->haut) << "the foot stops pushing";

  // A teleportable part entering the field leaves every collider on.
  GameObject& other = fighter(8);
  GameObject* loose = other.children()[2];
  e.onTriggerEnter(touching(*loose, true));
  for (GameObject* part : other.children()) EXPECT_FALSE(part->get<Collider>()->isTrigger());
}

// Layers decide the side here: the coil on 9 leaves the fighter on 8 alone and grips the one on
// 11.
TEST_F(HazardTest, AGripLocksOnlyAcrossSidesAndIgnoresASecondGripUntilItEnds) {
  GameObject& coil = w.create("Bobine");
  coil.setLayer(9);
  GameObject& effect = w.create("Lien");
  effect.setActive(false);
  auto& grip = coil.add<disemblr>();
  grip.EffetLier = ObjectRef(effect);
  w.stepFrame();

  GameObject& own = fighter(8);
  grip.onTriggerEnter(touching(*own.children()[0], true));
  EXPECT_FALSE(grip.Eletric) << "a blue weapon does not grip the blue fighter";

  GameObject& red = fighter(11);
  // One part held in place by the scene keeps its own freeze.
  Rigidbody* pinned = red.children()[1]->get<Rigidbody>();
  // The grip adds the rotation freeze to the position freeze already there, which makes
  // kFreezeAll. When it ends, only the position freeze may remain; clearing every constraint would
  // let loose a part that the scene had pinned.
  pinned->setConstraints(constraint::kFreezePosition);
  grip.onTriggerEnter(touching(*red.children()[0], true));
  ASSERT_TRUE(grip.Eletric);
  EXPECT_TRUE(effect.activeSelf());
  EXPECT_TRUE(red.children()[0]->get<Rigidbody>()->freezeRotation());
  EXPECT_EQ(pinned->constraints(), constraint::kFreezeAll);

  GameObject& second = fighter(11);
  grip.onTriggerEnter(touching(*second.children()[0], true));
  EXPECT_EQ(grip.ParentStick.get(), &red) << "a grip in progress ignores another body";
  EXPECT_FALSE(second.children()[0]->get<Rigidbody>()->freezeRotation());

  // 1.5 s of game time later the grip ends.
  for (int i = 0; i < 80; ++i) w.stepFrame();
  EXPECT_FALSE(grip.Eletric);
  EXPECT_FALSE(red.children()[0]->get<Rigidbody>()->freezeRotation());
  EXPECT_EQ(pinned->constraints(), constraint::kFreezePosition);
}

TEST_F(HazardTest,
       AShrinkingBlockStartsAtItsFirstContactAndIsGoneAfterAboutThreeHundredFiftySteps) {
  GameObject& block = thing("Bloc", 10, "sol");
  auto& shrink = block.add<chutebloc>();
  w.stepFrame();
  steps(10);
  EXPECT_EQ(shrink.time, 0.0f);
  // The block is handed in as its own contact, since who touches it does not matter for starting
  // the count.
  shrink.onContactBegin(touching(block));
  shrink.onContactBegin(touching(block));  // a second contact does not restart it
  steps(1);
  // The height follows the width at a fixed ratio: 7.0592 / 2.96 is about 2.385 after the first
  // step.
  EXPECT_NEAR(block.localScale().x, 7.0592f, 1e-4f);
  EXPECT_NEAR(block.localScale().y, 7.0592f / 2.96f, 1e-4f);
  // With the step above this makes 341 steps, at which the block is still there. Twelve more make
  // 353, so it has to vanish somewhere from step 342 to 353.
  steps(340);
  EXPECT_TRUE(block.activeSelf());
  steps(12);
  EXPECT_FALSE(block.activeSelf());
}

TEST_F(HazardTest, ABreakableBlockSurvivesSixteenWeaponTouchesAndComesBackWhole) {
  GameObject& block = thing("Bloc", 10, "sol");
  auto& look = block.add<Sprite>();
  auto& des = block.add<BlockDes>();
  des.AppBlock = Ref<Sprite>(&look);
  w.stepFrame();
  GameObject& foot = thing("Pied", 8, "membre");
  des.onContactBegin(touching(foot));
  EXPECT_FLOAT_EQ(des.Hp, 1.0f) << "only weapons wear it";
  GameObject& axe = thing("Hache1", 9, "arme");
  // Each weapon touch takes 0.06, and the red channel shows what is left: 1 - 16 * 0.06 = 0.04.
  // The 17th touch uses that up and hides the block.
  for (int i = 0; i < 16; ++i) des.onContactBegin(touching(axe));
  EXPECT_TRUE(block.activeSelf());
  EXPECT_NEAR(look.color.r, 1.0f - 16 * 0.06f, 1e-4f);
  des.onContactBegin(touching(axe));
  EXPECT_FALSE(block.activeSelf());
  // Showing the block again restores both its strength and its white colour, so it can be worn
  // down afresh.
  block.setActive(true);
  EXPECT_FLOAT_EQ(des.Hp, 1.0f);
  EXPECT_EQ(look.color, Color(1, 1, 1, 1));
}

TEST_F(HazardTest, ABumperFlashesGreenAndFadesInAboutEighteenSteps) {
  GameObject& bumper = thing("Rebond", 10, "rebond");
  bumper.add<Sprite>();
  auto& flash = bumper.add<blockrepul>();
  w.stepFrame();
  flash.onContactBegin(touching(bumper));
  EXPECT_EQ(bumper.get<Sprite>()->color, Color(0, 1, 0, 1));
  int steps_ = 0;
  // The cap of 100 ends the loop if the flash never fades, and the count below then fails instead
  // of the test hanging.
  while (flash.colorIntensity > 0.1f && steps_ < 100) {
    steps(1);
    ++steps_;
  }
  EXPECT_EQ(steps_, 18);
  const float dark = bumper.get<Sprite>()->color.g;
  // Once the intensity is down to 0.1 or less the fade stops, and the sprite keeps its last dark
  // green.
  steps(5);
  EXPECT_FLOAT_EQ(bumper.get<Sprite>()->color.g, dark);
}

TEST_F(HazardTest, AnObjectTurnsIntoAnotherOnContactOrThirtyStepsAfterItIsShown) {
  GameObject& rock = w.create("Pierre");
  rock.setPosition(Vec2{3, 4});
  GameObject& rubble = w.create("Gravats");
  rubble.setActive(false);
  auto& turn = rock.add<appTimeOrCol>();
  turn.ObjectApparaitre = ObjectRef(rubble);
  w.stepFrame();  // its first step
  // The frame above counts as one step, so these bring the count to 29 and the next one is the
  // thirtieth.
  steps(28);
  EXPECT_TRUE(rock.activeSelf());
  steps(1);
  EXPECT_FALSE(rock.activeSelf());
  EXPECT_TRUE(rubble.activeSelf());
  EXPECT_EQ(rubble.position().xy(), Vec2(3, 4));

  rubble.setActive(false);
  rock.setPosition(Vec2{-1, 0});
  rock.setActive(true);
  EXPECT_EQ(turn.time, 0) << "hidden, it counts from zero again";
  // Five steps are far short of thirty, so only the contact can cause the change that follows. The
  // new position shows that the place is read when the object turns, not when it is first shown.
  steps(5);
  turn.onContactBegin(touching(rubble));
  EXPECT_FALSE(rock.activeSelf());
  EXPECT_TRUE(rubble.activeSelf());
  EXPECT_EQ(rubble.position().xy(), Vec2(-1, 0));
}

TEST_F(HazardTest, ThroughThePhysicsAWeaponSetsOffAGrenadeButAFallingCrateDoesNot) {
  GameObject& blast = w.create("Explosion");
  blast.setActive(false);
  GameObject& grenade = w.create("Grenade");
  grenade.setLayer(10);
  grenade.add<Sprite>(Shape::Circle);
  grenade.add<CircleCollider>().setRadius(0.4f);
  auto& trap = grenade.add<Trap>();
  trap.piege = ObjectRef(grenade);
  trap.Explose = ObjectRef(blast);
  GameObject& crate = thing("Caisse", 10, "Untagged");
  crate.setPosition(Vec2{0, 3});
  // At 10 units a second the crate moves 0.2 a step. The radii 0.4 and 0.3 leave a gap of 2.3 to
  // cross, about 12 steps, so 30 are enough for it to arrive.
  crate.get<Rigidbody>()->setVelocity({0, -10});
  steps(30);
  EXPECT_FALSE(trap.Etat);
  GameObject& blade = thing("Sword1", 9, "arme");
  blade.setPosition(Vec2{-3, 0});
  blade.get<Rigidbody>()->setVelocity({10, 0});
  // The blade has the same gap to cross and the grenade then needs its three steps, so about 15
  // are expected; 60 is only a limit.
  int i = 0;
  while (!blast.activeSelf() && i++ < 60) steps(1);
  EXPECT_TRUE(blast.activeSelf());
}

TEST_F(HazardTest, AFighterCaughtByTheFieldFallsThroughTheFloorIntoTheZoneBelow) {
  w.physics().setGravity({0, -20});
  GameObject& floor = w.create("Sol");
  floor.setLayer(10);
  floor.setTag("sol");
  floor.setPosition(Vec2{0, -1});
  floor.add<BoxCollider>().setSize({20, 2});
  GameObject& field = w.create("Champ");
  field.setLayer(10);
  // The floor's top is at y = 0 and the field spans 0 to 0.6, so a falling part enters the field
  // before it can rest on the floor.
  field.setPosition(Vec2{0, 0.3f});
  auto& box = field.add<BoxCollider>();
  box.setSize({4, 0.6f});
  box.setTrigger(true);
  field.add<electricity>();
  GameObject& pit = w.create("Fosse");
  pit.setLayer(10);
  pit.setPosition(Vec2{0, -8});
  auto& pitBox = pit.add<BoxCollider>();
  pitBox.setSize({20, 2});
  pitBox.setTrigger(true);
  auto& seen = pit.add<Seen>();
  GameObject& root = fighter(8);
  // All the parts start above the field at the same point. The torso or the foot has to set it
  // off, because the teleportable part does not.
  for (GameObject* part : root.children()) part->setPosition(Vec2{0, 1.5f});
  // By then the caught parts are triggers themselves, so the pit must report one trigger entering
  // another. The loop ends at the first entry, while the torso is still far below the floor's
  // underside at y = -2.
  for (int i = 0; i < 120 && seen.entered == 0; ++i) w.stepFrame();
  EXPECT_LT(root.children()[0]->position().y, -2.0f) << "fell through the floor";
  EXPECT_GT(seen.entered, 0) << "the zone below saw the falling fighter";
}

}  // namespace
}  // namespace fm
