// The costumes: the table, the fighter's hidden costume objects that the
// match shows, the menu previews, facing, and that every costume draws
// something of its own on the fighter.
#include "skins/costume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "platform/render.h"
#include "platform/services.h"
#include "scenes/fighter_rig.h"
#include "scenes/skin_art.h"
#include "settings/game_manager.h"
#include "skins/skin_side.h"
#include "weapons/weapon_choose.h"

namespace fm {
namespace {

// Registers the builder as scene 0 and loads it before returning, so the caller can use the
// objects straight away. The builders passed in capture locals by reference, which holds because
// they run within this call and not at some later load.
void buildScene(World& w, std::function<void(World&)> build) {
  w.registerScene(0, "fixture", std::move(build));
  w.loadSceneNow(0);
}

TEST(CostumeTable, TwentyNineNamedCostumesEachWithADrawnMainPiece) {
  const auto& t = costumeTable();
  ASSERT_EQ(static_cast<int>(t.size()), kSkinCount);
  std::set<std::string> names;
  for (const Costume& c : t) {
    // The set swallows repeats, so the size comparison after the loop fails as soon as two
    // costumes share a name.
    names.insert(c.name);
    // This has to stop the test, since front() on an empty vector below would be undefined
    // behaviour.
    ASSERT_FALSE(c.pieces.empty()) << c.name;
    // The main piece is the picture's sprite: never a line.
    EXPECT_NE(c.pieces.front().shape, PieceShape::Ring) << c.name;
    for (const CostumePiece& p : c.pieces) {
      if (p.shape == PieceShape::Polygon) {
        // Three points are the fewest that enclose an area.
        EXPECT_GE(p.points.size(), 3u) << c.name;
      }
      // Points are checked on every shape, not just polygons: one NaN or infinite coordinate would
      // spoil whatever is computed from the outline.
      for (Vec2 q : p.points) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << c.name;
      // Zero is allowed, for pieces that take their extent from points. A NaN size fails as well,
      // because comparing NaN with 0 is false.
      EXPECT_TRUE(p.size.x >= 0 && p.size.y >= 0) << c.name;
    }
  }
  EXPECT_EQ(names.size(), t.size());
  for (const char* hint : {"chapeau", "Echarpe", "yeux", "Spartan", "Samurai"})
    EXPECT_TRUE(names.count(hint)) << hint;
  // Valid numbers run from 0 to kSkinCount - 1. One step past either end must give null rather
  // than a read outside the table.
  EXPECT_EQ(costume(-1), nullptr);
  EXPECT_EQ(costume(kSkinCount), nullptr);
}

// Growing by 0.1 moves each edge of the unit square outwards by 0.1, so a corner at (0.5, 0.5)
// ends at (0.6, 0.6), about 0.14 away along the diagonal. The reversed list describes the same
// square; a growth that assumed one winding would shrink it to 0.4 instead.
TEST(CostumeOutline, GrownPolygonsKeepTheirEdgesTheWidthAwayInBothWindings) {
  const std::vector<Vec2> ccw{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  std::vector<Vec2> cw(ccw.rbegin(), ccw.rend());
  for (const auto& square : {ccw, cw}) {
    auto grown = grownPolygon(square, 0.1f);
    ASSERT_EQ(grown.size(), 4u);
    // Taking absolute values folds the four corners onto one, so a single expected number serves
    // them all.
    for (Vec2 p : grown) {
      EXPECT_NEAR(std::fabs(p.x), 0.6f, 1e-5f);
      EXPECT_NEAR(std::fabs(p.y), 0.6f, 1e-5f);
    }
  }
  // A needle's tip is capped instead of shooting off.
  const std::vector<Vec2> needle{{0, 0}, {1, 0.02f}, {0, 0.04f}};
  // The needle's half angle at the tip is about 0.02 radians, so an uncapped corner would land
  // roughly 0.1 / 0.02 = 5 units away.
  auto grown = grownPolygon(needle, 0.1f);
  // The cap is the width divided by 0.4, here 0.25, plus a little for rounding. Index 1 is the tip
  // in both lists, so growing must keep the order of the points.
  EXPECT_LE(distance(grown[1], needle[1]), 0.1f / 0.4f + 1e-4f);
  // The tip still has to move outwards; a cap that left it in place would pass the distance check
  // alone.
  EXPECT_GT(grown[1].x, 1.0f);
}

// Both fighters with their costumes, built within one scene load. The rigs and costume lists refer
// to objects living in the world, which is declared first and therefore destroyed last.
struct FightFixture {
  World w;
  FighterRig blue, red;
  FighterCostumes blueCostumes, redCostumes;

  // The extra step runs at the end of the build, after the settings object and both costume sets
  // exist, so it can look them up and still change settings before the first frame.
  explicit FightFixture(std::function<void(World&)> extra = {}) {
    buildScene(w, [&](World& world) {
      GameObject& cam = world.create("Main Camera");
      cam.setPosition(Vec3{-2, 5, -10});
      auto& c = cam.add<Camera>();
      c.halfHeight = 0.9f;
      c.background = Color{0.2f, 0.2f, 0.25f, 1};
      world.create("GameManager").add<GameManager>();
      // One options object serves both fighters. Only the side and the position change in between,
      // so they are otherwise built alike.
      FighterRigOptions o;
      o.position = {-2, 1.6f};
      blue = buildFighter(world, o);
      o.red = true;
      o.position = {2, 1.6f};
      red = buildFighter(world, o);
      blueCostumes = buildFighterCostumes(world, blue, false);
      redCostumes = buildFighterCostumes(world, red, true);
      // Calling an empty std::function throws, and empty is the default here.
      if (extra) extra(world);
    });
  }
};

// A costume may have a head piece, a chest piece or both, so either slot can be null, but a number
// with neither would leave that choice invisible.
TEST(FighterCostumes, EverySkinOfEachSideIsThereHiddenOnTheHeadOrChest) {
  FightFixture f;
  for (bool isRed : {false, true}) {
    const FighterCostumes& c = isRed ? f.redCostumes : f.blueCostumes;
    const FighterRig& rig = isRed ? f.red : f.blue;
    ASSERT_EQ(static_cast<int>(c.head.size()), kSkinCount);
    for (int n = 0; n < kSkinCount; ++n) {
      bool any = false;
      for (const ObjectRef& part :
           {c.head[static_cast<std::size_t>(n)], c.chest[static_cast<std::size_t>(n)]}) {
        if (!part) continue;
        any = true;
        EXPECT_FALSE(part->activeSelf());
        // The parent is decided by which list the piece came from: a head piece moves with the
        // head, a chest piece with the body.
        GameObject* expectedParent =
            part == c.head[static_cast<std::size_t>(n)] ? rig.head.get() : rig.body.get();
        EXPECT_EQ(part->parent(), expectedParent);
        if (isRed) {
          // The pointer is used on the next line, so a missing component must end the test here.
          ASSERT_NE(part->get<SkinRouge>(), nullptr);
          EXPECT_EQ(part->get<SkinRouge>()->num, n);
          EXPECT_EQ(part->get<SkinBleu>(), nullptr);
        } else {
          ASSERT_NE(part->get<SkinBleu>(), nullptr);
          EXPECT_EQ(part->get<SkinBleu>()->num, n);
        }
      }
      EXPECT_TRUE(any) << n;
    }
  }
}

// Costume 19 is chosen for blue because it has two pieces, which must appear together; red wears a
// different number, so mixing up the sides would show.
TEST(FighterCostumes, TheMatchStartShowsEachSidesChosenCostumeOnly) {
  FightFixture f([](World& w) {
    GameManager& gm = *GameManager::find(w);
    gm.AccesorieB = 19;  // head and chest pieces
    gm.AccesorieR = 5;
    gm.weaponB = gm.weaponR = 1;
    w.create("weaponChoose").add<weaponChoose>();
  });
  f.w.stepFrame();
  // The comparison works both ways: a visible piece with another number fails just as a hidden
  // piece of number 19 does.
  for (SkinBleu* s : f.w.all<SkinBleu>(true))
    EXPECT_EQ(s->object().activeInHierarchy(), s->num == 19) << s->object().name();
  for (SkinRouge* s : f.w.all<SkinRouge>(true))
    EXPECT_EQ(s->object().activeInHierarchy(), s->num == 5) << s->object().name();
  // The loops above would also pass if costume 19 had no chest piece at all, so its presence is
  // checked directly.
  EXPECT_TRUE(f.blueCostumes.chest[19]);
  EXPECT_TRUE(f.blueCostumes.chest[19]->activeInHierarchy());
}

TEST(FighterCostumes, TheCostumeTurnsWithTheFace) {
  FightFixture f;
  GameObject& worn = *f.blueCostumes.head[25];  // asymmetric: moustache and monocle ring
  worn.setActive(true);
  Sprite* face = f.blue.head->child("Visage")->get<Sprite>();
  // The argument is the direction the face should now look. Stepping a frame first matters,
  // because the costume picks up the face's direction during the frame and not at the moment the
  // flag is set.
  auto check = [&](bool left) {
    f.w.stepFrame();
    // The two flags have opposite senses: the face looks left when unmirrored, the costume pieces
    // look left when mirrored.
    for (Sprite* s : worn.getAllInChildren<Sprite>(true)) EXPECT_EQ(s->mirrored, left);
    for (LineRenderer* l : worn.getAllInChildren<LineRenderer>(true)) {
      // The monocle ring sits at the eye: on the side the face looks to.
      float mean = 0;
      // The lines are judged by their points and not by a flag. The average x lies near the ring's
      // centre, so its sign tells which side of the head the ring is on.
      for (Vec2 p : l->points) mean += p.x;
      mean /= static_cast<float>(l->points.size());
      EXPECT_EQ(mean < 0, left);
    }
  };
  // The blue eye is drawn on the -x side: unmirrored it looks left.
  face->mirrored = false;
  check(true);
  face->mirrored = true;
  check(false);
  face->mirrored = false;
  check(true);
  // Turned while the costume is off: it looks the new way once worn again.
  worn.setActive(false);
  face->mirrored = true;
  // This frame passes while the costume is hidden, so a costume that follows the face only at the
  // moment of the turn would come back facing the old way.
  f.w.stepFrame();
  worn.setActive(true);
  check(false);
}

// Both colours are set after the costumes were built, blue at the end of the load and red after
// it. The beanies must therefore take their colour when switched on; no frame is stepped between
// switching on and checking.
TEST(FighterCostumes, TheBodyColouredBeanieTakesTheChosenColour) {
  FightFixture f([](World& w) { GameManager::find(w)->skinColor = {0, 1, 0, 1}; });
  GameObject& beanie = *f.blueCostumes.head[1];
  beanie.setActive(true);
  EXPECT_EQ(beanie.get<Sprite>()->color, (Color{0, 1, 0, 1}));
  GameObject& redBeanie = *f.redCostumes.head[1];
  GameManager::find(f.w)->skinColor2 = {0.5f, 0, 0.5f, 1};
  redBeanie.setActive(true);
  EXPECT_EQ(redBeanie.get<Sprite>()->color, (Color{0.5f, 0, 0.5f, 1}));
}

// A fingerprint of what is drawn around the blue head.
std::uint64_t drawnPrint(OffscreenRenderer& r, World& w, int& changed,
                         const std::vector<Rgba>* base, std::vector<Rgba>* out) {
  r.draw(w);
  // The print mixes in one colour byte at a time by xor and multiplication, so it depends on where
  // a colour appears as well as on which colours appear. The arithmetic is unsigned and wraps
  // around by definition.
  std::uint64_t h = 1469598103934665603ull;
  changed = 0;
  std::vector<Rgba> px;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) {
      Rgba p = r.pixel(x, y);
      px.push_back(p);
      // Alpha stays out of the print, though the pixel comparison below uses the whole pixel.
      for (std::uint8_t c : {p.r, p.g, p.b}) h = (h ^ c) * 1099511628211ull;
    }
  // Counts the pixels that differ from the base picture, which must come from a renderer of the
  // same size. Without a base the count stays 0.
  if (base)
    for (std::size_t i = 0; i < px.size(); ++i) changed += !(px[i] == (*base)[i]);
  if (out) *out = px;
  return h;
}

TEST(FighterCostumes, EveryCostumeDrawsItsOwnPictureOnTheFighter) {
  OffscreenRenderer r(96, 96);
  ASSERT_TRUE(r.ok()) << r.error();
  FightFixture f;
  GameObject* cam = f.w.find("Main Camera");
  cam->setPosition(Vec3{-2, 5.1f, -10});
  // The view is 2.8 units high over 96 pixels, about 0.029 units per pixel. The 40 pixels demanded
  // below thus amount to roughly 0.034 square units.
  cam->get<Camera>()->halfHeight = 1.4f;
  f.w.stepFrame();
  std::vector<Rgba> bare;
  int changed = 0;
  // The bare fighter's print goes in first, so a costume that draws nothing collides with it.
  std::set<std::uint64_t> prints{drawnPrint(r, f.w, changed, nullptr, &bare)};
  for (int n = 0; n < kSkinCount; ++n) {
    auto parts = {f.blueCostumes.head[static_cast<std::size_t>(n)],
                  f.blueCostumes.chest[static_cast<std::size_t>(n)]};
    for (const ObjectRef& p : parts)
      if (p) p->setActive(true);
    // Steps a frame with the costume on before drawing, so the picture includes whatever the
    // pieces adjust during a frame, such as their facing.
    f.w.stepFrame();
    prints.insert(drawnPrint(r, f.w, changed, &bare, nullptr));
    EXPECT_GT(changed, 40) << "skin " << n << " " << costume(n)->name;
    // The pieces come off again before the next number; otherwise costumes would pile up and every
    // picture would differ for the wrong reason.
    for (const ObjectRef& p : parts)
      if (p) p->setActive(false);
  }
  // The set drops equal prints, so the full count means the costumes differ from one another as
  // well as from the bare fighter.
  EXPECT_EQ(prints.size(), static_cast<std::size_t>(kSkinCount) + 1);
}

TEST(SkinPreviews, APreviewIsOnePictureWhosePiecesFollowItsSprite) {
  World w;
  GameObject* parent = nullptr;
  std::vector<GameObject*> blue, red;
  buildScene(w, [&](World& world) {
    parent = &world.create("Scene");
    PreviewFrame fb = PreviewFrame::stickman({0, 148}, 18, false);
    PreviewFrame fr = PreviewFrame::stickman({0, 148}, 18, true);
    blue = buildSkinPreviews(world, *parent, false, fb);
    red = buildSkinPreviews(world, *parent, true, fr);
  });
  ASSERT_EQ(static_cast<int>(blue.size()), kSkinCount);
  for (int n = 0; n < kSkinCount; ++n) {
    GameObject& b = *blue[static_cast<std::size_t>(n)];
    GameObject& rr = *red[static_cast<std::size_t>(n)];
    ASSERT_NE(b.get<SkinBleu>(), nullptr);
    ASSERT_NE(rr.get<SkinRouge>(), nullptr);
    EXPECT_EQ(b.get<SkinBleu>()->num, n);
    EXPECT_EQ(rr.get<SkinRouge>()->num, n);
    // One picture per number in the menu: the pieces carry no skin component.
    EXPECT_EQ(b.getAllInChildren<SkinBleu>(true).size(), 1u);
    EXPECT_NE(b.get<skin>(), nullptr);
    // The lowest numbers are open from the start, with a separate limit for each side.
    EXPECT_EQ(b.get<SkinBleu>()->Accessible, n < kFreeBlueSkins);
    EXPECT_EQ(rr.get<SkinRouge>()->Accessible, n < kFreeRedSkins);
    EXPECT_FALSE(b.get<Sprite>()->drawn());
    for (Sprite* s : rr.getAllInChildren<Sprite>(true)) EXPECT_TRUE(s->mirrored);
    for (Sprite* s : b.getAllInChildren<Sprite>(true)) EXPECT_FALSE(s->mirrored);
  }
  w.stepFrame();
  // Counts over Drawable, so lines are included along with sprites. The first number is how many
  // are drawn, the second how many there are.
  auto drawnCount = [](GameObject& o) {
    int n = 0, all = 0;
    for (auto* d : o.getAllInChildren<Drawable>(true)) {
      ++all;
      n += d->drawn();
    }
    return std::pair{n, all};
  };
  GameObject& spartan = *blue[5];
  EXPECT_EQ(drawnCount(spartan).first, 0);
  // Only the root sprite is switched, as the menu does. The pieces copy its state during the next
  // frame, hence the step before counting.
  spartan.get<Sprite>()->setDrawn(true);
  w.stepFrame();
  auto [drawn, all] = drawnCount(spartan);
  // With a single drawable the equality below would prove nothing about the pieces following.
  EXPECT_GT(all, 3);
  EXPECT_EQ(drawn, all);
  spartan.get<Sprite>()->setDrawn(false);
  w.stepFrame();
  EXPECT_EQ(drawnCount(spartan).first, 0);
  // The body-coloured skin starts in the side's colour (the menu repaints it).
  EXPECT_EQ(blue[1]->get<Sprite>()->color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(red[1]->get<Sprite>()->color, (Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace fm
