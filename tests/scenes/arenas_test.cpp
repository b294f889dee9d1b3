// The arena tables: every duel arena is there, is solid where the
// fighters start, stays clear of the boundary frame, and the closed
// arenas have their own way out over a pit.
#include "scenes/arenas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "arena/hazards.h"
#include "arena/scenery.h"
#include "fighter/destroy_in_time.h"
#include "match/game_begin.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/explosion.h"

namespace fm {
namespace {

// The corners of a block's box (its circle's box for boulders), turned.
void extent(const ArenaBlock& b, float& left, float& right, float& bottom, float& top) {
  // Half sizes, so a block 4 wide and 2 high at the origin with no turn comes out as -2 to 2
  // across and -1 to 1 up.
  const float h = b.size.y * 0.5f, w = b.size.x * 0.5f;
  // The limits start inverted, far beyond the coordinates used here, so the first corner replaces
  // all four and the later ones can only widen the box.
  left = bottom = 1e9f;
  right = top = -1e9f;
  for (Vec2 corner : {Vec2{-w, -h}, Vec2{w, -h}, Vec2{w, h}, Vec2{-w, h}}) {
    // A circle covers the same ground however it is turned, so its corners skip the rotation;
    // turning them would make the box wider than the boulder.
    Vec2 p = b.shape == BlockShape::Circle ? b.position + corner
                                           : b.position + corner.rotated(b.rotation);
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
}

// Arenas 28 and 29 are exempt from the frame margins. Arena 22 is not: it needs its own way out as
// they do, but its blocks must still stay inside the frame.
bool closedArena(int n) { return n == 28 || n == 29; }

TEST(Arenas, EveryDuelArenaHasATableAndTwentyOneHasNone) {
  const std::vector<int> numbers = duelArenaNumbers();
  EXPECT_EQ(numbers.size(), 31u);
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 21), 0);
  for (int n : numbers) {
    const ArenaLayout* l = arenaLayout(n);
    // An assert and not an expect, because the lines below read through the pointer and a missing
    // table would crash the run.
    ASSERT_NE(l, nullptr) << n;
    EXPECT_EQ(l->number, n);
    EXPECT_FALSE(l->title.empty());
    EXPECT_FALSE(l->blocks.empty());
  }
  EXPECT_EQ(arenaLayout(21), nullptr);
  EXPECT_EQ(arenaLayout(32), nullptr);
  // -1 lies outside the duel list but still has a table; 21 and 32 give null, so callers can't
  // treat the lookup as total.
  ASSERT_NE(arenaLayout(-1), nullptr);
}

TEST(Arenas, BlocksUseTheGroundTags) {
  for (int n : duelArenaNumbers()) {
    // Gathers the tags of one arena, so that after its blocks are checked the set shows whether at
    // least one of them was plain "sol".
    std::set<std::string> tags;
    for (const ArenaBlock& b : arenaLayout(n)->blocks) {
      EXPECT_TRUE(b.tag == "sol" || b.tag == "rebond" || b.tag == "mur") << n << " " << b.name;
      EXPECT_GT(b.size.x, 0.0f);
      EXPECT_GT(b.size.y, 0.0f);
      tags.insert(b.tag);
    }
    EXPECT_TRUE(tags.count("sol")) << n;
  }
}

TEST(Arenas, SomeArenasHaveWallsAndBouncyPads) {
  int walls = 0, pads = 0;
  for (int n : duelArenaNumbers()) {
    // Flags per arena, added below as 0 or 1: an arena with six walls still counts once towards
    // the five that must have some.
    bool wall = false, pad = false;
    for (const ArenaBlock& b : arenaLayout(n)->blocks) {
      wall |= b.tag == "mur";
      pad |= b.tag == "rebond";
    }
    walls += wall;
    pads += pad;
  }
  EXPECT_GE(walls, 5);
  EXPECT_GE(pads, 3);
}

TEST(Arenas, AreThirtyOneDifferentLayouts) {
  std::set<std::string> seen;
  for (int n : duelArenaNumbers()) {
    // The key holds only geometry: position, size and rotation in table order. Two arenas that
    // differ just in tags, names or friction therefore count as repeats, while the same blocks
    // listed in another order do not.
    std::ostringstream key;
    for (const ArenaBlock& b : arenaLayout(n)->blocks)
      key << b.position.x << ',' << b.position.y << ',' << b.size.x << ',' << b.size.y << ','
          << b.rotation << ';';
    EXPECT_TRUE(seen.insert(key.str()).second) << "arena " << n << " repeats another";
  }
}

TEST(Arenas, StayInsideTheBoundaryFrame) {
  // These are the inner edges of the frame: its zones are stored as centre and size in the order
  // left, right, bottom. A bottom zone centred at y -23 and 8 high, for example, would have its
  // edge at -19.
  const float frameLeft = kBoundaryFrame[0].centre.x + kBoundaryFrame[0].size.x * 0.5f;
  const float frameRight = kBoundaryFrame[1].centre.x - kBoundaryFrame[1].size.x * 0.5f;
  const float frameBottom = kBoundaryFrame[2].centre.y + kBoundaryFrame[2].size.y * 0.5f;
  for (int n : duelArenaNumbers()) {
    if (closedArena(n)) continue;
    // Arena 16 raises the bottom zone by 5 units.
    const float floor = frameBottom + (n == 16 ? 5.0f : 0.0f);
    for (const ArenaBlock& b : arenaLayout(n)->blocks) {
      float l, r, bottom, t;
      extent(b, l, r, bottom, t);
      // Blocks keep at least 1 unit from the side zones and half a unit from the bottom one. The
      // top is not checked, since the frame has no zone up there.
      EXPECT_GT(l, frameLeft + 1) << n << " " << b.name;
      EXPECT_LT(r, frameRight - 1) << n << " " << b.name;
      EXPECT_GT(bottom, floor + 0.5f) << n << " " << b.name;
    }
  }
}

TEST(Arenas, ArenasWithoutTheFrameHaveAWayOutUnderAnElectricStrip) {
  // The tower and the cage hide the frame and the pit is walled in: each
  // has electric strips in its floor over a zone of its own.
  for (int n : {22, 28, 29}) {
    const ArenaLayout& l = *arenaLayout(n);
    // The checks below index and loop over these lists, and a loop over an empty list would pass
    // without having tested a thing.
    ASSERT_FALSE(l.hazards.electric.empty()) << n;
    ASSERT_FALSE(l.zones.empty()) << n;
    for (const ArenaElectric& e : l.hazards.electric) {
      // One zone is enough for a strip. It must span the strip's x and have its centre more than 3
      // units lower: for a strip at x 6, y 0, a zone centred at x 5 and 4 wide spans 3 to 7 and
      // fits if its y is under -3.
      bool below = false;
      for (const ArenaZone& z : l.zones)
        below = below || (std::fabs(e.position.x - z.position.x) < z.size.x * 0.5f &&
                          z.position.y < e.position.y - 3.0f);
      EXPECT_TRUE(below) << "arena " << n << ": nothing under the strip at " << e.position.x;
    }
    // Mirrored about the start spots, so neither side is nearer its way out.
    EXPECT_FLOAT_EQ(l.hazards.electric[0].position.x, -l.hazards.electric[1].position.x) << n;
  }
  EXPECT_TRUE(arenaLayout(-1)->zones.empty());
}

// Live copies of a table, with their colliders in the physics world.
struct LiveArena {
  // The world must be declared before the root, since members are built in this order and the
  // root's initialiser builds its objects inside the world.
  World w;
  GameObject* root;
  explicit LiveArena(int n) : root(&buildArenaObjects(w, *arenaLayout(n), "Arena")) {}
};

// Hazards and moving scenery, checked by their own tests.
bool isDressing(const GameObject& o) {
  // The walk starts at the object itself and climbs to the top, so a plain sprite or collider hung
  // under a trap counts as part of the trap.
  for (const GameObject* p = &o; p; p = p->parent())
    if (p->get<Trap>() || p->get<electricity>() || p->get<disemblr>() || p->get<Respawn>() ||
        p->get<explosion>() || p->get<DestroyInTime>() || p->get<waveModulation>() ||
        p->get<GareManager>() || p->get<Parralax>())
      return true;
  return false;
}

TEST(Arenas, BuildSolidBlocksOnTheSceneryLayer) {
  for (int n : duelArenaNumbers()) {
    LiveArena a(n);
    int blocks = 0, zones = 0;
    for (GameObject* o : a.w.allObjects()) {
      // The root only groups the blocks and has no collider of its own to check.
      if (o == a.root || isDressing(*o)) continue;
      EXPECT_EQ(o->layer(), layers::kScenery) << n << " " << o->name();
      Collider* c = o->get<BoxCollider>();
      // Boulders carry a circle in place of a box, so both kinds must be tried before an object is
      // taken for scenery.
      if (!c) c = o->get<CircleCollider>();
      if (!c) {
        EXPECT_EQ(o->get<Sprite>()->drawingLayer, "Background");  // scenery
        continue;
      }
      if (c->isTrigger()) {
        // Triggers are the arena's own zones. They carry no tag and draw nothing, while a solid
        // block needs both a tag and a sprite.
        ++zones;
        EXPECT_EQ(o->tag(), "Untagged");
        EXPECT_EQ(o->get<Sprite>(), nullptr);
      } else {
        ++blocks;
        EXPECT_NE(o->tag(), "Untagged");
        ASSERT_NE(o->get<Sprite>(), nullptr);
      }
    }
    // The totals catch what the loop can't: a block built without its collider would pass as
    // scenery above, but leaves this count one short of the table.
    EXPECT_EQ(blocks, static_cast<int>(arenaLayout(n)->blocks.size())) << n;
    EXPECT_EQ(zones, static_cast<int>(arenaLayout(n)->zones.size())) << n;
  }
}

TEST(Arenas, GroundTopsAtZeroUnderBothStartSpotsWithRoomAbove) {
  for (int n : duelArenaNumbers()) {
    LiveArena a(n);
    PhysicsWorld& p = a.w.physics();
    for (Vec2 spot : {kBlueStart, kRedStart}) {
      // Probing 0.05 below the spot here and 0.05 above it further down pins the ground's top to
      // within a tenth of a unit.
      Collider* under = p.overlapPoint(spot + Vec2{0, -0.05f});
      ASSERT_NE(under, nullptr) << "arena " << n << " has no ground at " << spot.x;
      EXPECT_FALSE(under->isTrigger());
      EXPECT_TRUE(under->object().tag() == "sol" || under->object().tag() == "rebond");
      // Twelve probes cover a column 0.8 wide and 2.7 high, a little taller than the 2.5 box that
      // the next test drops on the same spot.
      for (float y : {0.05f, 1.0f, 2.0f, 2.7f})
        for (float dx : {-0.4f, 0.0f, 0.4f})
          EXPECT_EQ(p.overlapPoint(spot + Vec2{dx, y}), nullptr)
              << "arena " << n << " is blocked above " << spot.x << " at height " << y;
    }
  }
}

TEST(Arenas, AFighterSizedBoxDroppedOnEachStartSpotComesToRestThere) {
  for (int n : duelArenaNumbers()) {
    LiveArena a(n);
    std::vector<GameObject*> boxes;
    for (Vec2 spot : {kBlueStart, kRedStart}) {
      GameObject& box = a.w.create("Stand-in");
      // The box is 2.5 high, so with its centre at 1.75 its underside starts half a unit above the
      // spot and it has to fall and land.
      box.setPosition(spot + Vec2{0, 1.75f});
      // Without the frozen rotation a box could tip over, and its centre would then no longer tell
      // the height of the ground.
      box.add<Rigidbody>().setFreezeRotation(true);
      box.add<BoxCollider>().setSize({0.8f, 2.5f});
      boxes.push_back(&box);
    }
    for (int i = 0; i < 100; ++i) a.w.stepFrame();
    for (GameObject* box : boxes) {
      // Half the box height is 1.25, so this centre means ground at height zero. The speed check
      // after it rules out a box that is merely passing that height.
      EXPECT_NEAR(box->position().y, 1.25f, 0.1f) << "arena " << n;
      EXPECT_LT(box->get<Rigidbody>()->velocity().length(), 0.05f) << "arena " << n;
    }
  }
}

TEST(Arenas, ZonesAreTriggerBoxes) {
  World w;
  // Centred at y -23 and 8 high, the zone tops out at -19, and 74 wide it reaches x 37. So (36,
  // -20) is just inside and (0, -18) is one unit above it.
  GameObject& z = buildBoundaryZone(w, nullptr, "Limite Bas", {0, -23}, {74, 8});
  EXPECT_EQ(z.layer(), layers::kScenery);
  auto* c = z.get<BoxCollider>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isTrigger());
  EXPECT_EQ(c->size(), (Vec2{74, 8}));
  EXPECT_TRUE(c->overlapPoint({36, -20}));
  EXPECT_FALSE(c->overlapPoint({0, -18}));
}

TEST(Arenas, TemplatesAreNeitherFoundNorStepped) {
  World w;
  GameObject& t = buildArenaTemplate(w, *arenaLayout(0), "Map1");
  EXPECT_TRUE(t.isTemplate());
  EXPECT_EQ(w.find("Map1"), nullptr);
  EXPECT_EQ(w.find("Sol"), nullptr);
  // The template's ground covers this point but must stay out of the physics world. The same probe
  // hits after instantiating, which shows that the point was well chosen.
  EXPECT_EQ(w.physics().overlapPoint({0, -1}), nullptr);
  GameObject& copy = w.instantiate(t);
  EXPECT_FALSE(copy.isTemplate());
  ASSERT_NE(w.physics().overlapPoint({0, -1}), nullptr);
}

TEST(Arenas, IceIsSlippery) {
  for (const ArenaBlock& b : arenaLayout(31)->blocks) EXPECT_LT(b.friction, 0.1f) << b.name;
}

}  // namespace
}  // namespace fm
