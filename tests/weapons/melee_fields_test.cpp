// Every field of the hammer, axe, mountain, seed, pickaxe, scythe,
// katana, knife and two-stick sword under its name, in declared order,
// so that scripts, dumps and copies read and set them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fields.h"
#include "weapons/melee/epe_double_player.h"
#include "weapons/melee/faux.h"
#include "weapons/melee/hache.h"
#include "weapons/melee/hammer.h"
#include "weapons/melee/katana.h"
#include "weapons/melee/knife.h"
#include "weapons/melee/pioche.h"

namespace fm {
namespace {

// One component and the names its describe is expected to list. The component is built bare, with
// no World and no GameObject around it, so describe has to work on a component whose references
// were never wired.
struct Declared {
  // Owned through the base type, so one loop can go over unrelated weapon classes. It also makes
  // Declared move-only.
  std::unique_ptr<Component> component;
  // Compared as exact text and in order, so the case of a letter counts: isBlue and IsBlue are
  // different fields.
  std::vector<std::string> fields;
};

// The first 23 names of the hammer's list. They are returned by value, so the caller can append to
// its own copy.
std::vector<std::string> gaugeHead() {
  return {"SkinChoose",     "Powerhit",        "direction",    "RecupHit",        "PlayerOneOrTwo",
          "rbSword",        "speed2",          "leftJoystick", "rightJoystick",   "timeFirsAtt",
          "PowerhitReady",  "directionChosen", "Propulsion",   "PropulsionPower", "Base",
          "zeroAtteintGaz", "playerPress",     "Gaz",          "SwordCharge",     "Jambecode1",
          "Jambecode2",     "Jambe1",          "Jambe2"};
}

// Builds the table entry by entry, because a Declared can be moved but not copied and a braced
// list for the whole vector would have to copy. The order of the entries does not matter to the
// test; the order inside each list does. A field added to one of these classes and to its describe
// needs its name here at the same position.
std::vector<Declared> declared() {
  std::vector<Declared> out;
  std::vector<std::string> hammer = gaugeHead();
  // Ten names follow the 23 of gaugeHead, so the hammer is expected to list 33 fields with Camera
  // last.
  for (const char* n : {"maniment", "DirPlayer", "KnockBack", "KnockBackTaille", "JoystickOnZero",
                        "source", "PowerAbility", "gManag", "Manager", "Camera"})
    hammer.push_back(n);
  out.push_back({std::make_unique<Hammer>(), hammer});
  // The maniment and Cooldown entries are also looked up by name in the second test, so renaming
  // either one means changing both tests.
  out.push_back({std::make_unique<Hache>(), {"SkinChoose",     "Montagne",       "leftJoystick",
                                             "rightJoystick",  "direction",      "Power",
                                             "timeFirsAtt",    "Cooldown",       "rb",
                                             "PlayerOneOrTwo", "PowerhitReady",  "directionChosen",
                                             "maniment",       "Bras",           "AutreBras",
                                             "DirPlayer",      "JoystickOnZero", "symboleUlt",
                                             "symboleUlt1",    "symboleUlt2",    "isBlue",
                                             "source",         "PowerAbility",   "gManag",
                                             "Manager",        "Camera",         "ReculLance",
                                             "StopContinue",   "Corps",          "Impact"}});
  // The run source, PowerAbility, gManag, Manager, Camera stands in this same order in seven of
  // the lists. MontagneApp and EpeDoublePlayer are the two without it.
  out.push_back({std::make_unique<Montagne>(),
                 {"taille", "Maxtaille", "HasSound", "source", "PowerAbility", "gManag", "Manager",
                  "Camera", "rationTaille", "rationGrossi"}});
  out.push_back({std::make_unique<MontagneApp>(), {"Montagne", "MontagneCollision"}});
  // Close to the katana's list but not interchangeable with it: here symboleUlt comes after
  // KnockBackTaille, there it comes before isBlue.
  out.push_back({std::make_unique<Pioche>(),
                 {"SkinChoose",
                  "Tnt",
                  "Rock",
                  "Piston",
                  "StatePower",
                  "leftJoystick",
                  "rightJoystick",
                  "speed",
                  "direction",
                  "Power",
                  "timeFirsAtt",
                  "Cooldown",
                  "rb",
                  "PlayerOneOrTwo",
                  "PowerhitReady",
                  "directionChosen",
                  "maniment",
                  "DirPlayer",
                  "JoystickOnZero",
                  "fire",
                  "isBlue",
                  "FireCooldown",
                  "KnockBack",
                  "KnockBackTaille",
                  "symboleUlt",
                  "Logo",
                  "PistonLogo",
                  "RockLogo",
                  "TntLogo",
                  "source",
                  "PowerAbility",
                  "gManag",
                  "Manager",
                  "Camera"}});
  // Camera does not close this list: masseCopy, StopContinue and PlayerParent follow it, so a name
  // appended after Camera would fail the comparison.
  out.push_back({std::make_unique<Faux>(),
                 {"SkinChoose",   "ObjectEnvoi",    "leftJoystick",  "rightJoystick",
                  "direction",    "Power",          "timeFirsAtt",   "Cooldown",
                  "rb",           "PlayerOneOrTwo", "PowerhitReady", "directionChosen",
                  "maniment",     "Bras",           "DirPlayer",     "JoystickOnZero",
                  "symboleUlt",   "isBlue",         "source",        "PowerAbility",
                  "gManag",       "Manager",        "Camera",        "masseCopy",
                  "StopContinue", "PlayerParent"}});
  out.push_back({std::make_unique<katana>(),
                 {"SkinChoose",
                  "Montagne",
                  "StatePower",
                  "leftJoystick",
                  "rightJoystick",
                  "speed",
                  "direction",
                  "Power",
                  "timeFirsAtt",
                  "Cooldown",
                  "rb",
                  "PlayerOneOrTwo",
                  "PowerhitReady",
                  "directionChosen",
                  "maniment",
                  "DirPlayer",
                  "JoystickOnZero",
                  "fire",
                  "symboleUlt",
                  "isBlue",
                  "FireCooldown",
                  "KnockBack",
                  "KnockBackTaille",
                  "source",
                  "PowerAbility",
                  "gManag",
                  "Manager",
                  "Camera"}});
  // A listed name need not be the C++ member's name: YoyoPower is the entry that writes
  // knife.Power, as the second test shows. Scripts depend on the listed one.
  out.push_back(
      {std::make_unique<Knife>(),
       {"SkinChoose", "leftJoystick",   "rightJoystick",   "speed",         "YoyoMoove",
        "YoyoPower",  "PlayerOneOrTwo", "timeFirsAtt",     "PowerhitReady", "directionChosen",
        "Cooldown",   "numberOfUlt",    "IsBlue",          "TraceKnife",    "DirPlayer",
        "timeSlach",  "speedYoyoPower", "distance",        "ImageIsReady",  "JoystickOnZero",
        "SliceKnife", "KnockBack",      "KnockBackTaille", "source",        "PowerAbility",
        "gManag",     "Manager",        "Camera"}});
  // Opens with direction and then Powerhit, the reverse of gaugeHead, and keeps both joysticks at
  // the very end.
  out.push_back({std::make_unique<EpeDoublePlayer>(),
                 {"direction",
                  "Powerhit",
                  "PowerhitReady",
                  "directionChosen",
                  "speed",
                  "speed2",
                  "chargePower",
                  "rb",
                  "rbautre",
                  "chocpower",
                  "choctime",
                  "Propulsion",
                  "PropulsionPower",
                  "active",
                  "RecupHit",
                  "timeFirsAtt",
                  "randomAttackAi",
                  "SwordCharge",
                  "collision",
                  "Gaz",
                  "Base",
                  "zeroAtteintGaz",
                  "playerPress",
                  "PlayerOneOrTwo",
                  "SoundSource",
                  "leftJoystick",
                  "rightJoystick"}});
  return out;
}

// Has each component describe itself into a fresh Fields, gathers the entry names and compares
// them with the table.
TEST(MeleeFields, EveryFieldUnderItsNameInDeclaredOrder) {
  for (Declared& d : declared()) {
    // The loop shares one expectation, so the type name is attached to tell which component a
    // failure belongs to.
    SCOPED_TRACE(d.component->typeName());
    Fields f;
    d.component->describe(f);
    std::vector<std::string> names;
    for (const FieldEntry& e : f.entries()) names.push_back(e.name);
    // Comparing whole vectors catches a missing, extra, renamed or swapped field in one check.
    // EXPECT lets the loop go on to the remaining components after a mismatch.
    EXPECT_EQ(names, d.fields);
  }
}

// Sets fields through their described entries and reads the C++ members back, which shows that an
// entry refers to the live member and not to a copy taken when describe ran.
TEST(MeleeFields, ScriptsCanSetTheTuningValues) {
  Hache axe;
  Fields f;
  axe.describe(f);
  // The answer of set is asserted first, so a refused value stops the test here instead of showing
  // up as a wrong number below.
  ASSERT_EQ(f.find("maniment")->set(Value(12.5f)), "");
  EXPECT_FLOAT_EQ(axe.maniment, 12.5f);
  ASSERT_EQ(f.find("Cooldown")->set(Value(7)), "");
  EXPECT_EQ(axe.Cooldown, 7);
  Knife knife;
  Fields k;
  knife.describe(k);
  // Written under the name YoyoPower and read back from Power, which pins the link between the two
  // names.
  ASSERT_EQ(k.find("YoyoPower")->set(Value(Vec2(0, 1))), "");
  EXPECT_EQ(knife.Power, Vec2(0, 1));
  // The answer that means success above must not come back here: a value of the wrong type has to
  // be refused, not converted.
  EXPECT_NE(k.find("IsBlue")->set(Value(3.0f)), "") << "a bool takes no float";
}

}  // namespace
}  // namespace fm
