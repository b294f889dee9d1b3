// What the survival arena holds: the track templates laid out by the
// generator, the simple computer fighters and their timed spawners, the
// knock-back blast they set off, the meteor spawner a weapon power
// switches on, and the body-part skins of the full fighters.
// docs/survival.md gives the values and why they were chosen.
#pragma once

#include <vector>

#include "platform/core.h"

namespace fm {

class barre;
class PlayerDirection;

// The values of a run: how the pressure grows.
namespace survival {
// The computer fighters' steering speed in the template; each return
// from a pool adds 0.5 (the first appearance included) up to 7.5.
constexpr float kStartSpeed = 2.0f;
// Spawn heights: they drop in from above the ground, below the first
// platform row (15).
constexpr float kSpawnLow = 6.0f;
constexpr float kSpawnHigh = 9.0f;

struct Wave {
  const char* name;
  float firstAfter;  // seconds before the first spawn
  float every;       // seconds between spawns
  int pool;          // fighters of this wave in play at most
  float minX, maxX;  // where along the track they appear
};
// Three waves join one after the other: one fighter now and then near
// the start, then more of them further along, then many, fast, anywhere.
constexpr Wave kWaves[] = {
    {"Vague 1", 3.0f, 7.0f, 2, -25.0f, 45.0f},
    {"Vague 2", 30.0f, 6.0f, 3, -30.0f, 120.0f},
    {"Vague 3", 75.0f, 4.0f, 4, -30.0f, 250.0f},
};

// Knock-back blast: its field lives this many steps once restarted.
constexpr int kBlastSteps = 2;
constexpr float kBlastRadius = 1.0f;

// Meteors: a shower drops one every so often around the player.
constexpr float kMeteorEvery = 0.3f;
constexpr int kMeteorPool = 8;
constexpr float kMeteorSpread = 15.0f;
constexpr int kMeteorLifeSteps = 250;
constexpr float kMeteorRadius = 0.6f;
constexpr float kMeteorMass = 3.0f;
}  // namespace survival

// The track pieces, as templates.
struct TrackTemplates {
  ObjectRef rising;    // "Escalier Montant": six steps up, 17.66 long
  ObjectRef falling;   // "Escalier Descendant": six steps down and the low run-out
  ObjectRef flat;      // "Palier": the high flat section
  ObjectRef pad;       // "Propulseur": a bouncy pad, laid flat by its quarter turn
  ObjectRef platform;  // "Plateforme": a floating platform, 10 wide
  ObjectRef endWall;   // "Butée fin": closes the far end
};
TrackTemplates buildTrackTemplates(World& w);

struct ComputerFighterOptions {
  Ref<barre> playerBar;  // the first player's bar (score, drain, touch damage)
  Ref<barre> secondBar;  // the second human's bar (drain)
  float speed = survival::kStartSpeed;
};

// The parts of a simple computer fighter, for tests and the spawners.
struct ComputerFighter {
  ObjectRef root;  // "IA"
  ObjectRef head;  // "Tete IA", with Ai_HP before its skin (the other parts relay to it)
  ObjectRef chest;
  ObjectRef belly;
  ObjectRef arm;
  ObjectRef bout;  // the steering point "bout IA"
  ObjectRef legs[2];
  ObjectRef feet[2];
  ObjectRef eyes;
  ObjectRef deadEyes;
};

// A simple computer fighter: a black head, torso, arm, legs and feet
// (every part at x = 0 on its root, as reuse puts them back), steered by
// the wandering brain (IsHuman false, AiMaster true), unarmed: it dies on
// the first weapon touch on any part and hurts a player by reaching the
// player's body. Built under `parent` (a template when the
// parent is one, or when `asTemplate` is set); the root starts hidden.
ComputerFighter buildComputerFighter(World& w, const ComputerFighterOptions& options,
                                     GameObject* parent = nullptr, bool asTemplate = true);

// A meteor for the meteor spawner (a template whose root starts hidden).
GameObject& buildMeteorTemplate(World& w);

struct SurvivalContentOptions {
  // Looked up as "Barre Gauche" / "Barre Droite" when not given.
  Ref<barre> playerBar;
  Ref<barre> secondBar;
  // The meteor spawner follows this object ("Corps" when not given).
  ObjectRef follow;
};

struct SurvivalContent {
  ObjectRef generator;              // "Generateur" with SurvivorMapGeneration
  ObjectRef trackEnd;               // "Fin de piste" with FinDePiste
  std::vector<ObjectRef> spawners;  // "Vague 1" … with Createrrain
  ObjectRef meteors;                // "Meteores" with MeteoreApparition
  ObjectRef blast;                  // "explosion (2)" with its field "RedKnockback2"
  TrackTemplates track;
  ObjectRef fighterTemplate;
  ObjectRef meteorTemplate;
};

// Adds everything survival needs under the survival arena (the template
// the match set-up copies). Build it after the health bars and the blue
// fighter exist.
SurvivalContent addSurvivalContent(World& w, GameObject& survivalArena,
                                   const SurvivalContentOptions& options = {});

// Puts a body-part skin on every body-part sprite below a full fighter's
// root (the parts with a collider and a sprite on the fighter's body
// layer; outline pieces, the bubble and the weapons are left alone).
// `red` marks the red side's parts. Returns how many were added.
int addBodySkins(GameObject& fighterRoot, bool red);

}  // namespace fm
