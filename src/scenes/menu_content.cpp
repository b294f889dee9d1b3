/*
 * Builds the whole menu on one overlay, drawing the stickman, weapons and arena miniatures from
 * plain shapes, polygons and text. buildMenuContent is the entry: it makes the root, then the
 * pieces that others link to, then the title screen, the centre column, the join card and both
 * side panels. Screens are children of the root marked with MenuType, and the customisation ones
 * start hidden. Weapon pictures and arena previews are built in full, stacked in place and told
 * apart by a number. Names and tags tie the parts together: several builders find objects by name
 * after an earlier builder has created them, so the order of the calls matters.
 */
#include "scenes/menu_content.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "match/end_panels.h"
#include "match/game_begin.h"
#include "menu/menu_markers.h"
#include "menu/menu_screen.h"
#include "menu/menu_tables.h"
#include "menu/sound.h"
#include "platform/audio.h"
#include "platform/maths.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/arenas.h"
#include "scenes/menu_extras.h"
#include "scenes/skin_art.h"
#include "scenes/ui_kit.h"
#include "settings/game_manager.h"

namespace fm {

namespace {

using namespace menu_layout;

// Turns 0 to 255 channels into 0 to 1, so 51 becomes 0.2. The alpha is expected in 0 to 1 already,
// and nothing is clamped.
constexpr Color rgb(int r, int g, int b, float a = 1.0f) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
          static_cast<float>(b) / 255.0f, a};
}

const Color kInk{0.94f, 0.95f, 0.98f, 1.0f};
const Color kDimInk{0.68f, 0.72f, 0.84f, 1.0f};
const Color kBackdrop = rgb(18, 21, 38);
const Color kPanel = rgb(30, 35, 60);
const Color kPanelRim = rgb(58, 68, 108);
const Color kPlate = rgb(46, 53, 86);
// A lighter ground for the colour sample, whose text starts as pure red or pure blue.
const Color kSwatchPlate = rgb(112, 118, 142);
const Color kBlue = rgb(70, 150, 255);
const Color kDeepBlue = rgb(36, 86, 190);
const Color kRed = rgb(240, 80, 80);
const Color kDeepRed = rgb(170, 40, 50);
const Color kGreen = rgb(56, 186, 106);
const Color kGold = rgb(240, 180, 50);
const Color kGrey = rgb(96, 104, 130);
const Color kShadow{0.0f, 0.0f, 0.0f, 0.45f};
const Color kOutlineInk{0.06f, 0.06f, 0.08f, 1.0f};

// Draw orders inside the menu overlay. The stage bands match the
// costume previews' orders (behind the body 4, chest pieces 11, behind
// the head 12, on the head 13, over the face 15).
constexpr float kPanelMid = (kPanelTop + kPanelBottom) * 0.5f;
// Both values derive from the layout's top and bottom, so panel faces, the red panel's blocker and
// the join card's tap area change height together.
constexpr float kPanelHeight = kPanelTop - kPanelBottom;

constexpr int kBackdropOrder = -30;
constexpr int kPanelOrder = -20;
// The lowest order for a panel's contents, above the panel face at -19 and its band at -18.
constexpr int kPlateOrder = 0;
constexpr int kPedestalOrder = 2;
// Weapon pieces use 15 to 19. They cover the chest at 10 and the head at 13, while the front hand
// at 21 and its outline at 20 stay on top, so that the fist seems to close round the grip.
constexpr int kWeaponOrder = 15;
constexpr int kControlOrder = 40;
// The preview arrows start at 30 + 10 and so share the controls' band, above the miniature's own
// pieces, which end at 34.
constexpr int kArenaOrder = 30;
// Above the other controls and also above the dusk fade, which is built at 100 - 10 = 90.
constexpr int kSettingsOrder = 100;

// Depths: nearer controls take the taps first.
constexpr float kBackZ = 20.0f;
constexpr float kPanelZ = 10.0f;
// Nearer than the red panel's blocker at -1.5, so the controls on that panel keep their taps while
// its empty parts swallow them.
constexpr float kControlZ = -2.0f;
// The settings card and its buttons lie beyond -40, in front of the title screen's and the
// customisation panels' controls.
constexpr float kSettingsZ = -40.0f;

using ui::caption;
using ui::label;
using ui::node;
using ui::plate;
using ui::polygon;
using ui::tapArea;

// A capsule button: a shadow, a face and its caption on one object.
GameObject& pillButton(World& w, GameObject& parent, const std::string& name,
                       const std::string& text, Vec2 at, Vec2 size, Color face, float font,
                       int order = kControlOrder, Color ink = kInk) {
  // Takes four drawing orders: shadow, face, a pale gloss and the caption. Callers that pass an
  // empty text add their own labels at `order + 4`. On an 84-unit button the gloss is about 30
  // high and raised by 16.8, which keeps it inside the upper half.
  GameObject& o = node(w, parent, name, at, kControlZ);
  plate(o, Shape::Capsule, size + Vec2(4, 4), kShadow, order, {0, -4});
  plate(o, Shape::Capsule, size, face, order + 1);
  plate(o, Shape::Capsule, {size.x - 14, size.y * 0.36f}, Color(1, 1, 1, 0.12f), order + 2,
        {0, size.y * 0.2f});
  if (!text.empty()) caption(o, text, font, ink, order + 3);
  tapArea(o, size);
  return o;
}

// A round arrow button pointing left or right.
GameObject& arrowButton(World& w, GameObject& parent, const std::string& name, Vec2 at, bool right,
                        Color face, float diameter = 52.0f, int order = kControlOrder) {
  // The arrow is drawn for a 52-unit disc and scaled by `s`, so a 44-unit button gets it at about
  // 0.85. `d` flips x to point it left. The tap area is 8 units wider than the disc, to make small
  // arrows easier to hit.
  GameObject& o = node(w, parent, name, at, kControlZ);
  plate(o, Shape::Circle, {diameter + 4, diameter + 4}, kShadow, order, {0, -3});
  plate(o, Shape::Circle, {diameter, diameter}, face, order + 1);
  const float s = diameter / 52.0f, d = right ? 1.0f : -1.0f;
  polygon(o,
          {{d * -7 * s, -13 * s},
           {d * -1 * s, -13 * s},
           {d * 11 * s, 0},
           {d * -1 * s, 13 * s},
           {d * -7 * s, 13 * s},
           {d * 5 * s, 0}},
          kInk, order + 2);
  tapArea(o, {diameter + 8, diameter + 8});
  return o;
}

// A panel: a rim, a face and a coloured band along its top.
void panelPlate(World& w, GameObject& parent, const std::string& name, Vec2 at, Vec2 size,
                Color band) {
  // The band is 8 high and centred 4 below the top, so its upper edge meets the face's. The panel
  // lies behind its controls at kPanelZ.
  GameObject& o = node(w, parent, name, at, kPanelZ);
  plate(o, Shape::Rect, size + Vec2(6, 6), kPanelRim, kPanelOrder);
  plate(o, Shape::Rect, size, kPanel, kPanelOrder + 1);
  plate(o, Shape::Rect, {size.x, 8}, band, kPanelOrder + 2, {0, size.y * 0.5f - 4});
}

// ------------------------------------------------------------ stickman art

// The points of a capsule from a to b of the given width (round ends).
std::vector<Vec2> capsulePoints(Vec2 a, Vec2 b, float width) {
  // Walks round the outline: a half circle about b, then one about a, and the closing polygon
  // supplies the straight sides. From a = (0, 0) to b = (0, 1) with width 0.2 the direction is 90
  // degrees, so the points run from (0.1, 1) over the top to (-0.1, 1), then from (-0.1, 0)
  // underneath to (0.1, 0).
  const Vec2 d = (b - a).normalized();
  const float baseAngle = maths::atan2(d.y, d.x) * kRadToDeg;
  const float r = width * 0.5f;
  std::vector<Vec2> pts;
  // Seven steps of about 25.7 degrees. Both ends of the half circle are included, so each end has
  // eight points.
  constexpr int kArc = 7;
  for (int i = 0; i <= kArc; ++i) {  // round end at b
    const float a0 = (baseAngle - 90.0f + 180.0f * static_cast<float>(i) / kArc) * kDegToRad;
    pts.push_back(b + Vec2(maths::cos(a0), maths::sin(a0)) * r);
  }
  for (int i = 0; i <= kArc; ++i) {  // round end at a
    const float a0 = (baseAngle + 90.0f + 180.0f * static_cast<float>(i) / kArc) * kDegToRad;
    pts.push_back(a + Vec2(maths::cos(a0), maths::sin(a0)) * r);
  }
  return pts;
}

// Flips about x = 0, so it has to be applied to positions measured from the figure's own middle.
Vec2 mirrorIf(Vec2 p, bool mirror) { return mirror ? Vec2(-p.x, p.y) : p; }

// Draws one part of the stickman: the body-coloured fill on `body` and
// its dark outline, one order behind, on `outline`.
void stickLimb(GameObject& body, GameObject& outline, Vec2 a, Vec2 b, float width, float s,
               bool mirror, Color c, int order) {
  constexpr float kOutline = 0.07f;
  // The end points are mirrored before the outline is built, so the capsule keeps the same winding
  // on both sides.
  const Vec2 pa = mirrorIf(a * s, mirror), pb = mirrorIf(b * s, mirror);
  // The rim adds 0.07 at both sides and is scaled with the limb. Since it draws one order lower,
  // limbs of equal order cover each other's rims where they meet, and the joint shows no dark
  // line.
  polygon(outline, capsulePoints(pa, pb, (width + 2 * kOutline) * s), kOutlineInk, order - 1);
  polygon(body, capsulePoints(pa, pb, width * s), c, order);
}

void stickDisc(GameObject& body, GameObject& outline, Vec2 centre, float diameter, float s,
               bool mirror, Color c, int order) {
  // The disc counterpart of stickLimb with the same 0.07 rim: a head of 0.84 gets a dark disc of
  // 0.98 behind it.
  constexpr float kOutline = 0.07f;
  const Vec2 p = mirrorIf(centre * s, mirror);
  const float d = diameter * s, od = (diameter + 2 * kOutline) * s;
  plate(outline, Shape::Circle, {od, od}, kOutlineInk, order - 1, p);
  plate(body, Shape::Circle, {d, d}, c, order, p);
}

// The preview stickman with the fight rig's proportions (rig units times
// `s`), feet at the object's origin. Its own sprites are the body, which
// the redraw paints in the chosen colour; the outline and the eye are
// children that keep their colours. Red faces left.
GameObject& buildStickman(World& w, GameObject& parent, const char* name, float s, bool red,
                          Color c) {
  // Coordinates are written for the blue figure facing right, and `m` mirrors them for red.
  // Sprites added to `body` take the chosen colour, so a part that must keep its own colour
  // belongs on a child.
  GameObject& body = node(w, parent, name, {0, 0}, 0.0f);
  GameObject& outline = node(w, body, "Contour", {0, 0}, 0.1f);
  const bool m = red;
  // Free arm behind everything, then legs, belly, chest, head.
  stickLimb(body, outline, {0.0f, 2.8f}, {-0.22f, 2.2f}, 0.2f, s, m, c, 6);
  stickLimb(body, outline, {-0.22f, 2.2f}, {0.1f, 1.7f}, 0.18f, s, m, c, 6);
  stickDisc(body, outline, {0.12f, 1.66f}, 0.26f, s, m, c, 6);
  // `x` picks the leg: hips at 0.1 and ankles at 0.3 to either side. The foot's -0.12 and 0.22 are
  // not multiplied by it, so both toes point forward, toward the opponent.
  for (float x : {-1.0f, 1.0f}) {
    stickLimb(body, outline, {0.1f * x, 1.42f}, {0.3f * x, 0.2f}, 0.26f, s, m, c, 8);
    stickLimb(body, outline, {0.3f * x - 0.12f, 0.08f}, {0.3f * x + 0.22f, 0.08f}, 0.16f, s, m, c,
              8);
  }
  // The round ends reach half a width past the points, so this belly spans 1.30 to 2.20 and the
  // chest 1.89 to 3.11. The overlap closes the waist, and the chest likewise runs up behind the
  // head, which begins at 2.94.
  stickLimb(body, outline, {0.0f, 1.55f}, {0.0f, 1.95f}, 0.5f, s, m, c, 9);
  stickLimb(body, outline, {0.0f, 2.19f}, {0.0f, 2.81f}, 0.6f, s, m, c, 10);
  stickDisc(body, outline, {0.0f, 3.36f}, 0.84f, s, m, c, 13);
  // Weapon arm in front, raised toward the opponent.
  stickLimb(body, outline, {0.0f, 2.8f}, {0.5f, 2.3f}, 0.2f, s, m, c, 19);
  stickLimb(body, outline, {0.5f, 2.3f}, {1.05f, 2.6f}, 0.18f, s, m, c, 20);
  // sideStage repeats these hand coordinates to place the weapons, so the two have to be changed
  // together.
  stickDisc(body, outline, {1.05f, 2.6f}, 0.3f, s, m, c, 21);
  GameObject& eye = node(w, body, "Oeil", {0, 0}, -0.1f);
  // Order 14 lies just over the head at 13 and under whatever a costume puts across the face at
  // 15.
  plate(eye, Shape::Circle, Vec2(0.15f, 0.21f) * s, kOutlineInk, 14,
        mirrorIf(Vec2(0.2f, 3.43f) * s, m));
  return body;
}

// ------------------------------------------------------------- weapon art

const Color kSteel{0.82f, 0.85f, 0.9f, 1};
const Color kDarkSteel{0.46f, 0.5f, 0.58f, 1};
const Color kWood{0.56f, 0.36f, 0.2f, 1};
const Color kDarkWood{0.38f, 0.24f, 0.13f, 1};
const Color kLeather{0.32f, 0.19f, 0.12f, 1};
const Color kBrass{0.95f, 0.75f, 0.22f, 1};
const Color kCoal{0.13f, 0.13f, 0.16f, 1};
const Color kWhite{1, 1, 1, 1};

// Adds the pieces of a weapon picture as sprites of one object, so the
// whole picture is drawn or not with the object's sprites. Pieces are
// placed with the grip at the origin, the weapon pointing up (+y) or
// forward (+x); `mirror` draws the red side's facing.
class WeaponPen {
 public:
  // Keeps a reference to the object, so a pen is for local use while drawing. The base order lets
  // the gear and the speaker use the same pen outside the weapons' band.
  WeaponPen(GameObject& o, bool mirror, int baseOrder = kWeaponOrder)
      : o_(o), mirror_(mirror), base_(baseOrder) {}
  // `k` is the piece's layer above the base order. Pieces on different layers stack by it,
  // whatever order they are added in.
  void rect(Vec2 c, Vec2 size, Color col, int k = 0) { add(Shape::Rect, c, size, col, k); }
  void circle(Vec2 c, float d, Color col, int k = 0) { add(Shape::Circle, c, {d, d}, col, k); }
  void capsule(Vec2 c, Vec2 size, Color col, int k = 0) { add(Shape::Capsule, c, size, col, k); }
  void poly(std::vector<Vec2> pts, Color col, int k = 0) {
    Sprite& s = polygon(o_, std::move(pts), col, base_ + k);
    // The points stay in the blue side's coordinates; turning them round is left to the sprite's
    // flag.
    s.mirrored = mirror_;
  }
  // A star of `points` tips between two radii.
  void star(Vec2 c, int points, float outer, float inner, Color col, int k = 0,
            float turn = 90.0f) {
    // Alternates outer and inner radius over twice as many vertices as tips, so five tips give
    // steps of 36 degrees. The first tip points along `turn`, straight up by default.
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
      const float r = i % 2 == 0 ? outer : inner;
      const float a = (turn + 180.0f * static_cast<float>(i) / points) * kDegToRad;
      pts.push_back(c + Vec2(maths::cos(a), maths::sin(a)) * r);
    }
    poly(std::move(pts), col, k);
  }
  // A thick arc of a circle from angle a0 to a1 (degrees).
  void arc(Vec2 c, float r, float thickness, float a0, float a1, Color col, int k = 0) {
    // Goes along the outer edge and comes back along the inner one, 15 points each way. Without
    // the reversed second pass the sides of the band would cross.
    std::vector<Vec2> pts;
    constexpr int kSteps = 14;
    for (int i = 0; i <= kSteps; ++i) {
      const float a = (a0 + (a1 - a0) * static_cast<float>(i) / kSteps) * kDegToRad;
      pts.push_back(c + Vec2(maths::cos(a), maths::sin(a)) * (r + thickness * 0.5f));
    }
    for (int i = kSteps; i >= 0; --i) {
      const float a = (a0 + (a1 - a0) * static_cast<float>(i) / kSteps) * kDegToRad;
      pts.push_back(c + Vec2(maths::cos(a), maths::sin(a)) * (r - thickness * 0.5f));
    }
    poly(std::move(pts), col, k);
  }

 private:
  void add(Shape shape, Vec2 c, Vec2 size, Color col, int k) {
    // Shared by the plate shapes, so they mirror in the same way as the polygons.
    Sprite& s = plate(o_, shape, size, col, base_ + k, c);
    s.mirrored = mirror_;
  }
  GameObject& o_;
  bool mirror_;
  int base_;
};

// Draws weapon `num`; returns how far it leans toward the opponent
// (degrees, clockwise for the blue side).
float drawWeapon(WeaponPen& p, int num, bool red) {
  // The side shows in the accent, the glow and the shield's face; the other colours are common to
  // both. Pieces are drawn upright around the grip at the origin, and the returned lean is applied
  // to the whole object by buildWeaponPicture.
  const Color accent = red ? rgb(255, 90, 80) : rgb(80, 200, 255);
  const Color glow = red ? rgb(255, 60, 60, 0.9f) : rgb(60, 210, 255, 0.9f);
  switch (num) {
    case 0:  // random: a question bubble over the hand
      // The shadow reaches down to -29 and the brass disc above it to -25, while their tops are
      // level at 29, so 4 units of shadow show below. The question mark is added later as a
      // caption.
      p.circle({0, 0}, 58, kShadow);
      p.circle({0, 2}, 54, kBrass, 1);
      p.circle({0, 2}, 44, rgb(255, 214, 90), 2);
      return 0;
    case 1:  // sword
      // The blade covers 17 to 103 and the point starts at 103, so both pieces read as one.
      p.rect({0, 60}, {12, 86}, kSteel);
      p.poly({{-6, 103}, {6, 103}, {0, 120}}, kSteel);
      p.rect({0, 58}, {3, 74}, kDarkSteel, 1);
      p.rect({0, 14}, {40, 8}, kBrass, 1);
      p.rect({0, 2}, {8, 20}, kLeather);
      p.circle({0, -10}, 12, kBrass);
      return 30;
    case 2:  // hammer
      p.rect({0, 42}, {9, 112}, kWood);
      // The head is one layer over the handle, and the bands at its ends and middle are one layer
      // over the head, slightly taller than it so that they stick out.
      p.rect({0, 98}, {64, 38}, kDarkSteel, 1);
      p.rect({-30, 98}, {6, 44}, kSteel, 2);
      p.rect({30, 98}, {6, 44}, kSteel, 2);
      p.rect({0, 98}, {12, 40}, kSteel, 2);
      return 25;
    case 3:  // grappling hook
      p.rect({0, 18}, {24, 46}, kDarkSteel);
      p.rect({0, 48}, {12, 16}, kCoal);
      p.rect({0, 70}, {3, 30}, rgb(210, 190, 150));
      p.rect({0, 94}, {7, 24}, kSteel);
      // The two barbs are the same shape with x negated, so a change to one needs the same change
      // to the other.
      p.poly({{0, 106}, {-24, 90}, {-20, 84}, {-2, 96}}, kSteel, 1);
      p.poly({{0, 106}, {24, 90}, {20, 84}, {2, 96}}, kSteel, 1);
      p.poly({{-5, 104}, {5, 104}, {0, 122}}, kSteel, 1);
      return 20;
    case 4:  // gun
      p.poly({{-6, -12}, {8, -12}, {12, 22}, {-2, 22}}, kCoal);
      p.rect({18, 30}, {56, 18}, kDarkSteel, 1);
      p.rect({50, 33}, {16, 9}, kCoal, 2);
      p.rect({38, 42}, {6, 5}, kCoal, 2);
      p.rect({12, 30}, {20, 6}, kSteel, 2);
      return 0;
    case 5:  // sceptre
      p.rect({0, 50}, {8, 104}, kBrass);
      p.rect({0, 98}, {24, 8}, kBrass, 1);
      p.poly({{-12, 102}, {-8, 118}, {0, 106}, {8, 118}, {12, 102}}, kBrass, 1);
      p.circle({0, 116}, 28, rgb(150, 70, 230), 2);
      p.circle({-5, 121}, 8, kWhite, 3);
      return 25;
    case 6:  // flail
      p.rect({0, 22}, {10, 56}, kWood);
      p.rect({0, 52}, {14, 8}, kDarkSteel, 1);
      // The chain climbs from (6, 62) to (24, 92) in steps of about 11.7. The links are 8 wide, so
      // small gaps remain, and the last one disappears into the spiked ball.
      for (int i = 0; i < 4; ++i) p.circle({6.0f + 6 * i, 62.0f + 10 * i}, 8, kSteel, 1);
      p.star({34, 104}, 8, 24, 15, kDarkSteel, 1, 0);
      p.circle({34, 104}, 30, kCoal, 2);
      p.circle({28, 110}, 8, kDarkSteel, 3);
      return 15;
    case 7:  // bow
      // The arc's middle reaches x = -38 + 68 = 30, where the leather grip sits. Its ends at 62
      // degrees fall near x = -6 and 60 above and below the centre, which is where the string is
      // drawn; moving one piece means moving the others.
      p.arc({-38, 50}, 68, 9, -62, 62, kWood);
      p.rect({-6, 50}, {2, 118}, kWhite, 1);
      p.rect({30, 50}, {10, 24}, kLeather, 1);
      return 0;
    case 8:  // boomerang
      p.poly({{-46, 58}, {-32, 68}, {0, 40}, {32, 68}, {46, 58}, {0, 18}}, rgb(220, 130, 50));
      p.poly({{-34, 58}, {-30, 61}, {0, 36}, {30, 61}, {34, 58}, {0, 27}}, rgb(250, 200, 90), 1);
      return 0;
    case 9:  // boxing gloves
      // Palm and thumb are two overlapping discs of one colour, so they merge into a single
      // outline.
      p.circle({4, 30}, 56, rgb(220, 40, 40));
      p.circle({-20, 20}, 24, rgb(220, 40, 40));
      p.circle({12, 40}, 18, rgb(255, 120, 120), 1);
      p.rect({0, -2}, {42, 18}, kWhite, 1);
      p.rect({0, -2}, {42, 4}, rgb(220, 40, 40), 2);
      return 0;
    case 10:  // ice cream
      // The cone is on the lowest layer, and the scoops and the cherry rise one layer at a time,
      // so that each overlaps the one beneath it.
      p.poly({{-17, 40}, {17, 40}, {0, -10}}, rgb(220, 160, 80));
      p.poly({{-9, 40}, {-6, 40}, {2, 4}, {0, 0}}, rgb(180, 120, 60), 1);
      p.poly({{6, 40}, {9, 40}, {-1, 8}, {-2, 4}}, rgb(180, 120, 60), 1);
      p.circle({0, 52}, 38, rgb(255, 150, 190), 2);
      p.circle({0, 78}, 32, rgb(150, 240, 200), 3);
      p.circle({5, 98}, 11, rgb(220, 30, 50), 4);
      return 0;
    case 11:  // boots
      p.rect({0, 34}, {28, 46}, rgb(120, 66, 32));
      p.poly({{-14, 12}, {14, 12}, {40, 2}, {40, -6}, {-14, -6}}, rgb(120, 66, 32));
      p.rect({12, -9}, {56, 7}, kCoal, 1);
      p.rect({0, 56}, {32, 8}, rgb(90, 46, 22), 1);
      p.rect({0, 30}, {28, 4}, kBrass, 1);
      return 0;
    case 12:  // dagger
      p.poly({{-6, 12}, {6, 12}, {4, 56}, {0, 70}, {-4, 56}}, kSteel);
      p.rect({0, 36}, {2, 40}, kDarkSteel, 1);
      p.rect({0, 10}, {28, 6}, kDarkSteel, 1);
      p.rect({0, 0}, {8, 16}, kCoal);
      p.circle({0, -10}, 10, kDarkSteel);
      return 35;
    case 13:  // guitar
      // Two discs of the same colour overlap to form the waisted body. The strings are on the top
      // layer because they cross both the sound hole and the neck.
      p.circle({0, 10}, 58, rgb(210, 80, 30));
      p.circle({0, 44}, 44, rgb(210, 80, 30));
      p.circle({0, 30}, 16, kCoal, 1);
      p.rect({0, 90}, {12, 74}, kDarkWood);
      p.rect({0, 132}, {20, 18}, kCoal, 1);
      p.rect({0, 70}, {2, 128}, rgb(230, 230, 230), 2);
      p.rect({0, 2}, {26, 5}, kCoal, 1);
      return 30;
    case 14:  // katana
      p.poly({{-4, 14}, {4, 14}, {9, 70}, {12, 118}, {5, 140}, {3, 118}, {0, 70}}, kSteel);
      // A narrow white shape along one edge of the blade, one layer up, serves as the shine.
      p.poly({{2, 14}, {4, 14}, {9, 70}, {11, 118}, {7, 128}, {6, 118}, {3, 70}}, kWhite, 1);
      p.circle({0, 12}, 22, kCoal, 1);
      p.rect({0, -6}, {9, 30}, rgb(40, 40, 90));
      p.rect({0, -22}, {11, 4}, kBrass, 1);
      return 30;
    case 15:  // bomb
      p.circle({0, 30}, 50, kCoal);
      p.circle({-9, 41}, 12, rgb(90, 90, 100), 1);
      p.rect({8, 56}, {14, 9}, kDarkSteel, 1);
      p.rect({13, 66}, {3, 14}, rgb(210, 190, 150), 1);
      // The spark is centred on (15, 77), just over the fuse, whose top is at 66 + 7 = 73.
      p.star({15, 77}, 5, 9, 4, rgb(255, 170, 40), 2);
      p.circle({15, 77}, 5, rgb(255, 240, 120), 3);
      return 0;
    case 16:  // portal gun
      p.poly({{-4, -10}, {8, -10}, {10, 20}, {0, 20}}, kCoal);
      p.capsule({16, 30}, {60, 28}, rgb(225, 228, 235), 1);
      p.rect({6, 30}, {8, 28}, rgb(255, 140, 30), 2);
      p.circle({46, 30}, 26, accent, 2);
      p.circle({46, 30}, 14, kWhite, 3);
      return 0;
    case 17:  // scythe
      p.rect({0, 50}, {8, 136}, kDarkWood);
      // The blade reaches back to x = -82, away from the opponent, starting from the shaft's upper
      // end.
      p.poly({{2, 110}, {2, 122}, {-30, 128}, {-64, 116}, {-82, 94}, {-52, 108}, {-24, 112}},
             kSteel, 1);
      p.rect({0, 112}, {12, 10}, kDarkSteel, 2);
      return 20;
    case 18:  // circular saw
      p.rect({0, 10}, {12, 44}, rgb(240, 140, 30));
      p.rect({0, 40}, {28, 20}, kDarkSteel, 1);
      p.star({0, 82}, 16, 36, 29, kSteel, 2);
      p.circle({0, 82}, 40, kShadow, 1);
      p.circle({0, 82}, 16, kDarkSteel, 3);
      p.circle({0, 82}, 6, kCoal, 4);
      return 0;
    case 19:  // axe
      p.rect({0, 46}, {9, 122}, kWood);
      p.poly({{4, 84}, {4, 112}, {30, 126}, {40, 98}, {30, 70}}, kSteel, 1);
      p.poly({{30, 126}, {40, 98}, {30, 70}, {35, 98}}, kWhite, 2);
      p.rect({-6, 98}, {10, 16}, kDarkSteel, 1);
      return 25;
    case 20:  // long spear
      // The shaft runs from -26 to 150, and the head continues to 186.
      p.rect({0, 62}, {7, 176}, kWood);
      p.poly({{-9, 148}, {9, 148}, {0, 186}}, kSteel, 1);
      p.rect({0, 146}, {14, 6}, kRed, 2);
      return 40;
    case 21:  // sniper rifle
      p.poly({{-46, 18}, {-10, 24}, {-10, 36}, {-46, 32}}, kWood);
      p.rect({12, 30}, {46, 14}, kCoal, 1);
      p.rect({66, 32}, {64, 6}, kDarkSteel, 1);
      p.rect({16, 44}, {34, 9}, kCoal, 2);
      p.circle({34, 44}, 10, accent, 3);
      p.poly({{-4, -6}, {6, -6}, {6, 24}, {-4, 24}}, kCoal);
      return 0;
    case 22:  // shield
      p.poly({{-34, 74}, {34, 74}, {34, 30}, {0, -14}, {-34, 30}}, kSteel);
      p.poly({{-27, 67}, {27, 67}, {27, 32}, {0, -4}, {-27, 32}}, red ? kDeepRed : kDeepBlue, 1);
      p.rect({0, 38}, {8, 50}, kBrass, 2);
      p.rect({0, 48}, {38, 8}, kBrass, 2);
      return 0;
    case 23:  // infinity gauntlet
      // Fingers 9 wide stand 10 apart, which leaves thin gaps. Their lower ends begin at 50 and
      // the palm, one layer up, reaches 55, so it hides where they start.
      for (int i = 0; i < 4; ++i) p.capsule({-15.0f + 10 * i, 62}, {9, 24}, kBrass);
      p.capsule({-26, 34}, {10, 22}, kBrass);
      p.rect({0, 36}, {42, 38}, kBrass, 1);
      p.rect({0, 10}, {46, 18}, rgb(200, 140, 30), 1);
      p.circle({-14, 48}, 7, rgb(230, 40, 40), 2);
      p.circle({-4, 50}, 7, rgb(60, 120, 255), 2);
      p.circle({6, 50}, 7, rgb(255, 150, 30), 2);
      p.circle({16, 48}, 7, rgb(60, 210, 90), 2);
      p.circle({0, 32}, 11, rgb(170, 60, 230), 2);
      return 0;
    case 24:  // spear
      p.rect({0, 45}, {8, 122}, kDarkWood);
      p.poly({{0, 100}, {11, 118}, {0, 144}, {-11, 118}}, kSteel, 1);
      p.rect({0, 100}, {12, 6}, kLeather, 2);
      return 30;
    case 25:  // light sabre
      // A coloured capsule 16 wide under a white one of 7 leaves 4.5 units of glow on both sides.
      // The collar at 23 to 29 covers the blade's round lower end, which begins at 26.
      p.capsule({0, 88}, {16, 124}, glow);
      p.capsule({0, 88}, {7, 116}, kWhite, 1);
      p.rect({0, 6}, {13, 36}, kDarkSteel, 2);
      p.rect({0, 26}, {17, 6}, kSteel, 3);
      p.rect({0, 2}, {13, 4}, kCoal, 3);
      return 30;
    case 26:  // bazooka
      p.rect({10, 42}, {92, 24}, rgb(90, 110, 60));
      p.rect({58, 42}, {8, 32}, rgb(60, 74, 40), 1);
      p.poly({{62, 34}, {62, 50}, {78, 42}}, kRed, 1);
      p.rect({0, 22}, {10, 22}, kCoal, 1);
      p.rect({-6, 58}, {12, 10}, kCoal, 1);
      p.rect({-36, 42}, {6, 28}, rgb(60, 74, 40), 1);
      return 0;
    case 27:  // pickaxe
      p.rect({0, 46}, {9, 124}, kWood);
      p.poly({{-48, 96}, {-8, 110}, {8, 110}, {48, 96}, {42, 106}, {8, 120}, {-8, 120}, {-42, 106}},
             kDarkSteel, 1);
      p.rect({0, 112}, {14, 14}, kSteel, 2);
      return 25;
    case 28:  // shuriken
      // A turn of 45 degrees puts the four tips on the diagonals; the smaller darker star uses the
      // same turn, so their tips line up.
      p.star({0, 30}, 4, 32, 9, kSteel, 0, 45);
      p.star({0, 30}, 4, 20, 6, kDarkSteel, 1, 45);
      p.circle({0, 30}, 8, kCoal, 2);
      return 0;
    case 29:  // iron gloves
      // Built like the fingers of the gauntlet: a row spaced by 10, with its lower ends tucked
      // under the hand plate.
      for (int i = 0; i < 4; ++i) p.capsule({-15.0f + 10 * i, 58}, {9, 20}, kBrass);
      p.rect({0, 32}, {44, 38}, rgb(180, 30, 30), 1);
      p.rect({0, 48}, {46, 6}, kBrass, 2);
      p.rect({0, 6}, {48, 18}, kDarkSteel, 1);
      p.circle({0, 30}, 12, rgb(140, 230, 255), 2);
      p.circle({-17, 6}, 4, kWhite, 2);
      p.circle({17, 6}, 4, kWhite, 2);
      return 0;
    case 30:  // paintbrush
      p.rect({0, 34}, {8, 88}, rgb(210, 50, 50));
      p.rect({0, 82}, {12, 14}, kSteel, 1);
      p.poly({{-7, 89}, {7, 89}, {5, 110}, {0, 118}, {-5, 110}}, rgb(230, 200, 150), 1);
      // The wet tip repeats the bristles' last points in the side's colour, one layer up.
      p.poly({{-5, 104}, {5, 104}, {3, 112}, {0, 118}, {-3, 112}}, accent, 2);
      return 30;
    default:
      // A number without a case draws nothing and has no lean.
      return 0;
  }
}

// ------------------------------------------------------------- arena art

struct Box2 {
  // A box in arena units with y up: `lo` is the lower left corner and `hi` the upper right.
  Vec2 lo, hi;
  // Touching edges count as empty, so a zero-width strip is not drawn.
  bool empty() const { return hi.x <= lo.x || hi.y <= lo.y; }
};

// Boxes that do not meet give an inverted result: x ranges 0 to 2 and 5 to 6 produce lo 5 and hi
// 2. Test empty() before using the size.
Box2 intersect(Box2 a, Box2 b) {
  return {{std::max(a.lo.x, b.lo.x), std::max(a.lo.y, b.lo.y)},
          {std::min(a.hi.x, b.hi.x), std::min(a.hi.y, b.hi.y)}};
}

// Takes the larger box first. Shared edges count as inside.
bool inside(Box2 outer, Box2 inner) {
  return inner.lo.x >= outer.lo.x && inner.lo.y >= outer.lo.y && inner.hi.x <= outer.hi.x &&
         inner.hi.y <= outer.hi.y;
}

Box2 blockBounds(const ArenaBlock& b) {
  // A circle's diameter is its x size; a turned box is bounded by its
  // circumscribed square.
  float r = 0.0f;
  // A radius of 0 stands for the plain upright box. A turned 4 by 3 block has a diagonal of 5, so
  // its bound is a square reaching 2.5 from the centre, large enough at whatever angle it stands.
  if (b.shape == BlockShape::Circle)
    r = b.size.x * 0.5f;
  else if (b.rotation != 0.0f)
    r = b.size.length() * 0.5f;
  const Vec2 half = r > 0.0f ? Vec2(r, r) : b.size * 0.5f;
  return {b.position - half, b.position + half};
}

// The part of the arena the preview shows: its blocks and both start
// spots, padded and widened to the preview's shape.
Box2 arenaView(const ArenaLayout& layout, Vec2 size) {
  // Starts from the fighters' spots so that a small arena still shows both. The 5 units above the
  // feet leave room for a head that ends near 3.8.
  Box2 v{{kBlueStart.x - 2, kBlueStart.y - 1}, {kRedStart.x + 2, kRedStart.y + 5}};
  for (const ArenaBlock& b : layout.blocks) {
    const Box2 bb = blockBounds(b);
    v.lo = {std::min(v.lo.x, bb.lo.x), std::min(v.lo.y, bb.lo.y)};
    v.hi = {std::max(v.hi.x, bb.hi.x), std::max(v.hi.y, bb.hi.y)};
  }
  Vec2 c = (v.lo + v.hi) * 0.5f;
  // The padding adds 8 percent to both dimensions, 4 percent at each side.
  Vec2 half = (v.hi - v.lo) * 0.5f * 1.08f;
  // At least 12 units of height are shown, so a flat arena is not blown up to fill the picture.
  half.y = std::max(half.y, 6.0f);
  // Grows the dimension that falls short and does not cut the other. A half size of 10 by 6 in a 2
  // to 1 preview becomes 12 by 6. The view then has exactly the preview's shape, which lets the
  // miniature take its scale from the width alone.
  const float aspect = size.x / size.y;
  if (half.x / half.y < aspect)
    half.x = half.y * aspect;
  else
    half.y = half.x / aspect;
  return {c - half, c + half};
}

// One vertical line as wide as the preview is tall on colour: it blends from its start colour at
// the top to its end colour at the bottom.
void addSky(World& w, GameObject& root, Vec2 size, Color top, Color bottom) {
  GameObject& sky = node(w, root, "Ciel", {0, 0}, 0.3f);
  auto& line = sky.add<LineRenderer>();
  // The points are relative to the object, so the sky follows the preview when the overlay is
  // moved or scaled.
  line.useWorldSpace = false;
  // Round ends on a line this thick would bulge far above and below the picture.
  line.roundEnds = false;
  line.points = {{0, size.y * 0.5f}, {0, -size.y * 0.5f}};
  line.startWidth = line.endWidth = size.x;
  line.startColor = top;
  line.endColor = bottom;
  line.drawingLayer = "UI";
  line.sortingOrder = kArenaOrder;
}

void addArenaMiniature(World& w, GameObject& root, const ArenaLayout& layout, Vec2 size) {
  // Draws background pieces first, then blocks, then the fighters, on rising orders. The upright
  // shapes are sprites of one object, so showing or hiding a preview costs few objects.
  const Box2 view = arenaView(layout, size);
  const Vec2 centre = (view.lo + view.hi) * 0.5f;
  // One factor serves both axes: a preview 360 wide over a view of 40 units gives 9 per arena
  // unit.
  const float scale = size.x / (view.hi.x - view.lo.x);
  auto toPreview = [&](Vec2 p) { return (p - centre) * scale; };
  GameObject& blocks = node(w, root, "Blocs", {0, 0}, 0.1f);
  for (const ArenaDecor& d : layout.decor) {
    // Bounds for a plain piece; a piece with its own points gets them measured below.
    Box2 bb{d.position - d.size * 0.5f, d.position + d.size * 0.5f};
    if (!d.points.empty()) {
      // The points are offsets from the position, so the box starts at the position and grows to
      // take in each of them.
      bb = {d.position, d.position};
      for (Vec2 q : d.points) {
        const Vec2 p = d.position + q;
        bb.lo = {std::min(bb.lo.x, p.x), std::min(bb.lo.y, p.y)};
        bb.hi = {std::max(bb.hi.x, p.x), std::max(bb.hi.y, p.y)};
      }
    }
    // arenaView does not count background pieces, so they can stick out of the picture. One that
    // crosses the edge is left out whole, and so is a turned one, whose box here ignores the
    // angle.
    if (d.rotation != 0.0f || !inside(view, bb)) continue;
    if (!d.points.empty()) {
      std::vector<Vec2> pts;
      for (Vec2 q : d.points) pts.push_back(toPreview(d.position + q));
      polygon(blocks, std::move(pts), d.color, kArenaOrder + 1);
    } else {
      plate(blocks, d.shape == BlockShape::Circle ? Shape::Circle : Shape::Rect, d.size * scale,
            d.color, kArenaOrder + 1, toPreview(d.position));
    }
  }
  for (const ArenaBlock& b : layout.blocks) {
    if (b.shape == BlockShape::Circle) {
      // A circle cannot be trimmed to the view like a box, so it is drawn whole or not at all. Its
      // x size serves as the diameter in both directions, as in blockBounds.
      const Box2 bb = blockBounds(b);
      if (!inside(view, bb)) continue;
      plate(blocks, Shape::Circle, {b.size.x * scale, b.size.x * scale}, b.color, kArenaOrder + 2,
            toPreview(b.position));
      continue;
    }
    if (b.rotation != 0.0f) {
      // Just the centre is tested here, because arenaView has already made room for the turned
      // block's bounds.
      if (!inside(view, {b.position, b.position})) continue;
      // Rotation belongs to an object and not to a sprite, so a turned block needs a node of its
      // own, placed at its centre.
      GameObject& turned = node(w, blocks, "Bloc", toPreview(b.position), 0.0f);
      turned.setLocalRotation(b.rotation);
      plate(turned, Shape::Rect, b.size * scale, b.color, kArenaOrder + 2);
      continue;
    }
    const Box2 whole = blockBounds(b);
    // Size and centre are both taken from the trimmed part; using the block's own centre would
    // shift a trimmed block.
    const Box2 part = intersect(whole, view);
    if (part.empty()) continue;
    plate(blocks, Shape::Rect, (part.hi - part.lo) * scale, b.color, kArenaOrder + 2,
          toPreview((part.lo + part.hi) * 0.5f));
    // A rim is drawn if its colour is visible and the block's top lies in the view; a trimmed top
    // would otherwise get a false edge.
    if (b.rim.a > 0.0f && whole.hi.y <= view.hi.y) {
      // A block 2 units high gets the full 0.35, one of 0.5 gets 0.2, so that thin platforms keep
      // some of their own colour.
      const float h = std::min(0.35f, b.size.y * 0.4f);
      const Box2 rim = intersect({{whole.lo.x, whole.hi.y - h}, whole.hi}, view);
      if (!rim.empty())
        plate(blocks, Shape::Rect, (rim.hi - rim.lo) * scale, b.rim, kArenaOrder + 3,
              toPreview((rim.lo + rim.hi) * 0.5f));
    }
  }
  // The two fighters at their start spots.
  for (int side = 0; side < 2; ++side) {
    // Simple figures in arena units: the body covers 0.65 to 2.55 above the feet, and the head
    // disc is centred at 3.36, the stickman's own head height.
    const Vec2 feet = side == 0 ? kBlueStart : kRedStart;
    const Color c = side == 0 ? kBlue : kRed;
    plate(blocks, Shape::Capsule, Vec2(0.5f, 1.9f) * scale, c, kArenaOrder + 4,
          toPreview(feet + Vec2(0, 1.6f)));
    plate(blocks, Shape::Circle, Vec2(0.84f, 0.84f) * scale, c, kArenaOrder + 4,
          toPreview(feet + Vec2(0, 3.36f)));
  }
}

// ------------------------------------------------------------ the screens

struct Built {
  GameObject* root = nullptr;
  GameObject* addSkin = nullptr;
  GameObject* lockPanel = nullptr;
  GameObject* settingsPanel = nullptr;
};

// Screens sit at the root's origin, so their children can use overlay coordinates directly. The
// MenuType component marks the object as one of the menu's screens.
GameObject& menuObject(World& w, GameObject& parent, const std::string& name, bool shown) {
  GameObject& o = node(w, parent, name, {0, 0}, 0.0f);
  o.add<MenuType>();
  o.setActive(shown);
  return o;
}

// A switch row of the centre column: a plate that takes the taps, its
// caption, and an "on" and an "off" mark at its right end.
struct SwitchRow {
  // `row` is what gets hidden or moved as a whole; `plate` is where icons are added, so that they
  // lie in front of the tap area.
  GameObject* row;
  GameObject* plate;
};

SwitchRow switchRow(World& w, GameObject& parent, const std::string& rowName,
                    const std::string& plateName, const std::string& text, float y,
                    const std::string& onName, const std::string& onText,
                    const std::string& offName, const std::string& offText) {
  // The two marks lie on the same spot, so one should show at a time; the row starts with the
  // "off" mark. The plate takes the taps for the whole row and the marks have no tap area of their
  // own.
  GameObject& row = node(w, parent, rowName, {0, y}, 0.0f);
  GameObject& p = node(w, row, plateName, {0, 0}, kControlZ);
  plate(p, Shape::Capsule, {384, 60}, kShadow, kControlOrder, {0, -4});
  plate(p, Shape::Capsule, {380, 56}, kPlate, kControlOrder + 1);
  tapArea(p, {380, 56});
  label(w, p, "Texte", text, {-118, 0}, kRowFont, kInk, kControlOrder + 3, TextAlign::Left);
  auto mark = [&](const std::string& name, const std::string& t, Color face, bool shown) {
    // Centred at 124 and 92 wide, a mark ends at 170, inside the plate's edge at 190.
    GameObject& m = node(w, p, name, {124, 0}, -0.2f);
    plate(m, Shape::Capsule, {92, 38}, face, kControlOrder + 4);
    caption(m, t, 22, kInk, kControlOrder + 5);
    m.setActive(shown);
  };
  mark(onName, onText, kGreen, false);
  mark(offName, offText, kGrey, true);
  return {&row, &p};
}

// The three selector rows of a side panel: weapon, body colour and
// costume, each with its arrows; then the outline switch.
void sideSelectors(World& w, GameObject& panel, bool red, float cx) {
  // `cx` is the panel's centre in overlay coordinates. It has to be added by hand here because the
  // panel object itself sits at the origin.
  const Color face = red ? kDeepRed : kDeepBlue;
  // A 52-unit arrow at 160 begins at 134, and the value's plate ends at 115, which leaves 19 units
  // between them.
  const float left = cx - 160, right = cx + 160;
  struct Row {
    float y;
    const char* title;
    const char* minus;
    const char* plus;
  };
  // The row order is relied on below: index 1 gets the lighter plate, and the three values take
  // their heights from rows 0, 1 and 2. The red side's colour arrows are named with a Y and not an
  // R.
  const Row rows[3] = {
      {-76, "武器", red ? "WeaponRed-" : "WeaponBlue-", red ? "WeaponRed+" : "WeaponBlue+"},
      {-156, "身体颜色", red ? "skinY-" : "skinB-", red ? "skinY+" : "skinB+"},
      {-236, "服装", red ? "accessR-" : "accessB-", red ? "accessR+" : "accessB+"},
  };
  for (int i = 0; i < 3; ++i) {
    const Row& r = rows[i];
    label(w, panel, std::string("Titre ") + r.title, r.title, {cx, r.y + 35}, 18, kDimInk,
          kPlateOrder + 2);
    GameObject& holder = node(w, panel, std::string("Plaque ") + r.title, {cx, r.y}, 1.0f);
    plate(holder, Shape::Capsule, {230, 48}, i == 1 ? kSwatchPlate : kPlate, kPlateOrder);
    // The arrows differ in name and direction and carry no action here, so the names are what
    // tells them apart.
    arrowButton(w, panel, r.minus, {left, r.y}, false, face);
    arrowButton(w, panel, r.plus, {right, r.y}, true, face);
  }
  // The values: the weapon name, the colour sample, the costume hint.
  GameObject& weapon = label(w, panel, red ? "Text R weapon" : "Text B weapon", "随机",
                             {cx, rows[0].y}, kWeaponFont, kInk, kPlateOrder + 3);
  (void)weapon;
  GameObject& colour =
      label(w, panel, red ? "Couleur Rouge" : "Couleur Bleu", "当前颜色", {cx, rows[1].y}, 26,
            red ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1), kPlateOrder + 3);
  // The text itself is the colour sample, so the tag marks the label whose colour stands for the
  // choice. Red uses the Y tag, in line with its arrow names.
  colour.setTag(red ? "YColor" : "BColor");
  GameObject& costume = label(w, panel, red ? "Texte Serveur Rouge" : "Texte Serveur Bleu",
                              "服装 0", {cx, rows[2].y}, 24, kInk, kPlateOrder + 3);
  // The caption follows the side's costume number; the text given above is its starting value.
  auto& follow = costume.add<MenuValueCaption>();
  follow.what = red ? MenuValueCaption::kRedSkin : MenuValueCaption::kBlueSkin;
  follow.label = Ref<TextLabel>(costume.get<TextLabel>());

  // The outline switch: its frame stays, the object "Outline …" is the
  // check mark drawn in the outline's colour, and takes the taps.
  const float y = -306;
  GameObject& frame =
      node(w, panel, red ? "Cadre Outline Rouge" : "Cadre Outline Bleu", {cx, y}, 1.0f);
  plate(frame, Shape::Capsule, {234, 52}, kShadow, kControlOrder, {0, -4});
  plate(frame, Shape::Capsule, {230, 48}, kPlate, kControlOrder + 1);
  plate(frame, Shape::Circle, {34, 34}, rgb(28, 30, 44), kControlOrder + 2, {70, 0});
  plate(frame, Shape::Circle, {28, 28}, rgb(150, 156, 180), kControlOrder + 3, {70, 0});
  label(w, frame, "Texte", "描边", {-24, 0}, kRowFont, kInk, kControlOrder + 3);
  GameObject& mark =
      node(w, panel, red ? "Outline Rouge" : "Outline Bleu", {cx + 70, y}, kControlZ);
  plate(mark, Shape::Circle, {18, 18}, {0, 0, 0, 1}, kControlOrder + 4);
  // The sprite is switched off and not the object, since an inactive object would also lose its
  // tap area and the outline could not be turned on again.
  mark.get<Sprite>()->setDrawn(false);
  // The mark sits 70 units right of the frame's centre, so its tap area is moved back by 70 to
  // cover the frame's 230 by 48 exactly.
  tapArea(mark, {230, 48}, {-70, 0});
}

// The stage of a side: the preview stickman holding each weapon picture,
// the costume previews and the lock icon with its unlock button.
void sideStage(World& w, GameObject& panel, bool red, Vec2 at, GameObject& addSkin) {
  // Everything on the stage is placed relative to this node, whose origin is the ground under the
  // fighter's feet.
  GameObject& stage = node(w, panel, red ? "Scene Rouge" : "Scene Bleu", at, 0.0f);
  plate(stage, Shape::Circle, {190, 30}, rgb(14, 16, 28), kPedestalOrder, {0, -4});
  plate(stage, Shape::Circle, {150, 18}, (red ? kRed : kBlue).withAlpha(0.35f), kPedestalOrder + 1,
        {0, -4});
  const float s = kStickScale;
  // The same starting colours as the colour sample in sideSelectors, so that sample and figure
  // agree before a choice is made.
  const Color body = red ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1);
  buildStickman(w, stage, red ? "Stick Jaune" : "Stick Bleu", s, red, body);
  // The hand disc of buildStickman in preview units, mirrored in the same way for red.
  const Vec2 hand = mirrorIf(Vec2(1.05f, 2.6f) * s, red);
  // The full set is stacked on the hand, and buildWeaponPicture leaves each one undrawn, so
  // changing weapon needs no new objects.
  for (int num = 0; num <= kLastWeapon; ++num) {
    GameObject& pic = buildWeaponPicture(w, stage, num, red);
    // The random bubble is moved 16 forward and 30 up, so that it floats over the hand and is not
    // held in it. The offset is mirrored too, as forward is left for red.
    pic.setLocalPosition(Vec3(hand + (num == 0 ? mirrorIf(Vec2(16, 30), red) : Vec2{}), -0.2f));
    pic.setLocalScale({0.9f, 0.9f, 1});
  }
  // Passes the head's centre and its radius, half of 0.84, so the costumes fit the figure; both
  // must follow a change to the stickman's head.
  PreviewFrame frame = PreviewFrame::stickman(Vec2(0, 3.36f) * s, 0.42f * s, red);
  frame.body = body;
  buildSkinPreviews(w, stage, red, frame);
  // A locked costume: the padlock over the chest, the unlock button over
  // the legs.
  buildLockIcon(w, stage, red, Vec2(0, 2.5f) * s, Vec2(0, 0.95f) * s, addSkin);
}

void buildTitleScreen(World& w, GameObject& root, GameObject& settingsPanel) {
  // The title text, the two player badges and the mode buttons are separate screens under the
  // root, so they can be switched independently.
  GameObject& titre = menuObject(w, root, "Titre", true);
  label(w, titre, "Invite", "选择游戏模式", {0, -160}, 24, kDimInk, kControlOrder);
  GameObject& lines = node(w, titre, "Filets", {0, -160}, 0.0f);
  plate(lines, Shape::Rect, {120, 2}, kDimInk.withAlpha(0.6f), kControlOrder, {-150, 0});
  plate(lines, Shape::Rect, {120, 2}, kDimInk.withAlpha(0.6f), kControlOrder, {150, 0});

  auto badge = [&](const char* name, const char* text, float x, Color c) {
    // The badge's object stays at the origin and is the part to switch; the visible plate is a
    // child placed at `x`.
    GameObject& b = menuObject(w, root, name, true);
    GameObject& p = node(w, b, "Badge", {x, 52}, 0.0f);
    plate(p, Shape::Capsule, {70, 34}, c, kControlOrder);
    caption(p, text, 22, kInk, kControlOrder + 1);
  };
  badge("Player Gauche IMAGE", "P1", -170, kBlue);
  badge("Player Droite IMAGE", "P2", 170, kRed);

  GameObject& buttons = menuObject(w, root, "Bouton Selection", true);
  struct Mode {
    const char* name;
    const char* tag;
    const char* text;
    const char* hint;
    float x;
    Color face;
  };
  // Name and tag identify the mode. The third entry has no tag of its own and is told apart by its
  // name.
  const Mode modes[3] = {
      {"Player1", "Player1", "单人模式", "对战电脑", -320, kDeepBlue},
      {"Player2", "Player2", "双人对战", "同屏对决", 0, kDeepRed},
      {"Fight", "Untagged", "生存模式", "抵御敌潮", 320, rgb(190, 120, 20)},
  };
  for (const Mode& m : modes) {
    // The pill gets no text because two lines are added over it, above the gloss that uses `order
    // + 2`.
    GameObject& b = pillButton(w, buttons, m.name, "", {m.x, -236}, {280, 92}, m.face, 34);
    b.setTag(m.tag);
    label(w, b, "Texte", m.text, {0, 10}, 34, kInk, kControlOrder + 4);
    label(w, b, "Indice", m.hint, {0, -24}, 18, kInk.withAlpha(0.8f), kControlOrder + 4);
  }
  // The position is provisional, as the anchoring below moves the button to the corner.
  GameObject& exit = pillButton(w, buttons, "Exit", "退出", {-556, 250}, {150, 54}, kGrey, 26);
  // The corners of the safe area, whatever the screen's shape; the gear
  // under the persistent overlay's sound button.
  ui::anchorTo(exit, {-1, 1}, {75, 38});

  // The settings gear.
  GameObject& gear = node(w, buttons, "Reglages", {488, 250}, kControlZ);
  plate(gear, Shape::Circle, {76, 76}, Color(0.1f, 0.1f, 0.14f, 0.75f), kControlOrder);
  {
    WeaponPen pen(gear, false, kControlOrder + 1);
    // Eight short teeth around a disc; the darker centre follows one order higher, so that it
    // reads as the gear's hole.
    pen.star({0, 0}, 8, 26, 19, kInk, 0, 0);
  }
  plate(gear, Shape::Circle, {30, 30}, Color(0.1f, 0.1f, 0.14f, 1), kControlOrder + 2);
  tapArea(gear, {76, 76});
  // An inset of 38 is half of the disc's 76, so the gear touches the right side of the safe area.
  ui::anchorTo(gear, {1, 1}, {38, 134});
  auto& open = gear.add<SettingsButton>();
  open.action = "OpenSet";
  // The panel has to exist by now, which is why buildMenuContent creates the settings before the
  // title screen.
  open.show = ObjectRef(settingsPanel);
}

void buildCentreColumn(World& w, GameObject& root) {
  // Starts hidden: it belongs to the customisation step that follows the choice of a mode.
  GameObject& centre = menuObject(w, root, "Centre Go", false);
  // The customisation screen's backdrop covers the title card.
  GameObject& back = node(w, centre, "Fond Menu", {0, 0}, kBackZ);
  // Larger than the overlay at common screen shapes and placed at the farthest depth, so that it
  // covers what lies beneath without coming before the controls.
  plate(back, Shape::Rect, {4000, 2000}, kBackdrop, kBackdropOrder);
  plate(back, Shape::Circle, {900, 900}, rgb(40, 60, 130, 0.18f), kBackdropOrder + 1, {-640, 360});
  plate(back, Shape::Circle, {900, 900}, rgb(130, 40, 60, 0.18f), kBackdropOrder + 1, {640, -360});
  panelPlate(w, centre, "Colonne", {0, kPanelMid}, {420, kPanelHeight}, kGold);
  label(w, centre, "Titre Ecran", "战斗准备", {0, 318}, 30, kInk, kPlateOrder + 2);
  label(w, centre, "Titre Arene", "选择场地", {0, kHeaderY}, 26, kInk, kPlateOrder + 2);

  GameObject& frame = node(w, centre, "Cadre Arene", kArenaCentre, 2.0f);
  // Two plates under the preview: the outer one shows 6 units of rim, the inner one a dark line of
  // 2 between rim and picture.
  plate(frame, Shape::Rect, kArenaSize + Vec2(12, 12), kPanelRim, kArenaOrder - 2);
  plate(frame, Shape::Rect, kArenaSize + Vec2(4, 4), rgb(10, 12, 20), kArenaOrder - 1);
  GameObject& previews = node(w, centre, "Apercus", kArenaCentre, 1.0f);
  // The previews are built up front on the same spot, and the one for the random arena is shown
  // first.
  for (int arena = kSurvivalArena; arena <= kLastArena; ++arena) {
    GameObject& p = buildArenaPreview(w, previews, arena, kArenaSize);
    p.setActive(arena == kRandomArena);
  }
  // The arrows are centred on the picture's left and right edges and so overlap it by half; their
  // order of 40 puts them over it.
  GameObject& minus = arrowButton(w, centre, "map-", kArenaCentre + Vec2(-kArenaSize.x * 0.5f, 0),
                                  false, rgb(20, 24, 40, 0.85f), 56, kArenaOrder + 10);
  minus.setTag("Map-");
  GameObject& plus = arrowButton(w, centre, "map+", kArenaCentre + Vec2(kArenaSize.x * 0.5f, 0),
                                 true, rgb(20, 24, 40, 0.85f), 56, kArenaOrder + 10);
  plus.setTag("Map+");

  // Switch rows; each row shows only where it means something.
  SwitchRow health =
      switchRow(w, centre, "Rangee Vie", "Coeur2", "血条", -78, "Vie On", "开", "Vie Off", "关");
  // The heart lies 0.3 in front of the plate and has its own tap area, so a tap there lands on
  // this object and not on the plate.
  GameObject& heart = node(w, *health.plate, "Coeur1", {-152, 0}, -0.3f);
  // Two discs of radius 10 at -6 and 6 make the lobes and a triangle 30 wide the point; being one
  // colour and one order, they merge.
  plate(heart, Shape::Circle, {20, 20}, kRed, kControlOrder + 4, {-6, 4});
  plate(heart, Shape::Circle, {20, 20}, kRed, kControlOrder + 4, {6, 4});
  polygon(heart, {{-15, 1}, {15, 1}, {0, -15}}, kRed, kControlOrder + 4);
  tapArea(heart, {44, 44});
  SwitchRow same = switchRow(w, centre, "Rangee Meme Arme", "randomSame Button", "同款随机武器",
                             -140, "randomSame On", "开", "randomSame Off", "关");
  {
    // The icon has no tap area, so taps on it go through to the row's plate.
    GameObject& dice = node(w, *same.plate, "Des", {-152, 0}, -0.3f);
    plate(dice, Shape::Rect, {24, 24}, kInk, kControlOrder + 4, {-5, 3});
    plate(dice, Shape::Rect, {24, 24}, kGold, kControlOrder + 5, {6, -4});
  }
  SwitchRow hand = switchRow(w, centre, "Rangee Main", "Left Handed Option", "摇杆位置", -202,
                             "Lefty", "左手", "Righty", "右手");
  {
    // Both marks read as the side the joystick sits on; neither is "off".
    if (GameObject* righty = hand.plate->child("Righty")) {
      // switchRow leaves its second mark showing in grey. Here it gets the same blue as the other
      // one and is hidden, so that no side shows until one is switched on. The names must match
      // the ones passed above.
      righty->get<Sprite>()->color = kDeepBlue;
      righty->setActive(false);
    }
    if (GameObject* lefty = hand.plate->child("Lefty")) lefty->get<Sprite>()->color = kDeepBlue;
    GameObject& stick = node(w, *hand.plate, "Manette", {-152, 0}, -0.3f);
    plate(stick, Shape::Circle, {30, 30}, kInk.withAlpha(0.35f), kControlOrder + 4);
    plate(stick, Shape::Circle, {14, 14}, kInk, kControlOrder + 5, {4, 3});
  }
  // The rule sits on the column and not on the row it controls: a component on a hidden row could
  // not bring it back. The column therefore carries several of these.
  auto rowRule = [&](GameObject* row, int rule) {
    auto& r = centre.add<MenuModeRow>();
    r.rule = rule;
    r.row = ObjectRef(row);
  };
  rowRule(health.row, MenuModeRow::kDuel);
  rowRule(same.row, MenuModeRow::kSameWeapon);
  rowRule(hand.row, MenuModeRow::kOnePlayer);
  // Survival has nothing to switch here: its goal and the best score.
  GameObject& tips = node(w, centre, "Conseil Survie", {0, -172}, 0.0f);
  label(w, tips, "But", "消灭尽可能多的敌人", {0, 16}, 22, kDimInk, kPlateOrder + 2);
  GameObject& best =
      label(w, tips, "Meilleur", "最高分数：0", {0, -26}, 28, kGold, kPlateOrder + 2);
  auto& bestText = best.add<MenuValueCaption>();
  bestText.what = MenuValueCaption::kBestScore;
  bestText.label = Ref<TextLabel>(best.get<TextLabel>());
  rowRule(&tips, MenuModeRow::kSurvival);
  auto& stack = centre.add<MenuRowStack>();
  // The order of this list is the order from top to bottom.
  stack.rows = {ObjectRef(health.row), ObjectRef(same.row), ObjectRef(hand.row)};
  // The same start and spacing as the rows were built with, -78, -140 and -202. If one of them
  // changes, the heights passed to switchRow should change with it.
  stack.top = -78;
  stack.spacing = 62;

  // One order below the button, so the turning shape shows around its edges.
  buildSpinner(w, centre, {-44, -284}, 90, kGold.withAlpha(0.16f), 0.6f, kControlOrder - 1);
  // The text is added separately, moved 14 to the right to leave room for the triangle at the left
  // end.
  GameObject& go = pillButton(w, centre, "Go", "", {-44, -284}, {270, 84}, kGreen, 40);
  label(w, go, "Texte", "开始战斗", {14, 0}, 38, kInk, kControlOrder + 4);
  polygon(go, {{-100, -15}, {-100, 15}, {-76, 0}}, kInk, kControlOrder + 4);
  makePulsing(go, false);
  // Back to this screen through a fresh menu.
  GameObject& again = node(w, centre, "Weaponize", {160, -284}, kControlZ);
  plate(again, Shape::Circle, {68, 68}, kShadow, kControlOrder, {0, -4});
  plate(again, Shape::Circle, {64, 64}, kPlate, kControlOrder + 1);
  caption(again, "重选", 22, kInk, kControlOrder + 3);
  tapArea(again, {68, 68});
}

void buildSidePanel(World& w, GameObject& root, bool red, GameObject& addSkin,
                    const std::string& player2Title) {
  // Both sides share this builder; `player2Title` is used by the red one alone, and blue's caller
  // passes an empty string.
  const float cx = red ? kRedStage.x : kBlueStage.x;
  GameObject& panel = menuObject(w, root, red ? "Player Droite" : "Player Gauche", false);
  panelPlate(w, panel, red ? "Fond Droite" : "Fond Gauche", {cx, kPanelMid}, {390, kPanelHeight},
             red ? kRed : kBlue);
  if (red) {
    // Taps on the panel's empty parts stay on the panel (the survival
    // "add a player" card lies beneath it).
    GameObject& blocker = node(w, panel, "Fond Player Droite", {cx, kPanelMid}, -1.5f);
    ui::blocker(blocker, {390, kPanelHeight});
    // The title names the computer and its level; in one-player duels it
    // sits on the level button between the level arrows.
    GameObject& level = node(w, panel, "Rangee Niveau", {0, 0}, 0.0f);
    // The level controls are grouped under one object, so a single rule can hide them together. At
    // 122 from the centre, the 44-unit arrows begin at 100 and the button between them ends at 86.
    arrowButton(w, level, "Lv-", {cx - 122, kHeaderY}, false, kDeepRed, 44);
    pillButton(w, level, "AiLevel", "", {cx, kHeaderY}, {172, 46}, kPlate, 22);
    arrowButton(w, level, "Lv+", {cx + 122, kHeaderY}, true, kDeepRed, 44);
    // Hangs on the panel and not on the level group, so the name stays when the level controls are
    // hidden. Its order lies over the level button.
    label(w, panel, "Text Player2", player2Title, {cx, kHeaderY}, 30, kInk, kControlOrder + 4);
    // Leaves two-player survival; shown only when the second player joined.
    GameObject& leave =
        pillButton(w, panel, "AddPlayer", "退出", {cx + 122, kHeaderY}, {76, 36}, kGrey, 20);
    // This button occupies the place of the "Lv+" arrow. That works because the level group is
    // tied to one-player duels, where there is no partner to leave.
    leave.add<skip>();
    leave.setActive(false);
    // Placed on the panel, which stays active while the level group is hidden.
    auto& rule = panel.add<MenuModeRow>();
    rule.rule = MenuModeRow::kOnePlayerDuel;
    rule.row = ObjectRef(level);
  } else {
    label(w, panel, "Titre Joueur 1", "玩家 1", {cx, kHeaderY}, 30, kInk, kPlateOrder + 3);
  }
  // The stage comes first so that the costume lock exists under the panel; buildMenuContent looks
  // for it by name afterwards.
  sideStage(w, panel, red, red ? kRedStage : kBlueStage, addSkin);
  sideSelectors(w, panel, red, cx);
}

// Survival: the right side offers a second player.
void buildJoinCard(World& w, GameObject& root) {
  // The rule is on the card and hides the inner offer, so the card itself can still be switched as
  // one of the menu's screens.
  GameObject& card = menuObject(w, root, "Player Droite activation", false);
  const float cx = kRedStage.x;
  // Once the partner has joined, the red panel takes the place.
  GameObject& offer = node(w, card, "Offre", {0, 0}, 0.0f);
  auto& rule = card.add<MenuModeRow>();
  rule.rule = MenuModeRow::kNoPartner;
  rule.row = ObjectRef(offer);
  // Lies at -1, behind the red panel's blocker at -1.5, so it gets no taps once that panel covers
  // it. The name is shared with the red panel's leave button, so a search by name alone cannot
  // tell the two apart.
  GameObject& join = node(w, offer, "AddPlayer", {cx, kPanelMid}, -1.0f);
  plate(join, Shape::Rect, {396, kPanelHeight + 6}, kPanelRim.withAlpha(0.7f), kPanelOrder);
  plate(join, Shape::Rect, {390, kPanelHeight}, kPanel.withAlpha(0.85f), kPanelOrder + 1);
  plate(join, Shape::Circle, {140, 140}, kGreen.withAlpha(0.25f), kPlateOrder, {0, 120});
  plate(join, Shape::Circle, {120, 120}, kGreen, kPlateOrder + 1, {0, 120});
  // Two crossed bars of equal size make the plus sign.
  plate(join, Shape::Rect, {56, 14}, kInk, kPlateOrder + 2, {0, 120});
  plate(join, Shape::Rect, {14, 56}, kInk, kPlateOrder + 2, {0, 120});
  // The whole card is the button, not just the green disc.
  tapArea(join, {390, kPanelHeight});
  label(w, offer, "Texte", "加入玩家 2", {cx, -18}, 32, kInk, kPlateOrder + 3);
  label(w, offer, "Indice", "双人生存：并肩作战", {cx, -62}, 20, kDimInk, kPlateOrder + 3);
}

GameObject& buildSettingsPanel(World& w, GameObject& root) {
  // Returned hidden. The gear's button shows it and its own close button hides it, both through
  // links to this one object.
  GameObject& panel = node(w, root, "Panneau Reglages", {0, 0}, kSettingsZ);
  GameObject& shade = node(w, panel, "Voile", {0, 0}, 0.0f);
  plate(shade, Shape::Rect, {8000, 4000}, Color(0, 0, 0, 0.6f), kSettingsOrder);
  // Stops taps from reaching the menu behind. The card is one unit nearer, and its buttons are
  // nearer still.
  ui::blocker(shade, {8000, 4000});
  GameObject& card = node(w, panel, "Carte", {0, 0}, -1.0f);
  plate(card, Shape::Rect, {528, 388}, kPanelRim, kSettingsOrder + 1);
  plate(card, Shape::Rect, {520, 380}, kPanel, kSettingsOrder + 2);
  // Half of 380 less half of the band's 8 gives 186, so the band is level with the card's top.
  plate(card, Shape::Rect, {520, 8}, kGold, kSettingsOrder + 3, {0, 186});
  label(w, card, "Titre", "设置", {0, 140}, 36, kInk, kSettingsOrder + 4);
  label(w, card, "Texte Son", "声音", {-150, 50}, 28, kInk, kSettingsOrder + 4);

  GameObject& sw = node(w, card, "Interrupteur Son", {110, 50}, -1.0f);
  auto& dropDown = sw.add<DropDownSound>();
  // Makes one face of the sound switch. Both faces lie on the same spot and differ in caption,
  // colour and value, 0 for the one marked on and 1 for the one marked off; showing one and hiding
  // the other is what makes it a switch.
  auto toggle = [&](const char* name, const char* text, Color face, int value) -> GameObject& {
    GameObject& b = pillButton(w, sw, name, text, {0, 0}, {160, 52}, face, 24, kSettingsOrder + 5);
    auto& tap = b.add<SettingsButton>();
    tap.action = "SetSound";
    tap.value = value;
    tap.soundSwitch = Ref<DropDownSound>(&dropDown);
    return b;
  };
  GameObject& on = toggle("Son Actif", "已开启", kGreen, 0);
  GameObject& off = toggle("Son Coupe", "已关闭", kGrey, 1);
  off.setActive(false);
  // The pairing is easy to swap by mistake: DisAble takes the face that reads "on" and OnAble the
  // face that reads "off".
  dropDown.DisAble = ObjectRef(on);
  dropDown.OnAble = ObjectRef(off);
  // The switch and the overlay's speaker show the one setting; the
  // follower sits on the menu's root, which stays shown.
  root.add<SoundPictures>().soundSwitch = Ref<DropDownSound>(&dropDown);

  GameObject& policy = pillButton(w, card, "Politique", "隐私政策", {0, -40}, {260, 52}, kPlate, 24,
                                  kSettingsOrder + 5);
  policy.add<SettingsButton>().action = "Privacy";
  GameObject& close = pillButton(w, card, "Fermer", "返回", {0, -130}, {200, 56}, kDeepBlue, 28,
                                 kSettingsOrder + 5);
  auto& closeTap = close.add<SettingsButton>();
  closeTap.action = "CloseSet";
  closeTap.hide = ObjectRef(panel);
  // Done last, when the links inside the panel are in place.
  panel.setActive(false);
  return panel;
}

// The persistent overlay's sound button, under its mute indicator.
void buildSoundButton(World& w, GameManager& gm) {
  // The button belongs to the persistent screen object and not to the menu's root; without that
  // screen there is nothing to attach it to and no button is made.
  GameObject* screen = gm.screen.get();
  if (!screen) return;
  GameObject& b = w.create("Son", screen);
  b.setTag("son");
  b.setLayer(kUiLayer);
  const Vec3 at = gm.SoundStop ? gm.SoundStop->localPosition() : Vec3(596, 250, 0);
  // One unit farther than the mute indicator, which thus stays in front of it. Without an
  // indicator a fixed spot in the upper right is used.
  b.setLocalPosition({at.x, at.y, at.z + 1});
  // The indicator's anchor is copied as well as its position; otherwise the two would drift apart
  // on a screen of another shape.
  if (const ui::SafeAnchor* a = gm.SoundStop ? gm.SoundStop->get<ui::SafeAnchor>() : nullptr)
    ui::anchorTo(b, a->anchor, a->offset);
  const Color plateColour{0.1f, 0.1f, 0.14f, 0.75f}, ink{1, 1, 1, 1};
  // Drawn before the mute indicator, which covers it while sound is off.
  plate(b, Shape::Circle, {76, 76}, plateColour, -3);
  plate(b, Shape::Rect, {12, 18}, ink, -2, {-10, 0});
  polygon(b, {{-6, -9}, {10, -20}, {10, 20}, {-6, 9}}, ink, -2);
  {
    WeaponPen pen(b, false, -2);
    // Two arcs around the same centre, with radii 14 and 22, draw the sound waves beside the
    // speaker.
    pen.arc({8, 0}, 14, 4, -50, 50, ink);
    pen.arc({8, 0}, 22, 4, -50, 50, ink);
  }
  tapArea(b, {76, 76});
  // The settings keep this link, so other code can reach the button without searching for it.
  gm.sound = ObjectRef(b);
}

// Every sound player of the menu follows the settings' volume.
void addSoundFollowers(World& w, GameObject& root) {
  // A scene without this camera, or a camera without a player, just goes without the follower.
  if (GameObject* cam = w.find("Main Camera"))
    if (auto* player = cam->get<AudioSource>()) cam->add<Sound>().source = Ref<AudioSource>(player);
  // A second player for effects, apart from the camera's, so that the two sounds do not share a
  // source.
  GameObject& effects = w.create("SoundEffect", &root);
  auto& player = effects.add<AudioSource>();
  effects.add<Sound>().source = Ref<AudioSource>(&player);
}

}  // namespace

// Makes one picture, marked with its number by the side's own component type. It is returned
// undrawn, at the origin of its parent, for the caller to place.
GameObject& buildWeaponPicture(World& w, GameObject& parent, int num, bool red) {
  GameObject& o =
      node(w, parent, (red ? "Arme Rouge " : "Arme Bleu ") + std::to_string(num), {0, 0}, 0.0f);
  if (red)
    o.add<ArmeRouge>().num = num;
  else
    o.add<ArmeBleu>().num = num;
  WeaponPen pen(o, red);
  const float lean = drawWeapon(pen, num, red);
  // A positive angle turns counterclockwise, so blue's lean is negated: a sword with a lean of 30
  // tips right for blue and left for red. This comes on top of the mirroring, which the pen does
  // for each sprite.
  o.setLocalRotation(red ? lean : -lean);
  // Added before the loop below, so that the question mark is switched off together with the
  // shapes.
  if (num == 0) caption(o, "?", 40, rgb(90, 60, 10), kWeaponOrder + 4);
  // Drawing is switched off and not the object, so its number component stays active and can turn
  // the picture on.
  for (Drawable* d : o.getAll<Drawable>()) d->setDrawn(false);
  return o;
}

// Builds one arena's picture, marked with its number and centred on the parent; the caller decides
// which one shows. The sizes follow `size`, apart from the name's font and its distance below the
// picture.
GameObject& buildArenaPreview(World& w, GameObject& parent, int arena, Vec2 size) {
  GameObject& root = node(w, parent, "Apercu Arene " + std::to_string(arena), {0, 0}, 0.0f);
  root.add<fm::map>().MapNum = arena;
  if (arena == kRandomArena) {
    addSky(w, root, size, rgb(60, 40, 120), rgb(200, 90, 150));
    GameObject& art = node(w, root, "Blocs", {0, 0}, 0.1f);
    const Color tiles[4] = {rgb(80, 160, 255), rgb(255, 110, 90), rgb(90, 210, 130),
                            rgb(250, 200, 70)};
    // Four arenas' colours under a question mark.
    for (int i = 0; i < 4; ++i) {
      // The steps put the tiles at -0.35, -0.117, 0.117 and 0.35 of the width, even about the
      // middle. Each is 0.19 wide, which leaves a gap of about 0.04.
      const float x = size.x * (-0.35f + 0.2333f * static_cast<float>(i));
      // The remainder by 2 lifts every second tile by 0.07 of the height, so the row reads as
      // platforms at two levels.
      plate(art, Shape::Rect, {size.x * 0.19f, size.y * 0.2f}, tiles[i].withAlpha(0.85f),
            kArenaOrder + 1, {x, size.y * (-0.3f + 0.07f * static_cast<float>(i % 2))});
    }
    plate(art, Shape::Circle, {size.y * 0.5f, size.y * 0.5f}, Color(0, 0, 0, 0.3f), kArenaOrder + 2,
          {0, size.y * 0.06f});
    label(w, root, "Point", "?", {0, size.y * 0.06f}, size.y * 0.38f, kInk, kArenaOrder + 3);
  } else {
    const ArenaLook look = arenaLook(arena);
    // The survival arena gets its own grey to white sky in place of the colours from its look.
    if (arena == kSurvivalArena)
      addSky(w, root, size, rgb(85, 85, 85), kWhite);
    else
      addSky(w, root, size, look.start, look.end);
    // An arena without a layout still gets its sky and its name.
    if (const ArenaLayout* layout = arenaLayout(arena)) addArenaMiniature(w, root, *layout, size);
  }
  // Placed 26 units under the picture's lower edge, on the column and not over the art.
  label(w, root, "Nom", arenaCaption(arena), {0, -size.y * 0.5f - 26}, 26, kInk, kArenaOrder);
  return root;
}

}  // namespace fm

namespace fm {

// Called once to fill the menu scene. The settings component may be missing: the menu is still
// built, with a default name for the computer, but without the sound button and the link to the
// lock panel.
void buildMenuContent(World& w, GameObject& gameManagerObject) {
  GameManager* gm = gameManagerObject.get<GameManager>();
  GameObject& root = w.create(kOverlayName);
  auto& overlay = root.add<ScreenOverlay>();
  overlay.referenceHalfHeight = kHalfHeight;
  overlay.sortingOrder = 5;
  // Gets the overlay to work on, so the overlay's reference height above is the starting value.
  root.add<MenuFit>().overlay = Ref<ScreenOverlay>(&overlay);
  root.add<MenuStart>();

  // Made before the side panels, which hand it on to the unlock button of their costume locks.
  GameObject& addSkin = buildAddSkin(w, &root);
  GameObject& settingsPanel = buildSettingsPanel(w, root);
  buildTitleScreen(w, root, settingsPanel);
  buildCentreColumn(w, root);
  buildJoinCard(w, root);
  buildSidePanel(w, root, false, addSkin, {});
  // Built after the join card, which lies beneath it on the right side.
  buildSidePanel(w, root, true, addSkin, gm ? gm->player2Te : std::string("电脑Lv1"));

  // Skins, consent and platform pieces.
  GameObject* blueLock = nullptr;
  GameObject* redLock = nullptr;
  // The side panels are hidden by now, so the locks are looked for among the world's objects by
  // name. The first match on each side is kept and later ones are passed over.
  for (GameObject* o : w.allObjects()) {
    if (o->name() == "VerrouBleu" && !blueLock) blueLock = o;
    if (o->name() == "VerrouRouge" && !redLock) redLock = o;
  }
  // The manager needs both locks; if either is missing it is not created at all.
  if (blueLock && redLock) buildSkinManager(w, *blueLock, *redLock, &root);
  GameObject& lockPanel = buildLockSkinPanel(w, &root);
  buildSkinSuccessBanner(w, &root);
  buildConsentPanel(w, &root);
  // These lookups depend on the names given in buildTitleScreen. If one is renamed, the matching
  // buttons are silently left out.
  if (GameObject* titre = root.child("Titre")) buildPrivacyButton(w, *titre, {-556, -312});
  if (GameObject* buttons = root.child("Bouton Selection")) {
    buildPlatformButtons(w, *buttons);
    buildADClick(w, *buttons, {-95, -324});
  }
  buildSceneFade(w);
  // Choosing a mode passes through a quick dusk.
  buildFadeIn(w, root, "Crepuscule", {0, 0}, {4000, 2000}, kBackdrop, false, 0.1f,
              kSettingsOrder - 10);

  // Comes after the screens and adds sound components alone, so nothing above depends on it.
  addSoundFollowers(w, root);
  if (gm) {
    // Links the settings to this menu's own lock panel, replacing whatever the field held before.
    gm->lockSkinPanel = ObjectRef(lockPanel);
    buildSoundButton(w, *gm);
  }
}

}  // namespace fm
