// Drawing through the offscreen renderer: tiny scenes drawn to a
// 200×100 surface and checked pixel by pixel. The camera's half-height
// of 5 makes one world unit 10 pixels, with the world origin at the
// centre pixel (100, 50).
#include "platform/render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/services.h"

namespace fm {
namespace {

// Scenes built in a World are rendered offscreen and read back as pixels, alongside checks of
// cameras, fields and particle emitters that need no image. The fixture gives every TEST_F a new
// world, a renderer and a main camera with a black background. Data runs one way: a test changes
// objects, draw() renders their present state, and at(), countNot() or renderer.pixel() read the
// last image, so a change to the scene shows only after another draw(). The plain TEST cases build
// their own worlds and renderers because they vary the font setup or leave out the camera.
constexpr int kW = 200;
constexpr int kH = 100;

// Compares colour channels only and ignores alpha. The tolerance is per channel and inclusive:
// with the default 12, a red of 243 still passes for 255.
bool near(Rgba p, int r, int g, int b, int tol = 12) {
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

// GoogleTest constructs this fixture anew for each TEST_F, so objects, camera changes and screen
// size set by one test never reach the next.
class RenderTest : public ::testing::Test {
 protected:
  // The fatal assertion stops a test before its body when the renderer could not start, so a setup
  // failure is reported once with its error text instead of as many wrong pixels.
  void SetUp() override {
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    // Camera conversions called without a size read it from Input, so it has to match the
    // renderer's surface or points and pixels would disagree.
    world.services().input.setScreenSize({kW, kH});
    camObj = &world.create("Main Camera");
    cam = &camObj->add<Camera>();
    cam->halfHeight = 5;
    // Opaque black matches kBlack exactly, which lets the tests find untouched pixels with == and
    // no tolerance.
    cam->background = Color{0, 0, 0, 1};
  }

  // Creates a root object with a rectangle sprite centred on the given point. The returned
  // reference lets a test reparent, move or hide it afterwards.
  GameObject& rect(const std::string& name, Vec2 at, Vec2 size, Color c, int order = 0,
                   float z = 0) {
    GameObject& o = world.create(name);
    o.setPosition(Vec3(at, z));
    auto& s = o.add<Sprite>(Shape::Rect, size, c);
    s.sortingOrder = order;
    return o;
  }

  // Reads the last drawn image at a world point, using the camera as it is now; moving or zooming
  // it after draw() would look up the wrong pixel. For example (-3, 0) maps to pixel (70, 50).
  Rgba at(Vec2 worldPoint) {
    Vec2 p = cam->worldToScreen(worldPoint, {kW, kH});
    // The pixel containing the point (float noise must not step back a row).
    return renderer.pixel(static_cast<int>(std::floor(p.x + 1e-3f)),
                          static_cast<int>(std::floor(p.y + 1e-3f)));
  }

  void draw() { renderer.draw(world); }

  // Counts pixels that differ from bg in the half-open range x0..x1, y0..y1, so neighbouring
  // regions such as 0..100 and 100..200 share no column. Comparison is exact, so a faintly tinted
  // edge pixel counts as much as a full one.
  int countNot(Rgba bg, int x0 = 0, int y0 = 0, int x1 = kW, int y1 = kH) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (!(renderer.pixel(x, y) == bg)) ++n;
    return n;
  }

  World world;
  OffscreenRenderer renderer{kW, kH};
  // Both pointers refer to the camera made in SetUp, which lives in world; they are null only
  // before SetUp has run.
  GameObject* camObj = nullptr;
  Camera* cam = nullptr;
};

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Rgba kBlack{0, 0, 0, 255};

// The inner samples lie one or two pixels within the edges and the outer ones two or three pixels
// beyond, so edge smoothing cannot decide the result. The centre pixel (100, 50) also stays black,
// which shows the box was moved from the origin.
TEST_F(RenderTest, RectCoversExactlyItsPixels) {
  // A 2×2 rect at (3, 1) covers pixels x 120..140, y 30..50.
  rect("box", {3, 1}, {2, 2}, kRed);
  draw();
  EXPECT_TRUE(near(renderer.pixel(130, 40), 255, 0, 0));
  EXPECT_TRUE(near(renderer.pixel(121, 31), 255, 0, 0));
  EXPECT_TRUE(near(renderer.pixel(138, 48), 255, 0, 0));
  EXPECT_EQ(renderer.pixel(117, 40), kBlack);
  EXPECT_EQ(renderer.pixel(142, 40), kBlack);
  EXPECT_EQ(renderer.pixel(130, 27), kBlack);
  EXPECT_EQ(renderer.pixel(130, 52), kBlack);
  EXPECT_EQ(renderer.pixel(100, 50), kBlack);
  // About 20×20 pixels changed, edges fading over one pixel.
  int changed = countNot(kBlack);
  // Full coverage is 20×20 = 400 pixels; a whole extra ring would make 22×22 = 484, so the upper
  // bound allows soft edges but not a box one pixel too large on every side.
  EXPECT_GE(changed, 380);
  EXPECT_LE(changed, 470);
}

TEST_F(RenderTest, BackgroundIsTheMainCameraColour) {
  cam->background = Color{0, 1, 0, 1};
  draw();
  // The fifth argument is the tolerance, so 0 demands an exact green here.
  EXPECT_TRUE(near(renderer.pixel(5, 5), 0, 255, 0, 0));
}

// The child lands at -4 + 2·1 = -2 because the parent's scale also stretches the child's offset.
// Its 2×0.5 rect becomes 4×1 and then turns upright, covering x -2.5..-1.5 and y -2..2.
TEST_F(RenderTest, ScaleRotationAndParentApply) {
  GameObject& parent = world.create("parent");
  parent.setPosition(Vec2{-4, 0});
  parent.setLocalScale({2, 2, 1});
  GameObject& child = world.create("child", &parent);
  child.setLocalPosition({1, 0, 0});  // world (-2, 0)
  child.setLocalRotation(90);
  child.add<Sprite>(Shape::Rect, Vec2{2, 0.5f}, kRed);  // world 1 wide, 4 tall after turn
  draw();
  EXPECT_TRUE(near(at({-2, 1.8f}), 255, 0, 0));
  EXPECT_TRUE(near(at({-2, -1.8f}), 255, 0, 0));
  EXPECT_EQ(at({-2, 2.3f}), kBlack);
  // Without the turn the rect would span x -4..0 and cover this point, so black here proves the
  // rotation was applied.
  EXPECT_EQ(at({-0.8f, 0}), kBlack);
}

// Half-transparent red over opaque blue gives 0.5·255 = 127.5 for both channels. The sorting
// orders fix which one is blended on top.
TEST_F(RenderTest, ColourAlphaBlendsOverWhatIsBelow) {
  rect("under", {0, 0}, {4, 4}, kBlue, 0);
  rect("over", {0, 0}, {4, 4}, Color{1, 0, 0, 0.5f}, 1);
  draw();
  Rgba p = at({0, 0});
  EXPECT_NEAR(p.r, 128, 6);
  EXPECT_NEAR(p.b, 127, 6);
}

// Covers three ways to hide a sprite: its own drawn flag, its object being inactive, and an
// inactive parent.
TEST_F(RenderTest, HiddenOrUndrawnSpritesAreSkipped) {
  GameObject& a = rect("a", {-3, 0}, {2, 2}, kRed);
  GameObject& b = rect("b", {3, 0}, {2, 2}, kRed);
  GameObject& parent = world.create("p");
  GameObject& c = rect("c", {0, 0}, {2, 2}, kRed);
  c.setParent(&parent);
  a.get<Sprite>()->setDrawn(false);
  b.setActive(false);
  parent.setActive(false);
  draw();
  EXPECT_EQ(countNot(kBlack), 0);
  // Checks the item count as well as the pixels, so hidden sprites must be left out of the draw
  // list and not merely painted invisibly.
  EXPECT_EQ(renderer.lastItemCount(), 0);
  a.get<Sprite>()->setDrawn(true);
  draw();
  EXPECT_TRUE(near(at({-3, 0}), 255, 0, 0));
  // A count of 1 after the second draw also shows that the counter restarts with every draw.
  EXPECT_EQ(renderer.lastItemCount(), 1);
}

// Outside points are chosen within the shape's bounding box where the outline curves. For the 4×4
// circle of radius 2, (1.3, 1.3) is 1.84 from the centre and (1.6, 1.6) is 2.26. For the 6×2
// capsule the end cap is centred at x = 2 with radius 1, and (2.9, 0.8) lies 1.2 from it.
TEST_F(RenderTest, ShapesCoverTheirOutline) {
  struct Case {
    Shape shape;
    Vec2 size;
    Vec2 inside;
    Vec2 outside;
  };
  const Case cases[] = {
      {Shape::Circle, {4, 4}, {1.3f, 1.3f}, {1.6f, 1.6f}},  // corner of the box is out
      {Shape::Circle, {6, 2}, {2.8f, 0}, {0, 1.3f}},        // ellipse
      {Shape::Capsule, {6, 2}, {2.6f, 0}, {2.9f, 0.8f}},    // round ends along x
      {Shape::Capsule, {2, 6}, {0, -2.6f}, {0.8f, -2.9f}},  // round ends along y
      {Shape::Rect, {6, 2}, {2.9f, 0.9f}, {0, 1.3f}},
  };
  for (const auto& c : cases) {
    GameObject& o = world.create("shape");
    auto& s = o.add<Sprite>(c.shape, c.size, kRed);
    draw();
    EXPECT_TRUE(near(at(c.inside), 255, 0, 0)) << static_cast<int>(c.shape);
    EXPECT_EQ(at(c.outside), kBlack) << static_cast<int>(c.shape);
    // The shapes share one world and one centre, so each is hidden after its check; otherwise it
    // would cover the outside point of a later case.
    s.setDrawn(false);
  }
}

// With side = ±1 the same checks serve both passes: what was red or blue at x = 2 must be at x =
// -2 once mirrored, and the opposite side must be empty. The slanted edge is x + y = 3, so (2,
// 0.4) is inside and (2, 2) is outside.
TEST_F(RenderTest, MirroringFlipsPolygonAndPivotAboutTheOrigin) {
  // A right triangle in the +x quadrant, and a box pivoted 2 units right.
  GameObject& tri = world.create("tri");
  auto& poly = tri.add<Sprite>(Shape::Polygon, Vec2{1, 1}, kRed);
  poly.points = {{0, 0}, {3, 0}, {0, 3}};
  GameObject& box = world.create("box");
  box.setPosition(Vec2{0, -3});
  auto& boxSprite = box.add<Sprite>(Shape::Rect, Vec2{1, 1}, kBlue);
  // The pivot acts as an offset from the object's position: the box object stays at x = 0 while
  // its sprite appears at x = 2, or x = -2 when mirrored.
  boxSprite.pivot = {2, 0};
  for (bool mirrored : {false, true}) {
    poly.mirrored = mirrored;
    boxSprite.mirrored = mirrored;
    draw();
    float side = mirrored ? -1.0f : 1.0f;
    EXPECT_TRUE(near(at({2.0f * side, 0.4f}), 255, 0, 0)) << mirrored;
    EXPECT_EQ(at({-2.0f * side, 0.4f}), kBlack) << mirrored;
    EXPECT_EQ(at({2.0f * side, 2.0f}), kBlack) << mirrored;  // beyond the slanted side
    EXPECT_TRUE(near(at({2.0f * side, -3}), 0, 0, 255)) << mirrored;
    EXPECT_EQ(at({-2.0f * side, -3}), kBlack) << mirrored;
  }
}

// The hull of these points is the full 6×6 square, so filling it as a convex shape would colour
// (0, 1). The other samples hit both arms and the base.
TEST_F(RenderTest, ConcavePolygonLeavesItsNotchEmpty) {
  GameObject& o = world.create("u");
  auto& s = o.add<Sprite>(Shape::Polygon, Vec2{1, 1}, kRed);
  // A "U": the notch between x -1..1 above y -1 stays empty.
  s.points = {{-3, -3}, {3, -3}, {3, 3}, {1, 3}, {1, -1}, {-1, -1}, {-1, 3}, {-3, 3}};
  draw();
  EXPECT_TRUE(near(at({-2, 2}), 255, 0, 0));
  EXPECT_TRUE(near(at({2, 2}), 255, 0, 0));
  EXPECT_TRUE(near(at({0, -2}), 255, 0, 0));
  EXPECT_EQ(at({0, 1}), kBlack);
}

// Two equal squares lie on top of each other, so the centre pixel alone tells which was drawn
// last. Object A is red and always created first, which makes B the later one in scene order.
TEST_F(RenderTest, DrawOrderBySortingOrderThenDepthThenSceneOrder) {
  struct Case {
    int orderA, orderB;
    float zA, zB;
    const char* layerA;
    bool aOnTop;
  };
  const Case cases[] = {
      {1, 0, 0, 0, "Default", true},  // higher order on top
      {0, 1, 0, 0, "Default", false},
      {0, 0, -1, 0, "Default", true},  // nearer (smaller z) on top
      {0, 0, 2, 1, "Default", false},
      {0, 1, -5, 5, "Default", false},   // order beats depth
      {0, 0, 0, 0, "Default", false},    // tie: later in scene order on top
      {0, 9, 0, 0, "Foreground", true},  // drawing layer beats order
      {9, 0, 0, 0, "Background", false},
  };
  for (const auto& c : cases) {
    // A new world per case keeps the scene order at A then B and leaves no squares from earlier
    // cases. It needs its own camera, since the fixture's camera belongs to another world.
    World w;
    w.services().input.setScreenSize({kW, kH});
    w.create("Main Camera").add<Camera>().halfHeight = 5;
    GameObject& a = w.create("A");
    a.setPosition(Vec3(0, 0, c.zA));
    auto& sa = a.add<Sprite>(Shape::Rect, Vec2{4, 4}, kRed);
    sa.sortingOrder = c.orderA;
    sa.drawingLayer = c.layerA;
    GameObject& b = w.create("B");
    b.setPosition(Vec3(0, 0, c.zB));
    b.add<Sprite>(Shape::Rect, Vec2{4, 4}, kBlue).sortingOrder = c.orderB;
    renderer.draw(w);
    Rgba p = renderer.pixel(100, 50);
    EXPECT_TRUE(c.aOnTop ? near(p, 255, 0, 0) : near(p, 0, 0, 255))
        << c.orderA << " " << c.orderB << " " << c.zA << " " << c.zB << " " << c.layerA;
  }
}

TEST_F(RenderTest, LineRunsFromStartToEndColourAndWidth) {
  GameObject& o = world.create("line");
  auto& l = o.add<LineRenderer>();
  l.points = {{-8, 0}, {8, 0}};
  l.startColor = kRed;
  l.endColor = kBlue;
  l.startWidth = 3;
  l.endWidth = 0.5f;
  l.roundEnds = false;
  draw();
  Rgba start = at({-7.8f, 0}), end = at({7.8f, 0}), mid = at({0, 0});
  EXPECT_GT(start.r, 240);
  EXPECT_LT(start.b, 15);
  EXPECT_GT(end.b, 240);
  EXPECT_LT(end.r, 15);
  EXPECT_NEAR(mid.r, 128, 10);
  EXPECT_NEAR(mid.b, 128, 10);
  // 3 wide at the start, 0.5 at the end.
  EXPECT_FALSE(at({-7.5f, 1.2f}) == kBlack);
  EXPECT_EQ(at({7.5f, 1.2f}), kBlack);
  // A round end of radius 1.5 would reach x = -9.5 and cover this point.
  EXPECT_EQ(at({-8.6f, 0}), kBlack);  // square end
}

// With useWorldSpace off, the points and the width go through the object's transform: (-2, 0)
// becomes (-2·2, 0·2 - 2) = (-4, -2).
TEST_F(RenderTest, LineRoundEndsAndLocalPoints) {
  GameObject& o = world.create("rope");
  o.setPosition(Vec2{0, -2});
  o.setLocalScale({2, 2, 1});
  auto& l = o.add<LineRenderer>();
  l.useWorldSpace = false;
  l.setPointCount(3);
  l.setPoint(0, Vec3(-2, 0, -2));
  l.setPoint(1, Vec3(0, 1, -2));
  l.setPoint(2, Vec3(2, 0, -2));
  l.setPoint(7, Vec3(9, 9, 0));  // out of range: ignored
  EXPECT_EQ(l.pointCount(), 3);
  l.startColor = l.endColor = kRed;
  l.startWidth = l.endWidth = 1;
  draw();
  // World points (-4,-2), (0,0), (4,-2), 2 wide with the object's scale;
  // a round end reaches past the tip.
  EXPECT_TRUE(near(at({0, 0}), 255, 0, 0));
  EXPECT_TRUE(near(at({-4.3f, -2.1f}), 255, 0, 0));
  // This point lies about 0.18 past the end of both segments, in the wedge between them on the
  // outer side of the bend, so two plain strips would leave it black.
  EXPECT_TRUE(near(at({0, 0.4f}), 255, 0, 0));  // the joint is filled
  // About 1.34 from either segment's centre line, more than the half-width of 1, so the inner side
  // of the bend stays empty.
  EXPECT_EQ(at({0, -1.5f}), kBlack);
}

// Under an uneven scale the line's length follows y and its width follows x: it runs from y -3 to
// 3 and is 1·4 = 4 wide. Using the y scale for the width would end it at x = 1.5 and fail the
// check at 1.8.
TEST_F(RenderTest, LocalLineStretchesIntoAGradientBand) {
  // The sky behind an arena: a short wide line scaled up on its object.
  GameObject& sky = world.create("sky");
  sky.setLocalScale({4, 3, 1});
  auto& l = sky.add<LineRenderer>();
  l.useWorldSpace = false;
  l.roundEnds = false;
  l.points = {{0, -1}, {0, 1}};
  l.startWidth = l.endWidth = 1;
  l.startColor = kRed;
  l.endColor = kBlue;
  draw();
  EXPECT_FALSE(at({1.8f, 0}) == kBlack);
  EXPECT_EQ(at({2.3f, 0}), kBlack);
  Rgba top = at({0, 2.8f}), bottom = at({0, -2.8f});
  EXPECT_GT(top.b, 230);
  EXPECT_GT(bottom.r, 230);
  EXPECT_EQ(at({0, 3.3f}), kBlack);
}

// The surface shows 2·hh units over 100 pixels, so a unit box is 10, 20 and 5 pixels wide for the
// three values. Row 50 passes through the box, and red > 127 counts only edge pixels that are at
// least about half covered.
TEST_F(RenderTest, HalfHeightZoomsAboutTheCamera) {
  rect("unit", {0, 0}, {1, 1}, kRed);
  for (float hh : {5.0f, 2.5f, 10.0f}) {
    cam->halfHeight = hh;
    draw();
    int red = 0;
    for (int x = 0; x < kW; ++x)
      if (renderer.pixel(x, 50).r > 127) ++red;
    EXPECT_NEAR(red, 100.0f / (2 * hh), 1.0f) << hh;
  }
}

// World y points up and pixel y down, so (11, -1), one unit right of and above the camera, maps to
// (110, 40). The last case maps to (200, 100), the far corner of the screen, which is a valid
// point though no pixel has that index.
TEST_F(RenderTest, WorldAndScreenConversions) {
  camObj->setPosition(Vec2{10, -2});
  struct Case {
    Vec2 world, pixel;
  };
  const Case cases[] = {
      {{10, -2}, {100, 50}}, {{11, -1}, {110, 40}}, {{0, 3}, {0, 0}}, {{20, -7}, {200, 100}}};
  for (const auto& c : cases) {
    Vec2 p = cam->worldToScreen(c.world);
    EXPECT_NEAR(p.x, c.pixel.x, 1e-3f);
    EXPECT_NEAR(p.y, c.pixel.y, 1e-3f);
    Vec2 w = cam->screenToWorld(c.pixel);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f);
    EXPECT_NEAR(w.y, c.world.y, 1e-4f);
  }
  // The screen size comes from Input: a twice-taller screen doubles it.
  world.services().input.setScreenSize({400, 200});
  Vec2 p = cam->worldToScreen({11, -1});
  // Now 200 pixels span 10 units, so one unit is 20 pixels: 200 + 20 = 220 across and 100 - 20 =
  // 80 down.
  EXPECT_NEAR(p.x, 220, 1e-3f);
  EXPECT_NEAR(p.y, 80, 1e-3f);
  // A turned, zoomed camera still round-trips.
  camObj->setRotation(30);
  cam->halfHeight = 7.5f;
  for (Vec2 w : {Vec2{0, 0}, Vec2{-13, 4}, Vec2{10.5f, -2.25f}}) {
    Vec2 back = cam->screenToWorld(cam->worldToScreen(w));
    EXPECT_NEAR(back.x, w.x, 1e-3f);
    EXPECT_NEAR(back.y, w.y, 1e-3f);
  }
}

// The named camera wins although it was created second. Inactive objects and disabled cameras are
// passed over, and with none left the result is null, which callers have to handle.
TEST_F(RenderTest, MainCameraPrefersTheNamedShownCamera) {
  World w;
  EXPECT_EQ(mainCamera(w), nullptr);
  auto& other = w.create("Other").add<Camera>();
  EXPECT_EQ(mainCamera(w), &other);
  GameObject& mainObj = w.create("Main Camera");
  auto& named = mainObj.add<Camera>();
  EXPECT_EQ(mainCamera(w), &named);
  mainObj.setActive(false);
  EXPECT_EQ(mainCamera(w), &other);
  other.setEnabled(false);
  EXPECT_EQ(mainCamera(w), nullptr);
}

// The overlay object is scaled by halfHeight / referenceHalfHeight. At half-height 12 that is
// 0.24, so the button sits 12 units right of the camera, and at 100/24 pixels per unit this is
// again 50 pixels.
TEST_F(RenderTest, OverlayStaysOnScreenWhileTheCameraMoves) {
  // Reference half-height 50 on a 100-pixel screen: one overlay unit is
  // one pixel, origin at the centre, y up.
  GameObject& ui = world.create("Overlay");
  auto& overlay = ui.add<ScreenOverlay>();
  overlay.camera = Ref<Camera>(cam);
  overlay.referenceHalfHeight = 50;
  GameObject& button = world.create("Button", &ui);
  button.setLocalPosition({50, 20, 0});
  button.add<Sprite>(Shape::Rect, Vec2{10, 10}, kBlue);
  // A world box on a very high order where the button is: the overlay
  // still draws over it.
  GameObject& wall = rect("wall", {0, 0}, {100, 100}, kRed, 1000);

  struct Move {
    Vec2 at;
    float halfHeight;
  };
  for (Move m : {Move{{0, 0}, 5}, Move{{30, -12}, 5}, Move{{-7, 3}, 12}}) {
    camObj->setPosition(m.at);
    // The wall follows the camera so that it fills the view in every case and the red check beside
    // the button keeps its meaning.
    wall.setPosition(m.at);
    cam->halfHeight = m.halfHeight;
    // The overlay takes on the camera's position and zoom during a frame, so a step has to come
    // between moving the camera and drawing.
    world.stepFrame();
    draw();
    EXPECT_TRUE(near(renderer.pixel(150, 30), 0, 0, 255)) << m.at.x;
    // The button covers x 145..155, so column 138 must show the wall; a button that grew with the
    // zoom could reach it.
    EXPECT_TRUE(near(renderer.pixel(138, 30), 255, 0, 0)) << m.at.x;
    // The button has a real world position: the screen point maps to it.
    Vec2 hit = cam->screenToWorld({150, 30});
    EXPECT_NEAR(button.position().x, hit.x, 1e-3f);
    EXPECT_NEAR(button.position().y, hit.y, 1e-3f);
  }
}

// Following the side camera gives scale 10/5 = 2 and its position (100, 100). Once that camera is
// gone the reference reads as empty and the main camera takes over with scale 5/5 = 1.
TEST_F(RenderTest, OverlayFollowsItsOwnCameraElseTheMainOne) {
  GameObject& otherObj = world.create("Side Camera");
  auto& other = otherObj.add<Camera>();
  other.halfHeight = 10;
  otherObj.setPosition(Vec2{100, 100});
  GameObject& ui = world.create("Overlay");
  auto& overlay = ui.add<ScreenOverlay>();
  overlay.referenceHalfHeight = 5;
  overlay.camera = Ref<Camera>(&other);
  world.stepFrame();
  EXPECT_NEAR(ui.position().x, 100, 1e-4f);
  EXPECT_NEAR(ui.lossyScale().x, 2, 1e-4f);
  world.destroy(otherObj);
  world.stepFrame();  // destroyed at the end of this frame
  // The first step still runs with the side camera alive; only this second one places the overlay
  // by the main camera.
  world.stepFrame();
  EXPECT_FALSE(overlay.camera);
  EXPECT_NEAR(ui.position().x, camObj->position().x, 1e-4f);
  EXPECT_NEAR(ui.lossyScale().x, 1, 1e-4f);
}

TEST_F(RenderTest, ChineseLabelDrawsGlyphsAlignedToItsOrigin) {
  ASSERT_TRUE(renderer.hasFont()) << "no font on this machine";
  GameObject& o = world.create("label");
  auto& t = o.add<TextLabel>("玩家 2", 4.0f, Color{1, 1, 0, 1});  // 40 px tall
  struct Case {
    TextAlign align;
    int x0, x1;  // where the ink must be
  };
  // Center comes last on purpose for the checks after the loop, which read the image of the final
  // pass.
  for (Case c : {Case{TextAlign::Left, 100, kW}, Case{TextAlign::Right, 0, 100},
                 Case{TextAlign::Center, 0, kW}}) {
    t.alignment = c.align;
    draw();
    int ink = countNot(kBlack);
    EXPECT_GT(ink, 150);
    // Equal counts mean that no ink lies outside the allowed columns. For Left everything must
    // start at the origin, column 100, and for Right everything must end there.
    EXPECT_EQ(countNot(kBlack, c.x0, 0, c.x1, kH), ink) << static_cast<int>(c.align);
    // Text 40 pixels tall centred on row 50 spans about rows 30..70, so the top and bottom
    // quarters must be empty.
    EXPECT_EQ(countNot(kBlack, 0, 0, kW, 25), 0);  // centred on y = 50
    EXPECT_EQ(countNot(kBlack, 0, 75, kW, kH), 0);
  }
  // Both sides of the origin get ink when centred.
  EXPECT_GT(countNot(kBlack, 0, 0, 100, kH), 30);
  EXPECT_GT(countNot(kBlack, 100, 0, kW, kH), 30);
}

TEST_F(RenderTest, LabelColourAndSizeApply) {
  ASSERT_TRUE(renderer.hasFont());
  GameObject& o = world.create("label");
  auto& t = o.add<TextLabel>("中文", 2.0f, kRed);
  draw();
  int small = countNot(kBlack);
  bool anyRed = false;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (near(renderer.pixel(x, y), 255, 0, 0, 20)) anyRed = true;
  // One nearly pure red pixel is enough, because glyph edges blend with the black background and
  // thin strokes may have few full pixels.
  EXPECT_TRUE(anyRed);
  t.size = 4.0f;
  draw();
  // The threshold of 2.5 times lies between linear growth (2) and growth in area (4), leaving room
  // for edge pixels.
  EXPECT_GT(countNot(kBlack), small * 5 / 2);  // twice the height, about four times the ink
  t.color = kRed.withAlpha(0);
  draw();
  EXPECT_EQ(countNot(kBlack), 0);
}

TEST(RenderFont, NoFontDrawsNoTextAndSaysSoOnce) {
  const char* before = std::getenv("FRAYMARK_FONT");
  // Copied into a string because the pointer from getenv may become invalid once setenv changes
  // the variable.
  std::string saved = before ? before : "";
  setenv("FRAYMARK_FONT", "none", 1);
  OffscreenRenderer r(64, 32);
  // Restoring the variable right after construction is enough, as the renderer has chosen its font
  // by then, and it keeps later renderers in this process unaffected. A variable that was unset is
  // removed again, not left as an empty string.
  if (before)
    setenv("FRAYMARK_FONT", saved.c_str(), 1);
  else
    unsetenv("FRAYMARK_FONT");
  EXPECT_FALSE(r.hasFont());
  World w;
  w.create("Main Camera").add<Camera>();
  w.create("label").add<TextLabel>("你好", 2.0f);
  r.draw(w);
  // The second draw meets the same missing font and must not add another log line.
  r.draw(w);
  int lines = 0;
  for (const auto& l : w.services().log.lines())
    if (l.find("font") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(r.pixel(32, 16), (Rgba{0, 0, 0, 255}));
}

TEST(RenderFont, BadFontPathFallsBackToSystemFonts) {
  const char* before = std::getenv("FRAYMARK_FONT");
  std::string saved = before ? before : "";
  setenv("FRAYMARK_FONT", "/nonexistent/font.ttf", 1);
  OffscreenRenderer r(64, 32);
  if (before)
    setenv("FRAYMARK_FONT", saved.c_str(), 1);
  else
    unsetenv("FRAYMARK_FONT");
  // Compared with a renderer built under the restored environment instead of with true, so the
  // test does not require an installed font.
  OffscreenRenderer reference(8, 8);
  EXPECT_EQ(r.hasFont(), reference.hasFont());
}

TEST_F(RenderTest, ScreenshotWritesAReadablePngOfTheOutputSize) {
  rect("box", {3, 1}, {2, 2}, kRed);
  draw();
  auto path = std::filesystem::temp_directory_path() /
              ("fraymark_render_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(renderer.screenshot(path.string())) << renderer.error();
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(readPng(path.string(), rgba, w, h));
  std::filesystem::remove(path);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  // Four bytes per pixel in RGBA order, rows from the top: (130, 40) starts at byte (40·200 +
  // 130)·4 = 32520. In an image saved upside down, row 40 would hold row 59, which is below the
  // box, and the red check would fail.
  auto px = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * kW + x) * 4]; };
  EXPECT_GT(px(130, 40)[0], 240);
  EXPECT_LT(px(130, 40)[2], 15);
  EXPECT_EQ(px(10, 10)[0], 0);
  EXPECT_EQ(px(10, 10)[3], 255);

  // A path that cannot be written must give false and an error text, and reading it back must fail
  // as well.
  EXPECT_FALSE(renderer.screenshot("/nonexistent-dir/x/shot.png"));
  EXPECT_FALSE(renderer.error().empty());
  EXPECT_FALSE(readPng("/nonexistent-dir/x/shot.png", rgba, w, h));
}

TEST_F(RenderTest, ParticlesBurstWhenShownAndFade) {
  GameObject& o = world.create("sparks");
  o.setPosition(Vec2{-5, 0});
  auto& e = o.add<ParticleEmitter>();
  e.burst = 25;
  e.rate = 0;
  e.lifetime = 0.5f;
  e.speed = 2;
  e.size = 0.6f;
  e.endSize = 0.6f;
  e.startColor = Color{1, 1, 0, 1};
  e.endColor = Color{1, 1, 1, 1};
  EXPECT_TRUE(e.particles().empty());  // shown before the burst was set
  o.setActive(false);
  // Becoming active is what fires the burst, so the object is switched off and on after the burst
  // size is set.
  o.setActive(true);
  ASSERT_EQ(e.particles().size(), 25u);
  draw();
  EXPECT_GT(countNot(kBlack, 0, 0, 100, kH), 20);  // near (-5, 0), left half
  EXPECT_EQ(countNot(kBlack, 100, 0, kW, kH), 0);
  // Showing again restarts the burst instead of adding to it.
  o.setActive(false);
  o.setActive(true);
  EXPECT_EQ(e.particles().size(), 25u);
  // Frames move them; time scale 0 freezes them; they die after their
  // lifetime.
  world.stepFrame();
  Vec2 moved = e.particles().front().position;
  EXPECT_GT(distance(moved, {-5, 0}), 0.01f);
  world.time().timeScale = 0;
  // Thirty frozen frames are more than the 26 running frames that end these particles, so survival
  // here shows that their age stops too, not just their movement.
  for (int i = 0; i < 30; ++i) world.stepFrame();
  EXPECT_EQ(e.particles().size(), 25u);
  EXPECT_EQ(e.particles().front().position, moved);
  world.time().timeScale = 1;
  for (int i = 0; i < 25; ++i) world.stepFrame();
  EXPECT_TRUE(e.particles().empty());
  draw();
  EXPECT_EQ(countNot(kBlack), 0);
}

// Birth counts follow from rate times time: 20·0.25 = 5. The seed is read first so that the
// world's random sequence can be compared at the end.
TEST_F(RenderTest, ParticlesRateAndTheGamesRandomIsUntouched) {
  std::uint64_t seed = world.services().random.seed();
  GameObject& o = world.create("smoke");
  auto& e = o.add<ParticleEmitter>();
  e.rate = 20;
  e.lifetime = 10;
  e.maxParticles = 15;
  e.simulate(0.25f);
  EXPECT_EQ(e.particles().size(), 5u);
  e.simulate(0.5f);
  EXPECT_EQ(e.particles().size(), 15u);  // capped
  e.emitting = false;
  e.clear();
  e.simulate(1.0f);
  EXPECT_TRUE(e.particles().empty());
  // Colour over lifetime multiplies the colour each particle was born with.
  e.emitting = true;
  e.startColor = kRed;
  e.simulate(0.05f);
  ASSERT_FALSE(e.particles().empty());
  // The newest particle is at the back, and its start value is the emitter's startColor at the
  // time of birth.
  EXPECT_EQ(e.particles().back().start, kRed);
  Random fresh(seed);
  // A generator freshly made from the same seed gives the same next number only if emitting took
  // nothing from the game's own sequence.
  EXPECT_EQ(world.services().random.next(), fresh.next());
}

// Particles of different ages: those past their lifetime go, the others
// move on and keep their order, bit for bit as moving every particle and
// then dropping the dead ones does.
TEST_F(RenderTest, ParticlesPastTheirLifetimeGoAndTheRestKeepTheirOrder) {
  GameObject& o = world.create("sparks");
  auto& e = o.add<ParticleEmitter>();
  e.rate = 40;
  e.lifetime = 0.3f;
  e.gravity = 9.8f;
  e.speed = 2.0f;
  e.maxParticles = 100;
  e.emitting = true;
  for (int frame = 0; frame < 50; ++frame) {
    // A copy taken before simulate(), moved by hand below as the expected result. Particles born
    // during this step are not in it.
    std::vector<ParticleEmitter::Particle> want = e.particles();
    const float dt = 0.0173f;
    for (auto& p : want) {
      p.age += dt;
      // Velocity changes before position, so the move uses the new speed. The checks compare
      // floats exactly, so swapping these steps or regrouping the arithmetic would break them.
      p.velocity.y -= e.gravity * dt;
      p.position += p.velocity * dt;
    }
    std::erase_if(want, [&](const ParticleEmitter::Particle& p) { return p.age >= e.lifetime; });
    // About 0.7 particles are born per step, which gives a mix of ages. Each dies on its 18th step
    // (18·0.0173 = 0.311, past 0.3), so the 25 steps without births are enough to empty the
    // emitter.
    e.emitting = frame < 25;  // then only dying
    e.simulate(dt);
    const auto& got = e.particles();
    // Newborns are added behind the survivors, so got may be longer and only its front part is
    // compared. The assertion is fatal because the loop below indexes got up to want.size().
    ASSERT_GE(got.size(), want.size()) << frame;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].age, want[i].age) << frame << " #" << i;
      EXPECT_EQ(got[i].position, want[i].position) << frame << " #" << i;
      EXPECT_EQ(got[i].velocity, want[i].velocity) << frame << " #" << i;
    }
    if (frame >= 25) {
      EXPECT_EQ(got.size(), want.size()) << frame;
    }
  }
  EXPECT_TRUE(e.particles().empty());
}

// set() returns an error text, and an empty one means success. Fields are bound to the component
// they were described from, so setting "drawn" changes the sprite itself. Unknown names such as
// "star" and values of the wrong type are refused.
TEST_F(RenderTest, FieldsAreRegisteredByName) {
  GameObject& o = world.create("s");
  auto& s = o.add<Sprite>();
  Fields f;
  s.describe(f);
  for (const char* name : {"color", "drawn", "mirrored", "size", "order", "shape", "layer"})
    EXPECT_NE(f.find(name), nullptr) << name;
  ASSERT_TRUE(f.find("drawn")->set(Value(false)).empty());
  EXPECT_FALSE(s.enabled());
  EXPECT_TRUE(f.find("shape")->set(Value("capsule")).empty());
  EXPECT_EQ(s.shape, Shape::Capsule);
  EXPECT_FALSE(f.find("shape")->set(Value("star")).empty());
  EXPECT_FALSE(f.find("drawn")->set(Value(3)).empty());

  auto& t = o.add<TextLabel>();
  Fields tf;
  t.describe(tf);
  EXPECT_TRUE(tf.find("alignment")->set(Value("right")).empty());
  EXPECT_EQ(t.alignment, TextAlign::Right);
  EXPECT_FALSE(tf.find("alignment")->set(Value("middle")).empty());

  auto& l = o.add<LineRenderer>();
  Fields lf;
  l.describe(lf);
  EXPECT_TRUE(lf.find("positionCount")->set(Value(4)).empty());
  EXPECT_EQ(l.pointCount(), 4);
  // A negative count is refused with an error.
  EXPECT_FALSE(lf.find("positionCount")->set(Value(-1)).empty());
}

// Two draws are made: one with a half-height of 0, where the zoom has no finite scale, and one
// with a normal view whose pixels can be checked among the odd objects.
TEST_F(RenderTest, AbsurdValuesDrawNothingWrongAndDoNotCrash) {
  const float nan = std::nanf("");
  rect("nan", {nan, 0}, {1, 1}, kRed);
  rect("far", {1e30f, 1e30f}, {1, 1}, kRed);
  rect("negative", {0, 0}, {-2, -2}, kBlue);  // a flipped box is still a box
  rect("flat", {0, 3}, {5, 0}, kRed);
  world.create("nanZ").setPosition(Vec3(0, 0, nan));
  // Its alpha is 0, so even at this size the circle must leave the checked pixels unchanged.
  world.find("nanZ")->add<Sprite>(Shape::Circle, Vec2{1e9f, 1e9f}, Color{0, 1, 0, 0});
  auto& l = world.create("l").add<LineRenderer>();
  // Holds a segment of zero length, which has no direction, and a NaN point between finite ones.
  l.points = {{0, 0}, {0, 0}, {nan, 1}, {3, 3}};
  // The bytes 0xff and 0xfe never occur in valid UTF-8, so the text decoder meets bad input from
  // the first character.
  auto& t = world.create("t").add<TextLabel>(std::string("\xff\xfe broken utf-8"), 1e9f);
  t.characterSize = nan;
  cam->halfHeight = 0;
  draw();
  cam->halfHeight = 5;
  draw();
  EXPECT_TRUE(near(at({0, 0}), 0, 0, 255));
  // Half a unit above the rect of zero height at y = 3, so it must not have gained any thickness
  // there.
  EXPECT_EQ(at({0, 3.5f}), kBlack);
}

// The box is big enough to fill the view under any ordinary camera, so black shows that nothing is
// drawn without one.
TEST(RenderNoCamera, DrawsOnlyTheClearColour) {
  World w;
  w.create("box").add<Sprite>(Shape::Rect, Vec2{100, 100}, kRed);
  OffscreenRenderer r(32, 16);
  r.draw(w);
  EXPECT_EQ(r.pixel(16, 8), (Rgba{0, 0, 0, 255}));
  // Reading outside the surface returns a default Rgba instead of touching memory beyond the
  // image.
  EXPECT_EQ(r.pixel(-1, 0), Rgba{});
}

}  // namespace
}  // namespace fm
