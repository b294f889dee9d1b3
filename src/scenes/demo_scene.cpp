/*
 * Builds a small physics scene in which shapes drop between walls while a joystick steers a
 * kinematic box through them. On the fixed step the dragger turns stick input into a new body
 * position. A hard enough contact on a falling shape plays a click through the camera's audio
 * source and reports to the stats object, which counts it and rewrites a label. The builder makes
 * the joystick before the dragger and the labels before the stats, because the later objects hold
 * references to the earlier ones.
 */
#include "scenes/demo_scene.h"

#include <algorithm>
#include <string>

#include "platform/audio.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/runner.h"
#include "platform/services.h"

namespace fm {

// ------------------------------------------------------------ DemoDragger

void DemoDragger::describe(Fields& f) {
  f.add("stick", stick);
  f.add("speed", speed);
  f.add("boundsMin", boundsMin);
  f.add("boundsMax", boundsMax);
}

void DemoDragger::onFixedStep() {
  Joystick* js = stick.get();
  Rigidbody* body = object().get<Rigidbody>();
  if (!js || !body) return;
  // The joystick may come later in the step order: read it fresh.
  js->update();
  Vec2 in = js->input();
  // A resting stick requests no move, so the limits below take effect only while there is input.
  if (in == Vec2{}) return;
  Vec2 to = body->position() + in * (speed * world().time().fixedStep);
  // std::clamp needs boundsMin no greater than boundsMax on both axes. The limits hold the body's
  // position, not its edges, so half the box can reach past them.
  to.x = std::clamp(to.x, boundsMin.x, boundsMax.x);
  to.y = std::clamp(to.y, boundsMin.y, boundsMax.y);
  body->movePosition(to);
}

// -------------------------------------------------------------- DemoStats

void DemoStats::describe(Fields& f) {
  f.add("launches", launches);
  f.add("landings", landings);
  f.add("title", title);
  f.add("counter", counter);
  f.addProperty("soundsPlayed", FieldKind::Int, [this] {
    auto& audio = world().services().audio;
    return Value(audio ? static_cast<int>(audio->played().size()) : 0);
  });
}

// Reads the stored launch count, 0 when there is none, and writes the raised count straight back.
// Without a preference store the count is 1. The landings are not stored.
void DemoStats::onCreate() {
  Services& s = world().services();
  if (s.prefs) {
    launches = s.prefs->getInt(kDemoLaunchKey, 0);
    countUp(launches);
    s.prefs->setInt(kDemoLaunchKey, launches);
  } else {
    launches = 1;
  }
  s.log.write("演示第 " + std::to_string(launches) + " 次启动");
  showCounter();
  // The title reference is looked up when a message arrives, so it may be set after this
  // registration. The log line is written even when there is no label.
  HostInbox::listen(*this, "SetTitle", [this](const std::string& text) {
    if (TextLabel* t = title.get()) t->text = text;
    world().services().log.write("标题: " + text);
  });
}

void DemoStats::onStart() {
  if (auto& host = world().services().host) host->call("DemoReady", {std::to_string(launches)});
}

// The count goes up before the redraw, so the label shows the new landing.
void DemoStats::noteLanding() {
  countUp(landings);
  showCounter();
}

void DemoStats::showCounter() {
  if (TextLabel* t = counter.get())
    t->text = "启动次数: " + std::to_string(launches) + "   碰撞: " + std::to_string(landings);
}

// ----------------------------------------------------------- LandingClick

void LandingClick::describe(Fields& f) {
  f.add("minSpeed", minSpeed);
  f.add("landed", landed);
}

void LandingClick::onContactBegin(const Contact& c) {
  float speed = c.relativeVelocity.length();
  // Written as a negated comparison so that a NaN speed is rejected too.
  if (!(speed >= minSpeed)) return;
  // The camera is found by name, so the name must match the one given in buildDemoScene. Without
  // it the landing is silent but still counted. Volume grows with impact speed: 4 gives 0.5, and 8
  // or more gives full volume.
  if (GameObject* cam = world().find("Main Camera"))
    if (auto* player = cam->get<AudioSource>())
      player->playOneShot(Clip::Click, std::min(1.0f, speed / 8.0f));
  // The flag limits the log to one line per object, while later hard contacts still raise the
  // count.
  if (!landed) {
    landed = true;
    world().services().log.write("落地: " + object().name());
  }
  if (DemoStats* stats = world().first<DemoStats>()) stats->noteLanding();
}

// ----------------------------------------------------------------- scene

namespace {

// Sprite and collider take the same size, so shapes come to rest on the visible edge. No Rigidbody
// is added.
GameObject& solid(World& w, const std::string& name, Vec2 at, Vec2 size, Color color) {
  GameObject& o = w.create(name);
  o.setPosition(at);
  o.setTag("sol");
  o.setLayer(10);
  o.add<Sprite>(Shape::Rect, size, color);
  o.add<BoxCollider>().setSize(size);
  return o;
}

GameObject& faller(World& w, const std::string& name, Vec2 at, bool round, float size,
                   Color color) {
  GameObject& o = w.create(name);
  o.setPosition(at);
  o.setRotation(w.services().random.range(-30.0f, 30.0f));
  o.add<Sprite>(round ? Shape::Circle : Shape::Rect, Vec2{size, size}, color);
  if (round)
    o.add<CircleCollider>().setRadius(size * 0.5f);
  else
    o.add<BoxCollider>().setSize({size, size});
  auto& body = o.add<Rigidbody>();
  // Mass follows the square of the size for both shapes: 1.2 gives 1.44 and 0.8 gives 0.64.
  body.setMass(size * size);
  o.add<LandingClick>();
  return o;
}

GameObject& label(World& w, GameObject& hud, const std::string& name, const std::string& text,
                  Vec2 at, float size, Color color, TextAlign align = TextAlign::Center) {
  GameObject& o = w.create(name, &hud);
  o.setLocalPosition(Vec3(at, 0));
  auto& t = o.add<TextLabel>(text, size, color);
  t.alignment = align;
  t.drawingLayer = "UI";
  return o;
}

}  // namespace

void buildDemoScene(World& w) {
  Random& rnd = w.services().random;

  GameObject& camObj = w.create("Main Camera");
  camObj.setPosition(Vec3(0, 0, -10));
  auto& cam = camObj.add<Camera>();
  cam.halfHeight = kDemoCameraHalfHeight;
  cam.background = kDemoBackground;
  camObj.add<AudioSource>();

  // The floor's top is at -4 + 0.3 = -3.7. It reaches x = 8.5 on either side, past the walls'
  // inner faces at 8.4, which leaves no gap in the corners.
  solid(w, "Floor", {0, -4.0f}, {17, 0.6f}, Color::rgb255(90, 100, 120));
  solid(w, "Wall L", {-8.6f, 0}, {0.4f, 9}, Color::rgb255(60, 70, 90));
  solid(w, "Wall R", {8.6f, 0}, {0.4f, 9}, Color::rgb255(60, 70, 90));

  // Their starting places wander a little with the seed.
  const Color palette[] = {Color::rgb255(70, 130, 230), Color::rgb255(80, 190, 120),
                           Color::rgb255(160, 100, 220), Color::rgb255(60, 190, 200),
                           Color::rgb255(230, 90, 150)};
  // Each call draws twice from the shared generator, first the x offset and then the tilt inside
  // faller. Adding or reordering calls therefore changes the later shapes for the same seed. Box 1
  // lands between x = -1.9 and -1.1.
  faller(w, "Box 1", {-1.5f + rnd.range(-0.4f, 0.4f), 1.0f}, false, 1.0f, palette[0]);
  faller(w, "Box 2", {0.5f + rnd.range(-0.4f, 0.4f), 2.5f}, false, 0.8f, palette[1]);
  faller(w, "Box 3", {2.5f + rnd.range(-0.4f, 0.4f), 3.5f}, false, 1.2f, palette[2]);
  faller(w, "Ball 1", {-0.5f + rnd.range(-0.4f, 0.4f), 3.0f}, true, 0.9f, palette[3]);
  faller(w, "Ball 2", {1.5f + rnd.range(-0.4f, 0.4f), 4.2f}, true, 0.7f, palette[4]);

  // The joystick's graphics sit under the finger (in world space).
  GameObject& stickObj = w.create("Left Joystick");
  auto& stick = stickObj.add<Joystick>();
  stick.side = 0;
  // Converts the joystick's pixel sizes to world units: a camera half height of 5 would give 72
  // pixels per unit.
  const float ppu = 360.0f / kDemoCameraHalfHeight;  // pixels per unit on a 720-pixel screen
  GameObject& base = w.create("Left Joystick Base", &stickObj);
  auto& baseSprite = base.add<Sprite>(Shape::Circle, stick.baseSize / ppu, Color(1, 1, 1, 0.18f));
  baseSprite.drawingLayer = "UI";
  GameObject& knob = w.create("Left Joystick Knob", &stickObj);
  auto& knobSprite =
      knob.add<Sprite>(Shape::Circle, stick.baseSize * (0.4f / ppu), Color(1, 1, 1, 0.4f));
  knobSprite.drawingLayer = "UI";
  // Base and knob share a drawing layer, so the order puts the knob on top.
  knobSprite.sortingOrder = 1;
  // Hidden until a finger lands; the joystick shows them.
  base.setActive(false);
  knob.setActive(false);
  stick.base = ObjectRef(base);
  stick.knob = ObjectRef(knob);

  GameObject& dragged = w.create("Dragged");
  dragged.setPosition(kDemoDraggedStart);
  dragged.setTag("Player");
  dragged.add<Sprite>(Shape::Rect, Vec2{1.2f, 1.2f}, kDemoDraggedColor);
  dragged.add<BoxCollider>().setSize({1.2f, 1.2f});
  // Kinematic, so falling shapes cannot push it and only the dragger's movePosition moves it.
  dragged.add<Rigidbody>().setBodyType(BodyType::Kinematic);
  dragged.add<DemoDragger>().stick = Ref<Joystick>(stick);

  GameObject& hud = w.create("HUD");
  // Label positions and sizes below are in this overlay's units, not world units.
  hud.add<ScreenOverlay>().referenceHalfHeight = kDemoHudHalfHeight;
  GameObject& title =
      label(w, hud, "Title", "物理演示", kDemoTitleAt, kDemoTitleSize, kDemoTitleColor);
  label(w, hud, "Hint", "拖动摇杆", {0, 225}, 32, Color(0.75f, 0.8f, 0.9f, 1));
  // Left alignment keeps the start of the line in place as the numbers grow longer. The text stays
  // empty until showCounter fills it.
  GameObject& counter =
      label(w, hud, "Counter", "", {-590, 320}, 26, Color(0.75f, 0.8f, 0.9f, 1), TextAlign::Left);

  GameObject& mgr = w.create("Demo Manager");
  auto& stats = mgr.add<DemoStats>();
  stats.title = Ref<TextLabel>(title.get<TextLabel>());
  stats.counter = Ref<TextLabel>(counter.get<TextLabel>());
}

}  // namespace fm
