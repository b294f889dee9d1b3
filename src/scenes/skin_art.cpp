/*
 * Holds the costumes as a table of drawn pieces and turns them into scene objects for the fight
 * and for the menu previews. Sizes and places are in head radii, with the front of the face
 * towards +x. buildFighterCostumes hangs hidden roots on the rig's head and chest, while
 * buildSkinPreview puts a whole costume under one root and mirrors it for red. Both fill in a
 * Dresser, which draws the first piece on the root itself and the rest on children. A costume's
 * number is its place in the table, and pictures, lookups and results all rely on it.
 */
#include "scenes/skin_art.h"

#include <algorithm>
#include <cmath>

#include "platform/maths.h"
#include "platform/physics.h"
#include "scenes/fighter_rig.h"
#include "skins/costume.h"
#include "skins/skin_side.h"

namespace fm {

namespace {

using L = CostumeLayer;
using P = CostumePaint;

// ------------------------------------------------------------------ palette

constexpr Color kInk{0.06f, 0.06f, 0.08f, 1};
constexpr Color kWhite{0.97f, 0.97f, 0.97f, 1};
constexpr Color kBlack{0.12f, 0.12f, 0.14f, 1};
constexpr Color kGold{0.96f, 0.78f, 0.22f, 1};
constexpr Color kGoldDark{0.78f, 0.56f, 0.12f, 1};
constexpr Color kRed{0.86f, 0.12f, 0.12f, 1};
constexpr Color kSteel{0.66f, 0.69f, 0.74f, 1};
constexpr Color kSteelDark{0.42f, 0.45f, 0.5f, 1};
constexpr Color kBronze{0.8f, 0.55f, 0.22f, 1};
constexpr Color kBronzeDark{0.58f, 0.36f, 0.12f, 1};
constexpr Color kBrown{0.56f, 0.35f, 0.17f, 1};
constexpr Color kBrownDark{0.35f, 0.2f, 0.09f, 1};
constexpr Color kPurple{0.42f, 0.22f, 0.66f, 1};
constexpr Color kPurpleDark{0.28f, 0.13f, 0.46f, 1};
constexpr Color kPink{1.0f, 0.58f, 0.72f, 1};
constexpr Color kIvory{0.95f, 0.91f, 0.78f, 1};
constexpr Color kGinger{0.88f, 0.45f, 0.14f, 1};
// Translucent, so the head stays visible through the astronaut's bubble, which is drawn over the
// face.
constexpr Color kGlass{0.62f, 0.86f, 1.0f, 0.3f};
constexpr Color kNavy{0.14f, 0.16f, 0.27f, 1};
constexpr Color kLacquer{0.6f, 0.1f, 0.1f, 1};
constexpr Color kNeonGreen{0.35f, 0.92f, 0.3f, 1};
constexpr Color kFlame{1.0f, 0.5f, 0.08f, 1};
constexpr Color kFlameCore{1.0f, 0.86f, 0.25f, 1};
constexpr Color kCyan{0.35f, 1.0f, 0.95f, 1};
constexpr Color kEgypt{0.15f, 0.3f, 0.72f, 1};
constexpr Color kSantaRed{0.84f, 0.1f, 0.13f, 1};
constexpr Color kYellow{1.0f, 0.82f, 0.12f, 1};

// Added on every side of a shape, so a 1.3 wide rectangle gets a rim 1.54 wide. Rings use half of
// it, because their rim shows on both the inner and the outer edge.
constexpr float kOutlineWidth = 0.12f;  // head radii
// Costume roots sit this much nearer than their part, so that pieces on
// the part's own sort order draw over it; pieces step nearer in turn.
constexpr float kRootZ = -0.05f;
constexpr float kPieceZ = 0.01f;

// Head centre above the chest centre, in head radii (the fight rig's).
constexpr float kHeadAboveChest = 2.05f;

// ------------------------------------------------------------ shape helpers

CostumePiece shapePiece(PieceShape shape, Vec2 at, Vec2 size, Color c, L layer) {
  // `size` is the full width and height, not a radius. Paint, anchor and outline keep the struct's
  // defaults here; the table changes them with the calls chained after each piece.
  CostumePiece p;
  p.shape = shape;
  p.at = at;
  p.size = size;
  p.color = c;
  p.layer = layer;
  return p;
}
CostumePiece rect(Vec2 at, Vec2 size, Color c, L layer = L::OverHead) {
  return shapePiece(PieceShape::Rect, at, size, c, layer);
}
CostumePiece circle(Vec2 at, Vec2 size, Color c, L layer = L::OverHead) {
  return shapePiece(PieceShape::Circle, at, size, c, layer);
}
CostumePiece capsule(Vec2 at, Vec2 size, Color c, L layer = L::OverHead) {
  return shapePiece(PieceShape::Capsule, at, size, c, layer);
}
CostumePiece poly(std::vector<Vec2> points, Color c, L layer = L::OverHead) {
  // A polygon's points already hold its place and size, so `at` stays zero and the size is 1 by 1.
  // shapeSprite reads only the points for this shape, so setting `at` on a polygon would not move
  // it.
  CostumePiece p = shapePiece(PieceShape::Polygon, {}, {1, 1}, c, layer);
  p.points = std::move(points);
  return p;
}
CostumePiece ring(Vec2 at, Vec2 radii, float width, Color c, L layer = L::OverHead) {
  // Radii are doubled to fit the full-size convention, and ringLine halves them again: radii 0.78
  // by 0.22 are stored as 1.56 by 0.44. `width` is the thickness of the line.
  CostumePiece p = shapePiece(PieceShape::Ring, at, radii * 2.0f, c, layer);
  p.width = width;
  return p;
}

// Half an ellipse standing on y = baseY, from +x over the top to -x.
std::vector<Vec2> dome(float halfWidth, float baseY, float topY, int n = 14) {
  // With the default n of 14, dome(1.0, 0.46, 1.36) starts at (1.0, 0.46), reaches (0, 1.36) at i
  // = 7 and ends at (-1.0, 0.46); the flat base is the closing edge. An even n is needed for a
  // point exactly at the top, and n must not be zero because the angle divides by it.
  std::vector<Vec2> out;
  for (int i = 0; i <= n; ++i) {
    float t = kPi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({halfWidth * maths::cos(t), baseY + (topY - baseY) * maths::sin(t)});
  }
  return out;
}

// A band around the head between two heights, `grow` wider than the head.
std::vector<Vec2> bandAcross(float y0, float y1, float grow, int n = 4) {
  // Half the width of a unit circle at height y, so the band hugs the head: at y = 0.4 with grow
  // 0.06 it is 0.917 + 0.06 = 0.977. The max keeps the root from a negative number when y lies
  // beyond the head. A negative grow pulls the band inside the head's outline.
  auto halfWidth = [grow](float y) { return std::sqrt(std::max(0.0f, 1.0f - y * y)) + grow; };
  std::vector<Vec2> out;
  for (int i = 0; i <= n; ++i) {
    float y = y0 + (y1 - y0) * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({halfWidth(y), y});
  }
  // The right edge was walked from y0 to y1; the left edge is walked back the other way, so the
  // outline goes round once without crossing itself.
  for (int i = n; i >= 0; --i) {
    float y = y0 + (y1 - y0) * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({-halfWidth(y), y});
  }
  return out;
}

std::vector<Vec2> ellipse(Vec2 centre, Vec2 radii, float angleDeg = 0.0f, int n = 18) {
  // The first point is not repeated at the end, so a caller that draws an open line must close it,
  // as ringLine does. The turn is applied before the centre is added, which tilts the ellipse in
  // place instead of swinging it round the head.
  std::vector<Vec2> out;
  for (int i = 0; i < n; ++i) {
    float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
    Vec2 p{radii.x * maths::cos(t), radii.y * maths::sin(t)};
    out.push_back(centre + p.rotated(angleDeg));
  }
  return out;
}

std::vector<Vec2> star(Vec2 centre, float outer, float inner = 0.45f) {
  // Starts straight up and steps 36 degrees at a time, alternating tips and notches. With outer
  // 0.28 the notches lie at 0.28 * 0.45 = 0.126 from the centre.
  std::vector<Vec2> out;
  for (int i = 0; i < 10; ++i) {
    float r = (i % 2 == 0) ? outer : outer * inner;
    float t = kPi / 2.0f + kPi * static_cast<float>(i) / 5.0f;
    out.push_back(centre + Vec2{r * maths::cos(t), r * maths::sin(t)});
  }
  return out;
}

// A crest of spikes standing on the head between two angles (degrees,
// counter-clockwise from +x); tips lean by `lean` degrees.
std::vector<Vec2> spikes(float a0, float a1, int count, float baseRadius, float tipRadius,
                         float lean) {
  // Makes count + 1 base points with a tip between each pair. For 35 to 170 degrees with 5 spikes
  // the step is 27, so the first tip is at 35 + 13.5 + 10 = 58.5 degrees when the lean is 10. With
  // a0 below a1, a positive lean tips the spikes towards the back of the head. `count` must be
  // above zero, since the step divides by it.
  std::vector<Vec2> out;
  auto at = [](float deg, float r) {
    return Vec2{r * maths::cos(deg * kDegToRad), r * maths::sin(deg * kDegToRad)};
  };
  for (int k = 0; k <= count; ++k) {
    float base = a0 + (a1 - a0) * static_cast<float>(k) / static_cast<float>(count);
    out.push_back(at(base, baseRadius));
    if (k < count) {
      float mid = base + (a1 - a0) * 0.5f / static_cast<float>(count);
      out.push_back(at(mid + lean, tipRadius));
    }
  }
  // Back along the inside, so the crest is a band sunk into the head.
  for (int k = 4; k >= 0; --k) out.push_back(at(a0 + (a1 - a0) * k / 4.0f, baseRadius * 0.35f));
  return out;
}

// A disc of radius r with a slot cut in from the front between two
// heights, reaching back to x = slotX.
std::vector<Vec2> slottedDisc(float r, float y0, float y1, float slotX, int n = 28) {
  // The arc runs counter-clockwise from the slot's upper lip over the top, round the back and up
  // to the lower lip. Adding a full turn to `bottom` makes it take that long way: for radius 1.06
  // and heights -0.1 and 0.44 it goes from about 24.5 to 354.6 degrees. The clamp keeps asin in
  // its domain when a height lies beyond the radius.
  const float top = maths::asin(std::clamp(y1 / r, -1.0f, 1.0f));
  const float bottom = maths::asin(std::clamp(y0 / r, -1.0f, 1.0f)) + 2.0f * kPi;
  std::vector<Vec2> out;
  for (int i = 0; i <= n; ++i) {
    float t = top + (bottom - top) * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({r * maths::cos(t), r * maths::sin(t)});
  }
  // The arc ends at the lower lip, so the slot's lower inner corner must come first. Swapping
  // these two points would make the outline cross itself.
  out.push_back({slotX, y0});
  out.push_back({slotX, y1});
  return out;
}

// A thin straight stroke as a polygon.
std::vector<Vec2> stroke(Vec2 a, Vec2 b, float width) {
  // `n` is the sideways step of half the width, so a stroke of 0.12 has its long sides 0.06 from
  // the line between a and b. The two ends must differ, since their difference gives the
  // direction.
  Vec2 d = (b - a).normalized();
  Vec2 n{-d.y * width * 0.5f, d.x * width * 0.5f};
  return {a - n, b - n, b + n, a + n};
}

// ------------------------------------------------------------------- table

std::vector<Costume> makeTable() {
  // The position of an entry is its costume number, so inserting or reordering entries would give
  // existing numbers other art. Within an entry the order matters too: later pieces draw over
  // earlier ones on the same layer, and the first piece of a root becomes the root's own sprite.
  // Head pieces are placed from the head's centre and chest pieces from the chest's. Pieces with
  // side or body paint may leave their colour as {}, because pieceColor then ignores it.
  std::vector<Costume> t;
  auto add = [&t](const char* name, std::vector<CostumePiece> pieces) {
    t.push_back({name, std::move(pieces)});
  };

  // 0: a headband with its knot and two tails.
  add("Bandeau", {
                     poly(bandAcross(0.4f, 0.72f, 0.06f), {}).painted(P::Side),
                     circle({-1.0f, 0.56f}, {0.34f, 0.34f}, {}).painted(P::Side),
                     poly({{-0.98f, 0.62f}, {-1.8f, 0.92f}, {-1.7f, 0.6f}}, {}, L::BehindHead)
                         .painted(P::Side),
                     poly({{-0.98f, 0.5f}, {-1.62f, 0.14f}, {-1.78f, 0.42f}}, {}, L::BehindHead)
                         .painted(P::Side),
                 });
  // 1: a beanie in the body colour with a white rim and pompom.
  add("Bonnet", {
                    poly(dome(1.0f, 0.46f, 1.36f), {}).painted(P::Body),
                    capsule({0, 0.48f}, {2.14f, 0.36f}, kWhite),
                    circle({0, 1.42f}, {0.5f, 0.5f}, kWhite),
                });
  // 2: a top hat.
  add("chapeau", {
                     rect({0.02f, 1.52f}, {1.3f, 1.2f}, kBlack),
                     rect({0.02f, 1.08f}, {1.3f, 0.3f}, {}).painted(P::SideDark).bare(),
                     capsule({0.02f, 0.9f}, {2.15f, 0.24f}, kBlack),
                 });
  // 3: a striped scarf round the neck, one end hanging, one flying back.
  add("Echarpe",
      {
          // The wrap sits over the chin, so it is drawn over the head.
          capsule({0, 1.1f}, {1.86f, 0.5f}, {}, L::OverFace).painted(P::Side).onChest(),
          rect({-0.36f, 1.1f}, {0.16f, 0.46f}, kWhite, L::OverFace).onChest().bare(),
          rect({0.36f, 1.1f}, {0.16f, 0.46f}, kWhite, L::OverFace).onChest().bare(),
          poly({{-0.7f, 1.24f},
                {-1.55f, 1.34f},
                {-2.15f, 1.02f},
                {-2.0f, 0.7f},
                {-1.35f, 0.9f},
                {-0.7f, 0.88f}},
               {}, L::OverChest)
              .painted(P::Side)
              .onChest(),
          rect({-0.42f, 0.42f}, {0.42f, 1.0f}, {}, L::OverChest).painted(P::Side).onChest(),
          rect({-0.42f, 0.58f}, {0.42f, 0.13f}, kWhite, L::OverChest).onChest().bare(),
          rect({-0.42f, 0.28f}, {0.42f, 0.13f}, kWhite, L::OverChest).onChest().bare(),
      });
  // 4: big round cartoon eyes.
  add("yeux", {
                  circle({0.32f, 0.22f}, {0.64f, 0.76f}, kWhite, L::OverFace),
                  circle({0.86f, 0.2f}, {0.5f, 0.64f}, kWhite, L::OverFace),
                  circle({0.44f, 0.16f}, {0.28f, 0.34f}, kInk, L::OverFace).bare(),
                  circle({0.94f, 0.15f}, {0.22f, 0.3f}, kInk, L::OverFace).bare(),
                  circle({0.5f, 0.24f}, {0.09f, 0.09f}, kWhite, L::OverFace).bare(),
                  poly(stroke({0.05f, 0.66f}, {0.6f, 0.74f}, 0.12f), kInk).bare(),
              });
  // 5: a crested bronze helmet with cheek guards and a nose guard.
  add("Spartan", {
                     poly({{1.07f, 0.44f},
                           {0.82f, 0.88f},
                           {0.3f, 1.12f},
                           {-0.3f, 1.12f},
                           {-0.82f, 0.86f},
                           {-1.09f, 0.3f},
                           {-1.09f, -0.42f},
                           {-0.72f, -0.98f},
                           {0.56f, -0.98f},
                           {0.74f, -0.36f},
                           {0.3f, -0.22f},
                           {0.26f, 0.2f},
                           {1.07f, 0.2f}},
                          kBronze),
                     poly({{0.72f, 0.95f},
                           {0.55f, 1.6f},
                           {-0.2f, 1.88f},
                           {-0.98f, 1.62f},
                           {-1.5f, 0.92f},
                           {-1.12f, 0.8f},
                           {-0.62f, 1.22f},
                           {0.1f, 1.28f},
                           {0.45f, 1.02f}},
                          kRed, L::BehindHead),
                     poly(bandAcross(0.62f, 0.74f, 0.07f), Color(1, 0.82f, 0.5f, 0.55f)).bare(),
                     rect({0.94f, -0.06f}, {0.16f, 0.46f}, kBronzeDark),
                     circle({-0.55f, -0.2f}, {0.34f, 0.34f}, kBronzeDark).bare(),
                 });
  // 6: a lacquered helmet with a golden crescent and a neck guard.
  add("Samurai", {
                     poly(dome(1.1f, 0.32f, 1.22f), kNavy),
                     poly({{-0.6f, 0.36f}, {-1.38f, 0.22f}, {-1.6f, -0.36f}, {-0.82f, -0.2f}},
                          kNavy, L::BehindHead),
                     poly({{-0.7f, 0.0f}, {-1.5f, -0.18f}, {-1.6f, -0.36f}, {-0.82f, -0.2f}},
                          kLacquer, L::BehindHead)
                         .bare(),
                     capsule({0, 0.38f}, {2.34f, 0.3f}, kLacquer),
                     poly({{0.48f, 0.92f},
                           {1.32f, 1.92f},
                           {0.98f, 1.22f},
                           {0.55f, 1.12f},
                           {0.18f, 1.22f},
                           {-0.24f, 1.96f},
                           {0.08f, 1.04f}},
                          kGold),
                     circle({0.35f, 1.02f}, {0.28f, 0.28f}, kGoldDark),
                 });
  // 7: a jewelled crown.
  add("Couronne", {
                      poly({{-0.85f, 0.72f},
                            {0.85f, 0.72f},
                            {1.0f, 1.6f},
                            {0.56f, 1.16f},
                            {0.3f, 1.76f},
                            {0.0f, 1.2f},
                            {-0.3f, 1.76f},
                            {-0.56f, 1.16f},
                            {-1.0f, 1.6f}},
                           kGold),
                      rect({0, 0.86f}, {1.76f, 0.3f}, kGoldDark).bare(),
                      circle({0, 0.86f}, {0.24f, 0.24f}, kRed).bare(),
                      circle({-0.52f, 0.86f}, {0.18f, 0.18f}, {0.2f, 0.45f, 1.0f, 1}).bare(),
                      circle({0.52f, 0.86f}, {0.18f, 0.18f}, {0.2f, 0.8f, 0.35f, 1}).bare(),
                      circle({0.3f, 1.78f}, {0.18f, 0.18f}, kGold),
                      circle({-0.3f, 1.78f}, {0.18f, 0.18f}, kGold),
                      circle({1.0f, 1.62f}, {0.16f, 0.16f}, kGold),
                      circle({-1.0f, 1.62f}, {0.16f, 0.16f}, kGold),
                  });
  // 8: devil horns and a pointed tail.
  add("Cornes",
      {
          poly({{0.18f, 0.9f}, {0.45f, 1.38f}, {0.92f, 1.74f}, {0.78f, 1.3f}, {0.72f, 0.72f}},
               kRed),
          poly({{-0.72f, 0.72f}, {-0.8f, 1.3f}, {-0.62f, 1.72f}, {-0.3f, 1.32f}, {-0.22f, 0.9f}},
               {0.66f, 0.08f, 0.08f, 1}, L::BehindHead),
          poly({{-0.45f, -0.85f},
                {-1.3f, -1.32f},
                {-1.86f, -0.98f},
                {-1.74f, -0.86f},
                {-1.3f, -1.12f},
                {-0.5f, -0.66f}},
               kRed, L::BehindBody)
              .onChest(),
          poly({{-1.74f, -0.62f}, {-2.2f, -1.12f}, {-1.62f, -1.16f}}, kRed, L::BehindBody)
              .onChest(),
      });
  // 9: a halo over the head and a feathered wing on the back.
  add("Aureole",
      {
          circle({0, 1.5f}, {1.9f, 0.62f}, {1.0f, 0.93f, 0.55f, 0.35f}).bare(),
          ring({0, 1.5f}, {0.78f, 0.22f}, 0.14f, kGold),
          poly({{-0.3f, 0.72f},
                {-1.4f, 1.72f},
                {-2.35f, 1.55f},
                {-2.1f, 1.0f},
                {-2.35f, 0.55f},
                {-1.95f, 0.02f},
                {-1.98f, -0.42f},
                {-1.2f, -0.3f},
                {-0.3f, 0.2f}},
               kWhite, L::BehindBody)
              .onChest(),
          poly(stroke({-0.7f, 0.6f}, {-1.9f, 1.2f}, 0.07f), {0.78f, 0.8f, 0.86f, 1}, L::BehindBody)
              .onChest()
              .bare(),
          poly(stroke({-0.7f, 0.35f}, {-1.85f, 0.3f}, 0.07f), {0.78f, 0.8f, 0.86f, 1},
               L::BehindBody)
              .onChest()
              .bare(),
      });
  // 10: a pirate's tricorn with a skull, and an eye patch.
  add("Pirate", {
                    poly({{-1.28f, 0.56f},
                          {1.32f, 0.56f},
                          {1.06f, 0.88f},
                          {0.6f, 1.56f},
                          {0.0f, 1.76f},
                          {-0.6f, 1.56f},
                          {-1.06f, 0.92f}},
                         kBlack),
                    capsule({0.02f, 0.62f}, {2.5f, 0.16f}, kGold).bare(),
                    circle({0.05f, 1.18f}, {0.44f, 0.4f}, kWhite).bare(),
                    circle({-0.04f, 1.2f}, {0.1f, 0.1f}, kBlack).bare(),
                    circle({0.14f, 1.2f}, {0.1f, 0.1f}, kBlack).bare(),
                    poly({{0.36f, 0.36f}, {-0.98f, 0.78f}, {-0.96f, 0.62f}, {0.36f, 0.2f}}, kBlack),
                    circle({0.5f, 0.16f}, {0.46f, 0.52f}, kBlack, L::OverFace),
                });
  // 11: a ninja hood with an eye slot and a headband in the side colour.
  add("Ninja", {
                   poly(slottedDisc(1.06f, -0.1f, 0.44f, 0.02f), {0.13f, 0.13f, 0.17f, 1}),
                   poly(bandAcross(0.52f, 0.74f, 0.09f), {}).painted(P::Side),
                   poly({{-1.0f, 0.68f}, {-1.82f, 0.9f}, {-1.72f, 0.62f}}, {}, L::BehindHead)
                       .painted(P::Side),
                   poly({{-1.0f, 0.58f}, {-1.6f, 0.2f}, {-1.78f, 0.44f}}, {}, L::BehindHead)
                       .painted(P::Side),
               });
  // 12: a horned steel helmet and a ginger beard.
  add("Viking", {
                    poly(dome(1.08f, 0.3f, 1.16f), kSteel),
                    poly({{0.55f, 0.7f},
                          {1.0f, 0.86f},
                          {1.46f, 1.36f},
                          {1.56f, 1.92f},
                          {1.2f, 1.42f},
                          {0.72f, 1.08f}},
                         kIvory),
                    poly({{-0.55f, 0.7f},
                          {-0.72f, 1.08f},
                          {-1.2f, 1.42f},
                          {-1.56f, 1.92f},
                          {-1.46f, 1.36f},
                          {-1.0f, 0.86f}},
                         {0.85f, 0.81f, 0.68f, 1}, L::BehindHead),
                    capsule({0, 0.34f}, {2.26f, 0.3f}, kBrown),
                    rect({0.96f, 0.04f}, {0.18f, 0.64f}, kSteelDark),
                    poly({{0.08f, -0.4f},
                          {1.02f, -0.32f},
                          {0.96f, -0.92f},
                          {0.6f, -1.52f},
                          {0.36f, -1.2f},
                          {-0.08f, -0.86f}},
                         kGinger),
                    circle({-0.5f, 0.34f}, {0.1f, 0.1f}, kGoldDark).bare(),
                    circle({0.5f, 0.34f}, {0.1f, 0.1f}, kGoldDark).bare(),
                });
  // 13: a knight's great helm with a visor slot and a plume.
  add("Chevalier", {
                       poly({{-1.12f, -0.96f},
                             {1.12f, -0.96f},
                             {1.14f, 0.5f},
                             {0.92f, 1.0f},
                             {0.4f, 1.2f},
                             {-0.4f, 1.2f},
                             {-0.92f, 1.0f},
                             {-1.14f, 0.5f}},
                            kSteel, L::OverFace),
                       poly({{0.1f, 1.1f},
                             {-0.28f, 1.72f},
                             {-1.2f, 1.94f},
                             {-1.92f, 1.32f},
                             {-1.4f, 1.36f},
                             {-0.7f, 1.22f},
                             {-0.3f, 1.0f}},
                            {}, L::BehindHead)
                           .painted(P::Side),
                       rect({0.56f, 0.22f}, {1.12f, 0.16f}, kInk, L::OverFace).bare(),
                       rect({0.1f, 0.0f}, {0.1f, 1.9f}, kSteelDark, L::OverFace).bare(),
                       circle({0.78f, -0.42f}, {0.1f, 0.1f}, kInk, L::OverFace).bare(),
                       circle({0.56f, -0.5f}, {0.1f, 0.1f}, kInk, L::OverFace).bare(),
                       circle({0.78f, -0.66f}, {0.1f, 0.1f}, kInk, L::OverFace).bare(),
                   });
  // 14: a cowboy hat and a bandana.
  add("Cowboy", {
                    poly({{-0.66f, 0.7f},
                          {0.72f, 0.7f},
                          {0.78f, 1.46f},
                          {0.36f, 1.62f},
                          {0.1f, 1.46f},
                          {-0.16f, 1.62f},
                          {-0.62f, 1.5f}},
                         kBrown),
                    rect({0.04f, 0.86f}, {1.38f, 0.22f}, kBrownDark).bare(),
                    poly({{-1.58f, 0.88f},
                          {-1.2f, 0.62f},
                          {0, 0.55f},
                          {1.2f, 0.62f},
                          {1.62f, 0.92f},
                          {1.16f, 0.8f},
                          {0, 0.75f},
                          {-1.16f, 0.8f}},
                         kBrown),
                    // The bandana is knotted over the chin.
                    poly({{-0.82f, 1.2f}, {0.9f, 1.2f}, {0.36f, 0.2f}}, {}, L::OverFace)
                        .painted(P::SideDark)
                        .onChest(),
                    circle({0.1f, 0.96f}, {0.1f, 0.1f}, kWhite, L::OverFace).onChest().bare(),
                    circle({0.52f, 0.92f}, {0.1f, 0.1f}, kWhite, L::OverFace).onChest().bare(),
                    circle({0.34f, 0.56f}, {0.1f, 0.1f}, kWhite, L::OverFace).onChest().bare(),
                });
  // 15: a wizard's starry hat and a long white beard.
  add("Sorcier", {
                     poly({{-1.0f, 0.56f},
                           {1.05f, 0.56f},
                           {0.46f, 1.4f},
                           {0.1f, 2.2f},
                           {-0.46f, 2.76f},
                           {-0.2f, 2.2f},
                           {-0.46f, 1.4f}},
                          kPurple),
                     capsule({0, 0.56f}, {2.62f, 0.3f}, kPurpleDark),
                     poly(star({0.02f, 1.2f}, 0.24f), kYellow).bare(),
                     poly(star({-0.14f, 1.86f}, 0.15f), kYellow).bare(),
                     poly({{0.0f, -0.36f},
                           {1.06f, -0.2f},
                           {1.0f, -0.9f},
                           {0.56f, -1.92f},
                           {0.36f, -1.3f},
                           {-0.1f, -0.8f}},
                          kWhite),
                 });
  // 16: a chef's toque and a curled moustache.
  add("Chef",
      {
          rect({0, 0.96f}, {1.5f, 0.56f}, kWhite),
          circle({-0.5f, 1.46f}, {0.82f, 0.82f}, kWhite, L::BehindHead),
          circle({0.02f, 1.62f}, {0.92f, 0.92f}, kWhite, L::BehindHead),
          circle({0.52f, 1.46f}, {0.82f, 0.82f}, kWhite, L::BehindHead),
          poly({{0.34f, -0.14f}, {0.96f, -0.04f}, {1.14f, -0.3f}, {0.86f, -0.24f}, {0.6f, -0.36f}},
               kBrownDark),
      });
  // 17: a space helmet with a glass bubble and a backpack.
  add("Astronaute",
      {
          circle({0.1f, 0.05f}, {2.7f, 2.7f}, kGlass, L::OverFace).bare(),
          ring({0.1f, 0.05f}, {1.35f, 1.35f}, 0.1f, {0.92f, 0.94f, 0.98f, 1}, L::OverFace),
          capsule({0.08f, -1.24f}, {2.2f, 0.46f}, {0.9f, 0.92f, 0.95f, 1}, L::OverFace),
          circle({0.66f, 0.78f}, {0.5f, 0.24f}, {1, 1, 1, 0.75f}, L::OverFace).bare(),
          rect({-0.98f, 0.1f}, {0.82f, 1.72f}, {0.86f, 0.88f, 0.92f, 1}, L::BehindBody).onChest(),
          rect({-0.98f, 0.42f}, {0.82f, 0.22f}, {}, L::BehindBody)
              .painted(P::SideDark)
              .onChest()
              .bare(),
      });
  // 18: a clown's nose, rainbow hair and a tiny hat.
  add("Clown", {
                   circle({1.04f, -0.06f}, {0.52f, 0.52f}, kRed, L::OverFace),
                   circle({-0.86f, 0.55f}, {0.9f, 0.9f}, {1.0f, 0.5f, 0.1f, 1}, L::BehindHead),
                   circle({-0.36f, 0.96f}, {0.8f, 0.8f}, {0.2f, 0.8f, 0.3f, 1}, L::BehindHead),
                   circle({0.3f, 1.0f}, {0.76f, 0.76f}, {0.25f, 0.55f, 1.0f, 1}, L::BehindHead),
                   circle({0.86f, 0.66f}, {0.6f, 0.6f}, {1.0f, 0.3f, 0.6f, 1}, L::BehindHead),
                   poly({{-0.26f, 0.92f}, {0.36f, 0.92f}, {0.12f, 1.72f}}, kYellow),
                   circle({0.12f, 1.74f}, {0.24f, 0.24f}, kRed),
               });
  // 19: a hero's mask, cape and chest emblem.
  add("Heros",
      {
          poly(bandAcross(-0.1f, 0.44f, 0.06f), kYellow),
          poly({{0.3f, 1.06f},
                {-0.4f, 1.16f},
                {-1.5f, 0.2f},
                {-2.32f, -1.92f},
                {-1.2f, -1.62f},
                {-0.5f, -1.92f},
                {0.2f, -0.5f}},
               {}, L::BehindBody)
              .painted(P::SideDark)
              .onChest(),
          capsule({0, 1.02f}, {1.42f, 0.36f}, {}, L::OverChest).painted(P::Side).onChest(),
          circle({0.18f, 0.1f}, {0.72f, 0.72f}, kYellow, L::OverChest).onChest(),
          poly(star({0.18f, 0.1f}, 0.28f), {}, L::OverChest).painted(P::SideDark).onChest().bare(),
      });
  // 20: bunny ears and front teeth.
  add("Lapin",
      {
          poly(ellipse({0.24f, 1.56f}, {0.28f, 0.8f}, -12.0f), kWhite, L::BehindHead),
          poly(ellipse({0.26f, 1.58f}, {0.14f, 0.58f}, -12.0f), kPink, L::BehindHead).bare(),
          poly(ellipse({-0.26f, 1.5f}, {0.26f, 0.76f}, 15.0f), {0.86f, 0.86f, 0.88f, 1},
               L::BehindBody),
          circle({0.98f, -0.04f}, {0.22f, 0.18f}, kPink).bare(),
          rect({0.82f, -0.48f}, {0.2f, 0.26f}, kWhite),
      });
  // 21: cat ears and whiskers.
  add("Chat",
      {
          poly({{0.14f, 0.84f}, {0.86f, 0.6f}, {0.7f, 1.52f}}, kBlack, L::BehindHead),
          poly({{0.3f, 0.86f}, {0.74f, 0.72f}, {0.66f, 1.26f}}, kPink, L::BehindHead).bare(),
          poly({{-0.14f, 0.9f}, {-0.8f, 0.66f}, {-0.54f, 1.56f}}, {0.2f, 0.2f, 0.24f, 1},
               L::BehindBody),
          poly({{0.92f, -0.02f}, {1.06f, -0.04f}, {0.98f, -0.14f}}, kPink).bare(),
          poly(stroke({0.72f, -0.16f}, {1.46f, -0.02f}, 0.05f), kInk).bare(),
          poly(stroke({0.72f, -0.24f}, {1.48f, -0.28f}, 0.05f), kInk).bare(),
          poly(stroke({0.72f, -0.32f}, {1.4f, -0.52f}, 0.05f), kInk).bare(),
      });
  // 22: a mohawk and a spiked collar.
  add("Punk",
      {
          poly(spikes(35.0f, 170.0f, 5, 0.92f, 1.8f, 10.0f), kNeonGreen, L::BehindHead),
          capsule({0, 1.06f}, {1.64f, 0.32f}, kBlack, L::OverFace).onChest(),
          poly({{-0.5f, 1.16f}, {-0.4f, 1.42f}, {-0.3f, 1.16f}}, kSteel, L::OverFace)
              .onChest()
              .bare(),
          poly({{-0.1f, 1.16f}, {0.0f, 1.42f}, {0.1f, 1.16f}}, kSteel, L::OverFace)
              .onChest()
              .bare(),
          poly({{0.3f, 1.16f}, {0.4f, 1.42f}, {0.5f, 1.16f}}, kSteel, L::OverFace).onChest().bare(),
      });
  // 23: a baseball cap in the side colours.
  add("Casquette",
      {
          poly(dome(1.06f, 0.34f, 1.2f), {}).painted(P::Side),
          poly({{0.8f, 0.34f}, {1.8f, 0.28f}, {1.74f, 0.48f}, {0.8f, 0.58f}}, {})
              .painted(P::SideDark),
          poly(stroke({0.0f, 1.18f}, {0.62f, 0.36f}, 0.06f), {}).painted(P::SideDark).bare(),
          circle({0, 1.2f}, {0.22f, 0.16f}, {}).painted(P::SideDark).bare(),
      });
  // 24: a striped royal headcloth with a cobra and a false beard.
  add("Pharaon",
      {
          poly({{1.0f, 0.4f},
                {0.86f, 0.88f},
                {0.2f, 1.16f},
                {-0.6f, 1.06f},
                {-1.1f, 0.6f},
                {-1.3f, -0.3f},
                {-1.5f, -1.36f},
                {-0.86f, -1.36f},
                {-0.6f, -0.36f},
                {-0.2f, 0.2f},
                {0.3f, 0.4f}},
               kGold),
          poly(bandAcross(0.58f, 0.7f, 0.0f), kEgypt).bare(),
          poly(bandAcross(0.86f, 0.97f, -0.05f), kEgypt).bare(),
          rect({-1.14f, -0.72f}, {0.5f, 0.13f}, kEgypt).bare(),
          rect({-1.2f, -1.06f}, {0.56f, 0.13f}, kEgypt).bare(),
          poly({{0.9f, 0.54f}, {1.16f, 0.78f}, {1.12f, 1.04f}, {0.96f, 0.9f}}, kGoldDark),
          capsule({0.62f, -0.98f}, {0.2f, 0.5f}, kEgypt),
      });
  // 25: a bowler hat, a monocle and a handlebar moustache.
  add("Gentleman",
      {
          poly(dome(0.86f, 0.76f, 1.56f), kBlack),
          capsule({0, 0.76f}, {2.12f, 0.2f}, kBlack),
          rect({0, 0.86f}, {1.68f, 0.16f}, {0.55f, 0.1f, 0.12f, 1}).bare(),
          poly({{0.4f, -0.26f},
                {0.76f, -0.16f},
                {1.1f, -0.26f},
                {1.36f, -0.06f},
                {1.3f, -0.36f},
                {1.0f, -0.46f},
                {0.76f, -0.36f},
                {0.46f, -0.46f},
                {0.2f, -0.3f}},
               kBrownDark),
          ring({0.48f, 0.17f}, {0.3f, 0.33f}, 0.07f, kGold, L::OverFace),
          poly(stroke({0.42f, -0.16f}, {0.22f, -0.92f}, 0.04f), kGold, L::OverFace).bare(),
      });
  // 26: a robot's box head with a glowing eye, an antenna and a grille.
  add("Robot", {
                   rect({0, 0}, {2.12f, 1.96f}, kSteel),
                   rect({0.5f, 0.18f}, {0.92f, 0.46f}, {0.1f, 0.28f, 0.32f, 1}),
                   circle({0.48f, 0.17f}, {0.3f, 0.3f}, kCyan, L::OverFace).bare(),
                   rect({0, 1.24f}, {0.1f, 0.56f}, kSteelDark),
                   circle({0, 1.56f}, {0.3f, 0.3f}, kRed),
                   circle({-0.34f, -0.04f}, {0.36f, 0.36f}, kSteelDark),
                   rect({0.66f, -0.48f}, {0.5f, 0.07f}, kInk).bare(),
                   rect({0.66f, -0.62f}, {0.5f, 0.07f}, kInk).bare(),
                   rect({0.66f, -0.76f}, {0.5f, 0.07f}, kInk).bare(),
               });
  // 27: flaming hair.
  add("Feu",
      {
          poly(spikes(0.0f, 190.0f, 6, 0.9f, 1.9f, 22.0f), kFlame, L::BehindHead),
          poly(spikes(20.0f, 170.0f, 5, 0.9f, 1.45f, 22.0f), kFlameCore, L::BehindHead).bare(),
      });
  // 28: a floppy red hat with a pompom, and a white beard.
  add("Noel", {
                  poly({{-1.05f, 0.62f},
                        {1.05f, 0.62f},
                        {0.82f, 1.32f},
                        {0.2f, 1.74f},
                        {-0.6f, 1.78f},
                        {-1.3f, 1.34f},
                        {-1.56f, 0.78f},
                        {-1.3f, 0.94f},
                        {-0.9f, 1.04f}},
                       kSantaRed),
                  capsule({0, 0.66f}, {2.32f, 0.4f}, kWhite),
                  circle({-1.52f, 0.74f}, {0.46f, 0.46f}, kWhite),
                  circle({0.4f, -0.74f}, {1.26f, 1.0f}, kWhite),
                  circle({0.92f, -0.52f}, {0.62f, 0.62f}, kWhite),
                  capsule({0.82f, -0.2f}, {0.62f, 0.22f}, {0.9f, 0.9f, 0.92f, 1}),
              });
  // The table holds 29 costumes, numbered 0 to 28. A new one belongs after the last entry, so that
  // the numbers already in use keep their meaning.
  return t;
}

// ------------------------------------------------------------------ dressing

// Everything one build needs to turn pieces into objects.
struct Dresser {
  World& w;
  // Picks the side's tones in pieceColor and tells CostumeTint which side it serves.
  bool red = false;
  // Colour for pieces with body paint at build time. Previews keep it, while in the fight those
  // pieces also get a CostumeTint.
  Color body;
  // Turns each piece's costume layer into a sorting order, so the same art can be stacked
  // differently in the fight and in the menu.
  CostumeOrders orders;
  std::string drawingLayer = "Default";
  bool mirrorNow = false;         // a preview facing left
  bool followRoot = false;        // preview pieces follow the root's sprite
  bool tintFromSettings = false;  // fight: body pieces take the settings' colour
  // Object layer given to every child. It must be set before dress runs; the fight build sets it
  // again for each root, because head and chest may differ.
  int layer = 0;

  // Used for ring lines only, whose points are flipped one by one. Sprites keep the art's own
  // points and are turned by their `mirrored` flag, so flipping those here as well would cancel
  // out.
  Vec2 flip(Vec2 p) const { return mirrorNow ? Vec2{-p.x, p.y} : p; }

  void shapeSprite(Sprite& s, const CostumePiece& p, Vec2 offset, float grow) const {
    switch (p.shape) {
      case PieceShape::Rect:
        s.shape = Shape::Rect;
        break;
      case PieceShape::Circle:
        s.shape = Shape::Circle;
        break;
      case PieceShape::Capsule:
        s.shape = Shape::Capsule;
        break;
      // A ring ends up here as a polygon without points, so it must not be the first piece of a
      // root. dress sends the later rings to ringLine instead, and no entry in the table begins
      // with one.
      case PieceShape::Polygon:
      case PieceShape::Ring:
        s.shape = Shape::Polygon;
        break;
    }
    // Polygons carry their place in their points, so the offset is added to each point after
    // growing. The other shapes keep their size and move through the pivot.
    if (s.shape == Shape::Polygon) {
      s.size = {1, 1};
      s.points = grow > 0.0f ? grownPolygon(p.points, grow) : p.points;
      for (Vec2& q : s.points) q += offset;
    } else {
      // Grows both sides of each axis: a 1.3 by 1.2 rectangle grown by 0.12 becomes 1.54 by 1.44
      // around the same centre.
      s.size = p.size + Vec2{2 * grow, 2 * grow};
      s.pivot = p.at + offset;
    }
    s.mirrored = mirrorNow;
    s.drawingLayer = drawingLayer;
  }

  void ringLine(LineRenderer& l, const CostumePiece& p, Vec2 offset, float grow, Color c) const {
    // Local points, so the ring moves and scales with its costume's root.
    l.useWorldSpace = false;
    l.roundEnds = true;
    l.points = ellipse(p.at + offset, p.size * 0.5f, 0.0f, 28);
    // The ellipse leaves its end open, and repeating the first point closes the line. This comes
    // before the flip so that both copies are mirrored alike.
    l.points.push_back(l.points.front());
    for (Vec2& q : l.points) q = flip(q);
    // A rim widens the line on both edges: the halo's 0.14 with a grow of 0.06 gives 0.26, leaving
    // 0.06 of ink inside and outside the gold.
    l.startWidth = l.endWidth = p.width + 2 * grow;
    l.startColor = l.endColor = c;
    l.drawingLayer = drawingLayer;
  }

  GameObject& child(GameObject& root, const std::string& name, float z) const {
    // Parented to the root, so hiding, moving or scaling the root takes every piece along. Only z
    // differs between children, because each shape's place is in its sprite or line.
    GameObject& o = w.create(name, &root);
    o.setLayer(layer);
    o.setLocalPosition({0, 0, z});
    return o;
  }

  void follow(GameObject& o, Sprite* rootSprite) const {
    // Ties a preview's child to the root's sprite, the one whose drawing buildSkinPreview switches
    // off at the end. Fight costumes do without it, since there the whole root object starts
    // inactive.
    if (followRoot) o.add<CopieSprite>().SpriteCopie = Ref<Sprite>(rootSprite);
  }

  void tint(GameObject& o, const CostumePiece& p) const {
    // Limited to body paint in the fight, where the colour comes from the settings. Rims are not
    // passed here, so they stay ink whatever the body colour is.
    if (tintFromSettings && p.paint == CostumePaint::Body) o.add<CostumeTint>().red = red;
  }

  // The first piece is drawn by the root itself (the picture's sprite);
  // every other piece, and every outline, is a child.
  void dress(GameObject& root, const std::vector<const CostumePiece*>& pieces,
             const std::vector<Vec2>& offsets) const {
    // Must come before front(), which is undefined on an empty list. `offsets` is read with the
    // same index as `pieces`, so it has to be at least as long.
    if (pieces.empty()) return;
    const CostumePiece& main = *pieces.front();
    const int mainOrder = orders.of(main.layer);
    // The children's follow links refer to this one sprite, so it has to exist before any child is
    // made.
    Sprite& rootSprite = root.add<Sprite>();
    shapeSprite(rootSprite, main, offsets.front(), 0.0f);
    rootSprite.color = pieceColor(main, red, body);
    rootSprite.sortingOrder = mainOrder;
    tint(root, main);
    if (main.outline) {
      // Farther than the root, so it draws first on the same order.
      GameObject& rim = child(root, root.name() + " contour", kPieceZ);
      Sprite& s = rim.add<Sprite>();
      shapeSprite(s, main, offsets.front(), kOutlineWidth);
      // A translucent first piece passes its alpha on to its rim, since a solid rim behind it
      // would show through as a dark shape. The rims of later pieces are always solid, so a
      // translucent later piece should be left bare.
      s.color = kInk.withAlpha(main.color.a < 1.0f ? main.color.a : 1.0f);
      s.sortingOrder = mainOrder;
      follow(rim, &rootSprite);
    }
    for (std::size_t k = 1; k < pieces.size(); ++k) {
      const CostumePiece& p = *pieces[k];
      const int order = orders.of(p.layer);
      // Each piece takes two depth steps, leaving room for its rim just behind it. Piece 1 sits at
      // -0.02 with its rim at -0.01, and piece 2 at -0.04 with its rim at -0.03. On an equal
      // sorting order they therefore draw as rim 1, piece 1, rim 2, piece 2, and a later rim
      // covers an earlier piece.
      const float z = -kPieceZ * 2.0f * static_cast<float>(k);
      const std::string base = root.name() + " " + std::to_string(k);
      const Color c = pieceColor(p, red, body);
      // Rings are drawn as lines rather than filled shapes, so whatever lies inside them stays
      // visible.
      if (p.shape == PieceShape::Ring) {
        if (p.outline) {
          GameObject& rim = child(root, base + " contour", z + kPieceZ);
          auto& l = rim.add<LineRenderer>();
          ringLine(l, p, offsets[k], kOutlineWidth * 0.5f, kInk);
          l.sortingOrder = order;
          follow(rim, &rootSprite);
        }
        GameObject& o = child(root, base, z);
        auto& l = o.add<LineRenderer>();
        ringLine(l, p, offsets[k], 0.0f, c);
        l.sortingOrder = order;
        follow(o, &rootSprite);
        // A ring ends here without passing through tint, so one with body paint would keep its
        // build colour in the fight. The rings in the table use fixed colours.
        continue;
      }
      // The rim is a grown copy of the piece, one depth step behind it, so only the margin around
      // the edge shows.
      if (p.outline) {
        GameObject& rim = child(root, base + " contour", z + kPieceZ);
        Sprite& s = rim.add<Sprite>();
        shapeSprite(s, p, offsets[k], kOutlineWidth);
        s.color = kInk;
        s.sortingOrder = order;
        follow(rim, &rootSprite);
      }
      GameObject& o = child(root, base, z);
      Sprite& s = o.add<Sprite>();
      shapeSprite(s, p, offsets[k], 0.0f);
      s.color = c;
      s.sortingOrder = order;
      tint(o, p);
      follow(o, &rootSprite);
    }
  }
};

// SkinBleu and SkinRouge are separate types with the same field names, so one template fills
// either.
template <class Picture>
void addPicture(GameObject& o, int num, bool accessible) {
  auto& pic = o.add<Picture>();
  pic.num = num;
  // UnlockNum and Accessible are set from the same flag and must agree: 0 goes with an accessible
  // skin, 1 with a locked one.
  pic.UnlockNum = accessible ? 0 : 1;
  pic.Accessible = accessible;
}

void addSidePicture(GameObject& o, bool red, int num, bool accessible) {
  if (red)
    addPicture<SkinRouge>(o, num, accessible);
  else
    addPicture<SkinBleu>(o, num, accessible);
}

}  // namespace

// --------------------------------------------------------------------- table

const std::vector<Costume>& costumeTable() {
  // Built on the first call and constant from then on. The pointers handed out by costume(), and
  // those a Dresser collects to the pieces, stay valid because this vector is not changed or
  // rebuilt.
  static const std::vector<Costume> table = makeTable();
  return table;
}

const Costume* costume(int num) {
  const auto& t = costumeTable();
  // Checked as int before the cast, because a negative number turned into size_t would become a
  // huge index. With 29 entries, 28 is the last number with art; -1 and 29 both give null, and
  // callers have to test for it.
  if (num < 0 || num >= static_cast<int>(t.size())) return nullptr;
  return &t[static_cast<std::size_t>(num)];
}

std::vector<Vec2> grownPolygon(const std::vector<Vec2>& pts, float by) {
  // Moves each corner outwards along the line between its two edges' normals, so the result has as
  // many points as the input, in the same order. Fewer than three points enclose nothing and are
  // returned unchanged.
  const std::size_t n = pts.size();
  if (n < 3) return pts;
  float area = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 a = pts[i], b = pts[(i + 1) % n];
    // Adds up twice the signed area: positive for a counter-clockwise outline, negative for a
    // clockwise one. Only the sign is used, so the table may list points in either direction.
    area += a.x * b.y - b.x * a.y;
  }
  // Outward normals: right of each edge for a clockwise outline, left
  // for a counter-clockwise one.
  const float turn = area >= 0.0f ? 1.0f : -1.0f;
  // For a counter-clockwise unit square the sum is 2 and `turn` is 1, so the bottom edge, running
  // along (1, 0), gets the normal (0, -1), which points out of the square.
  auto normal = [&](Vec2 a, Vec2 b) {
    Vec2 d = (b - a).normalized();
    return Vec2{d.y * turn, -d.x * turn};
  };
  std::vector<Vec2> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i = 0,
    // where the previous point is the last one.
    Vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
    Vec2 n1 = normal(prev, cur), n2 = normal(cur, next);
    Vec2 m = (n1 + n2).normalized();
    // When the outline doubles straight back on itself the two normals cancel and leave no
    // direction, so the first edge's normal is used.
    if (m.lengthSquared() == 0.0f) m = n1;
    // The mitre keeps both edges `by` away; sharp tips are capped.
    const float cosHalf = std::max(m.dot(n1), 0.4f);
    // At a right-angled corner the cosine is 0.707, so growing by 0.12 moves the point 0.17. The
    // floor of 0.4 limits the move to 2.5 times `by`, here 0.3; without it a needle-thin tip would
    // shoot far out.
    out.push_back(cur + m * (by / cosHalf));
  }
  return out;
}

Color pieceColor(const CostumePiece& p, bool red, Color body) {
  // Only fixed paint uses the colour stored in the piece. Side paint is a pale tone and dark side
  // paint a deep one, so both stand out from the pure red or blue body. Body paint returns the
  // caller's colour.
  switch (p.paint) {
    case CostumePaint::Fixed:
      return p.color;
    case CostumePaint::Side:
      return red ? Color{1.0f, 0.6f, 0.46f, 1} : Color{0.56f, 0.8f, 1.0f, 1};
    case CostumePaint::SideDark:
      return red ? Color{0.6f, 0.08f, 0.1f, 1} : Color{0.12f, 0.22f, 0.62f, 1};
    case CostumePaint::Body:
      return body;
  }
  // Reached only when `paint` holds a value outside the cases above.
  return p.color;
}

int CostumeOrders::of(CostumeLayer l) const {
  // Maps where a piece belongs on the figure to the number its sprite sorts by. A value outside
  // the cases falls back to the order used over the head.
  switch (l) {
    case CostumeLayer::BehindBody:
      return behindBody;
    case CostumeLayer::BehindHead:
      return behindHead;
    case CostumeLayer::OverHead:
      return overHead;
    case CostumeLayer::OverFace:
      return overFace;
    case CostumeLayer::OverChest:
      return overChest;
  }
  return overHead;
}

// The numbers are matched to CostumeOrders by position, so a change to that struct's layout has to
// be repeated here; mixing them up would still compile, as they are plain numbers.
CostumeOrders fighterCostumeOrders() { return CostumeOrders{18, 28, 29, 31, 28}; }

// -------------------------------------------------------------- fight scene

FighterCostumes buildFighterCostumes(World& w, const FighterRig& rig, bool red) {
  // `head` and `chest` run parallel to the costume table, one entry per number. If the rig lacks
  // either part both lists come back empty, so callers must check their size before indexing.
  FighterCostumes out;
  GameObject* head = rig.head.get();
  GameObject* chest = rig.body.get();
  if (!head || !chest) return out;
  const CircleCollider* skull = head->get<CircleCollider>();
  // The art is measured in head radii, so the skull's collider radius becomes the scale for both
  // head and chest roots. At the fallback of 0.42, a hat 1.3 wide comes out 0.546 wide. The
  // fallback also covers a radius of zero, which would shrink the costume to nothing.
  const float unit = skull && skull->radius() > 0.0f ? skull->radius() : 0.42f;
  // The face child has a different name on each side. If it is not found, the costumes are still
  // built and CostumeFacing gets an empty reference.
  GameObject* faceObject = head->child(red ? "Visage d" : "Visage");
  Sprite* face = faceObject ? faceObject->get<Sprite>() : nullptr;

  // One Dresser serves every root in this build. Only its `layer` changes on the way, set by
  // makeRoot.
  Dresser d{w};
  d.red = red;
  d.body = red ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
  d.orders = fighterCostumeOrders();
  d.tintFromSettings = true;

  // Must run before dress for the same root, because it also puts the part's layer into the shared
  // Dresser, which the children then take over.
  auto makeRoot = [&](GameObject& part, const std::string& name, int num) -> GameObject& {
    GameObject& root = w.create(name, &part);
    // Hidden before anything is attached: outside a scene build the hooks
    // would otherwise run on a half-built costume.
    root.setActive(false);
    root.setLayer(part.layer());
    root.setLocalPosition({0, 0, kRootZ});
    root.setLocalScale({unit, unit, 1});
    d.layer = part.layer();
    // Every fight costume is marked accessible; the division into free and locked numbers is made
    // only for the previews.
    addSidePicture(root, red, num, true);
    return root;
  };
  // Called after dress, so the root's sprite and all its children exist by the time CostumeFacing
  // is added.
  auto finish = [&](GameObject& root) {
    auto& facing = root.add<CostumeFacing>();
    facing.face = Ref<Sprite>(face);
  };

  const auto& table = costumeTable();
  for (int num = 0; num < static_cast<int>(table.size()); ++num) {
    const Costume& c = table[static_cast<std::size_t>(num)];
    // Splits the pieces by anchor and keeps their order, so each part has its own first piece. For
    // "Heros" the mask goes to the head alone, while the cape, collar, emblem and star go to the
    // chest with the cape as that root's sprite.
    std::vector<const CostumePiece*> onHead, onChest;
    for (const CostumePiece& p : c.pieces)
      (p.anchor == CostumeAnchor::Head ? onHead : onChest).push_back(&p);
    ObjectRef headRoot, chestRoot;
    if (!onHead.empty()) {
      GameObject& root = makeRoot(*head, c.name, num);
      // No offsets are needed, because each root sits on the part its pieces are measured from.
      d.dress(root, onHead, std::vector<Vec2>(onHead.size()));
      finish(root);
      headRoot = ObjectRef(root);
    }
    if (!onChest.empty()) {
      GameObject& root = makeRoot(*chest, c.name + " corps", num);
      d.dress(root, onChest, std::vector<Vec2>(onChest.size()));
      finish(root);
      chestRoot = ObjectRef(root);
    }
    // Pushed even when empty, which keeps index and costume number equal. "Echarpe", number 3, has
    // only chest pieces, so head[3] is an empty reference; "Bandeau", number 0, leaves chest[0]
    // empty.
    out.head.push_back(headRoot);
    out.chest.push_back(chestRoot);
  }
  return out;
}

// ------------------------------------------------------------- menu preview

PreviewFrame PreviewFrame::stickman(Vec2 head, float unit, bool red) {
  PreviewFrame f;
  f.head = head;
  f.unit = unit;
  // Places the chest straight below the head as in the fight: with a unit of 40 it is 2.05 * 40 =
  // 82 lower. A frame for a figure in another pose has to set its own chest point.
  f.chest = head - Vec2{0, kHeadAboveChest * unit};
  f.body = red ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
  return f;
}

GameObject& buildSkinPreview(World& w, GameObject& parent, int num, bool red,
                             const PreviewFrame& frame) {
  const std::string name = std::string(red ? "Skin Rouge " : "Skin Bleu ") + std::to_string(num);
  GameObject& root = w.create(name, &parent);
  root.setLayer(parent.layer());
  root.setLocalPosition({frame.head, kRootZ});
  // A zero or negative unit becomes 1, since the chest offset below divides by it and a zero scale
  // would hide the costume.
  const float unit = frame.unit > 0.0f ? frame.unit : 1.0f;
  root.setLocalScale({unit, unit, 1});
  // The lowest numbers are free, up to a limit that differs by side; the others start locked. A
  // negative number also counts as locked.
  const bool free = num >= 0 && num < (red ? kFreeRedSkins : kFreeBlueSkins);
  addSidePicture(root, red, num, free);
  root.add<skin>();

  const Costume* c = costume(num);
  // Covers both a number outside the table and an entry without pieces. The root is still returned
  // with its picture, so callers always get an object.
  if (!c || c->pieces.empty()) {
    // A number without art still needs its picture's sprite.
    root.add<Sprite>(Shape::Circle, Vec2{0, 0}, Color{0, 0, 0, 0}).setDrawn(false);
    return root;
  }
  Dresser d{w};
  d.red = red;
  d.body = frame.body;
  d.orders = frame.orders;
  d.drawingLayer = frame.drawingLayer;
  // Red previews face left. The pieces stay in the art's right-facing axes, and the mirroring is
  // applied when the sprites and ring lines are shaped.
  d.mirrorNow = red;
  d.followRoot = true;
  d.layer = parent.layer();
  // Body pieces hang from the chest: their place in head units, in the
  // art's own (unmirrored) axes.
  Vec2 chestOffset = (frame.chest - frame.head) / unit;
  // Mirroring flips the offset along with the art, so it is negated beforehand to cancel that. A
  // chest 0.2 to the right of the head is stored as -0.2 and flips back to 0.2, right on
  // frame.chest.
  if (red) chestOffset.x = -chestOffset.x;
  const Vec2 artChest = chestOffset;
  std::vector<const CostumePiece*> pieces;
  std::vector<Vec2> offsets;
  // Unlike the fight, head and chest pieces share one root placed at the head, so table order
  // decides which piece becomes its sprite. For "Echarpe" that is a chest piece, shifted down by
  // its offset.
  for (const CostumePiece& p : c->pieces) {
    pieces.push_back(&p);
    offsets.push_back(p.anchor == CostumeAnchor::Chest ? artChest : Vec2{});
  }
  d.dress(root, pieces, offsets);
  // Has to follow dress, which creates this sprite. The preview starts undrawn, and its children
  // are linked to this sprite through follow.
  root.get<Sprite>()->setDrawn(false);
  return root;
}

std::vector<GameObject*> buildSkinPreviews(World& w, GameObject& parent, bool red,
                                           const PreviewFrame& frame) {
  std::vector<GameObject*> out;
  // The position in the result is the skin number. The pointers do not own the objects, which
  // belong to the world, and none is null because a number without art still yields a root.
  for (int num = 0; num < kSkinCount; ++num)
    out.push_back(&buildSkinPreview(w, parent, num, red, frame));
  return out;
}

}  // namespace fm
