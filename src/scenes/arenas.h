// The arena templates as data: one table per arena (solid blocks with
// their tags, scenery without colliders, extra fall-out zones) and the
// small builders that turn a table into a template of the fight scene.
//
// Every duel arena is laid out around the two start spots: the blue
// fighter stands at (-4, 0) and the red one at (4, 0), on ground whose
// top is at y = 0. The fight scene's boundary frame (left, right and
// bottom zones) encloses every duel arena except the two closed ones.
#pragma once

#include <string>
#include <vector>

#include "platform/core.h"

namespace fm {

enum class BlockShape { Box, Circle };

// What a solid block does besides standing there.
enum class BlockKind {
  Plain,
  Shrinking,  // shrinks away after its first contact
  Breakable,  // weapons break it, darker with each touch
  Bumper,     // flashes green on contact
};

// A block that shuttles: leg 1 along `leg`, back along −`leg`, then a
// pause. Speeds in units per second along the block's own axes.
struct BlockShuttle {
  Vec2 leg;
  int legSteps = 0;  // 0: the block stays put
  int pauseSteps = 50;
};

// A solid piece of the arena on the scenery layer.
struct ArenaBlock {
  std::string name = "Bloc";
  Vec2 position;  // centre
  Vec2 size;      // box: width and height; circle: diameter in x
  float rotation = 0.0f;
  Color color;
  Color rim{0, 0, 0, 0};    // a lighter strip along the top; alpha 0 = none
  std::string tag = "sol";  // "sol" ground, "rebond" bouncy ground, "mur" wall
  BlockShape shape = BlockShape::Box;
  float friction = 0.4f;
  float bounciness = 0.0f;
  BlockKind kind = BlockKind::Plain;
  BlockShuttle shuttle;
};

// Scenery drawn behind the fight, without a collider.
struct ArenaDecor {
  Vec2 position;
  Vec2 size;
  float rotation = 0.0f;
  Color color;
  BlockShape shape = BlockShape::Box;
  float z = 40.0f;           // larger is farther
  std::vector<Vec2> points;  // when set: a polygon around `position` (size unused)
};

// A fall-out zone that belongs to the arena itself (lava, a river).
struct ArenaZone {
  std::string name;
  Vec2 position;
  Vec2 size;
};

// A contact grenade on the ground; it comes back a while after going off.
struct ArenaGrenade {
  Vec2 position;
};

// An electric strip: a fighter that touches it loses its colliders and
// falls through the arena (into one of the arena's zones).
struct ArenaElectric {
  Vec2 position;
  Vec2 size;
};

// An electric coil of one side: it grips the other side's fighter that
// walks into it.
struct ArenaGrip {
  Vec2 position;
  bool red = false;
};

// A wave on water: a wide sprite whose width breathes.
struct ArenaWave {
  Vec2 position;
  Vec2 size;  // at scale 1; the breathing scale is about 0.02–0.06
  Color color;
};

// The train station: two trains on two tracks that cross the arena, and
// the warning lights that turn red while a train is near.
struct ArenaStation {
  float upperTrack = 0.0f;  // the height the upper train runs on (its bottom)
  float lowerTrack = -8.0f;
  float speed = 30.0f;   // units per second
  int pauseSteps = 400;  // out of sight between runs
};

// Everything an arena does besides standing still.
struct ArenaHazards {
  std::vector<ArenaGrenade> grenades;
  std::vector<ArenaElectric> electric;
  std::vector<ArenaGrip> grips;
  std::vector<ArenaWave> waves;
  bool station = false;
  ArenaStation stationLayout;
  // Decor at this depth or farther moves with the camera as a parallax
  // layer; 0 leaves every piece fixed.
  float parallaxDepth = 60.0f;
  float parallaxSpeed = 20.0f;
};

struct ArenaLayout {
  int number = 0;     // -1 survival, 0–31 (never 21)
  std::string title;  // shown in docs and the gallery
  std::vector<ArenaBlock> blocks;
  std::vector<ArenaDecor> decor;
  std::vector<ArenaZone> zones;
  ArenaHazards hazards;
  // Puts the arena's behaviour on the built objects (hazards, moving
  // scenery, the survival track generator); null when it has none.
  void (*dress)(World& w, GameObject& root) = nullptr;
};

// Where the fighters stand when the match starts (their feet).
constexpr Vec2 kBlueStart{-4, 0};
constexpr Vec2 kRedStart{4, 0};

// The fight scene's boundary frame, in LimiteDeLaMap order: left, right,
// bottom. Arena 16 raises the bottom one by 5.
struct BoundaryBox {
  const char* name;
  Vec2 centre;
  Vec2 size;
};
constexpr BoundaryBox kBoundaryFrame[3] = {
    {"Limite Gauche", {-33, 14}, {8, 120}},
    {"Limite Droite", {33, 14}, {8, 120}},
    {"Limite Bas", {0, -23}, {74, 8}},
};

// The duel arena numbers that are built: 0–31 without 21.
std::vector<int> duelArenaNumbers();
// The table of an arena (-1 survival, 0–31 except 21); null otherwise.
const ArenaLayout* arenaLayout(int number);

// A fall-out zone: an invisible trigger box on the scenery layer. Both
// the frame and the arena zones are made here, so the end-of-match
// component is added in one place.
GameObject& buildBoundaryZone(World& w, GameObject* parent, const std::string& name, Vec2 centre,
                              Vec2 size);

// Builds the arena's table as a template named `templateName` (never
// stepped or found until a copy is made).
GameObject& buildArenaTemplate(World& w, const ArenaLayout& layout,
                               const std::string& templateName);
// Builds the arena's table as live objects under `parent` (the gallery,
// tests).
GameObject& buildArenaObjects(World& w, const ArenaLayout& layout, const std::string& name,
                              GameObject* parent = nullptr);

}  // namespace fm
