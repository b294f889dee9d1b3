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

struct ArenaLayout {
  int number = 0;     // -1 survival, 0–31 (never 21)
  std::string title;  // shown in docs and the gallery
  std::vector<ArenaBlock> blocks;
  std::vector<ArenaDecor> decor;
  std::vector<ArenaZone> zones;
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
