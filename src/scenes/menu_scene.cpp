/*
 * Builds the menu scene: a camera, the settings object with its overlay, and a title card drawn
 * from plain shapes. buildMenuScene is the builder that registerMenuScene hands to the world. It
 * first creates the GameManager object, hangs the home and sound buttons under it, and passes
 * references to them back into the manager's fields along with the starting volume, colours and
 * computer level. The title card is a separate overlay with no parent, so it does not belong to
 * the settings object. The remaining menu content is added last and is given the finished settings
 * object.
 */
#include "scenes/menu_scene.h"

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/match_ui.h"
#include "scenes/menu_content.h"
#include "scenes/ui_kit.h"
#include "settings/game_manager.h"

namespace fm {

namespace {

// Buttons sit on kUiLayer (match/end_panels.h), which touches nothing.
constexpr float kOverlayHalfHeight = 360.0f;
// The home and sound buttons sit in the top corners of the safe area.
constexpr float kCornerButton = 76.0f;

Sprite& addSprite(GameObject& o, Shape shape, Vec2 size, Color c, Vec2 pivot = {}, int order = 0) {
  return ui::plate(o, shape, size, c, order, pivot);
}

// A touch target: a trigger box on the interface layer, so it is found by
// the point query and pushes nothing.
void addButtonCollider(GameObject& o, Vec2 size) {
  o.setLayer(kUiLayer);
  ui::tapArea(o, size);
}

// The persistent overlay: it goes along with the settings object.
GameObject& buildOverlay(World& w, GameObject& manager, GameObject*& home, GameObject*& mute) {
  // A child of the manager object, so it lives and dies with it. The two buttons go back through
  // `home` and `mute`, which the caller must read only after this call.
  GameObject& screen = w.create("Ecran", &manager);
  screen.add<ScreenOverlay>().referenceHalfHeight = kOverlayHalfHeight;
  screen.get<ScreenOverlay>()->sortingOrder = 10;

  GameObject& h = w.create("Home", &screen);
  h.setTag("home");
  h.setLocalPosition({-596, 250, 0});
  // Half of 76 is 38, the distance from the button's centre to its edge. The plate and collider
  // sizes are written out as 76, so change them together with kCornerButton.
  ui::anchorTo(h, {-1, 1}, {kCornerButton * 0.5f, kCornerButton * 0.5f});
  const Color plate{0.1f, 0.1f, 0.14f, 0.75f}, ink{1, 1, 1, 1};
  addSprite(h, Shape::Circle, {76, 76}, plate);
  Sprite& roof = addSprite(h, Shape::Polygon, {1, 1}, ink, {}, 1);
  roof.points = {{-24, 2}, {0, 22}, {24, 2}};
  addSprite(h, Shape::Rect, {30, 22}, ink, {0, -9}, 1);
  addSprite(h, Shape::Rect, {8, 12}, plate, {0, -14}, 2);
  addButtonCollider(h, {76, 76});

  GameObject& m = w.create("SoundStop", &screen);
  m.setLocalPosition({596, 250, 0});
  ui::anchorTo(m, {1, 1}, {kCornerButton * 0.5f, kCornerButton * 0.5f});
  addSprite(m, Shape::Circle, {76, 76}, plate);
  addSprite(m, Shape::Rect, {12, 18}, ink, {-10, 0}, 1);
  Sprite& cone = addSprite(m, Shape::Polygon, {1, 1}, ink, {}, 1);
  cone.points = {{-6, -9}, {10, -20}, {10, 20}, {-6, 9}};
  GameObject& slash = w.create("Barre", &m);
  slash.setLocalRotation(45);
  addSprite(slash, Shape::Rect, {8, 64}, {0.95f, 0.25f, 0.25f, 1}, {}, 2);
  m.setActive(false);  // sound starts on
  home = &h;
  mute = &m;
  return screen;
}

// A stick figure drawn with shapes, for the title card.
void buildStickFigure(World& w, GameObject& parent, const char* name, Vec2 at, Color c,
                      bool mirrored) {
  GameObject& f = w.create(name, &parent);
  f.setLocalPosition({at, 0});
  // Only the arm uses the sign: the legs are already symmetrical at plus and minus 20 degrees. The
  // blue figure's arm turns by -60 and the red one's by 60, so the swords point at each other.
  const float s = mirrored ? -1.0f : 1.0f;
  addSprite(f, Shape::Circle, {46, 46}, c, {0, 95});
  addSprite(f, Shape::Capsule, {14, 80}, c, {0, 35});
  GameObject& legL = w.create("Jambe", &f);
  legL.setLocalRotation(20);
  addSprite(legL, Shape::Capsule, {12, 70}, c, {0, -32});
  GameObject& legR = w.create("Jambe", &f);
  legR.setLocalRotation(-20);
  addSprite(legR, Shape::Capsule, {12, 70}, c, {0, -32});
  GameObject& arm = w.create("Bras", &f);
  arm.setLocalPosition({0, 60, 0});
  arm.setLocalRotation(s * -60);
  addSprite(arm, Shape::Capsule, {11, 62}, c, {0, 28});
  GameObject& sword = w.create("Epee", &arm);
  sword.setLocalPosition({0, 56, 0});
  addSprite(sword, Shape::Rect, {8, 110}, {0.9f, 0.92f, 0.96f, 1}, {0, 55}, 1);
  addSprite(sword, Shape::Rect, {30, 8}, {0.55f, 0.4f, 0.2f, 1}, {}, 2);
}

void buildTitleCard(World& w) {
  GameObject& card = w.create("Titre Carte");
  card.add<ScreenOverlay>().referenceHalfHeight = kOverlayHalfHeight;
  GameObject& sky = w.create("Fond Titre", &card);
  // Far larger than the 720-unit-high view, so wide screens show no edge. The scenery takes orders
  // -10 to -7, from back to front, beneath the figures.
  Sprite& bg = addSprite(sky, Shape::Rect, {4000, 2000}, Color::rgb255(28, 30, 64));
  bg.sortingOrder = -10;
  GameObject& glow = w.create("Halo", &card);
  glow.setLocalPosition({0, -40, 0});
  addSprite(glow, Shape::Circle, {620, 620}, Color::rgb255(60, 60, 140).withAlpha(0.55f), {}, -9);
  GameObject& floor = w.create("Sol Titre", &card);
  floor.setLocalPosition({0, -250, 0});
  // Centred at -250 and 240 high, the floor reaches from -370, just past the screen's bottom at
  // -360, up to -130. The strip at 115 ends on that same top edge.
  addSprite(floor, Shape::Rect, {4000, 240}, Color::rgb255(45, 40, 70), {}, -8);
  addSprite(floor, Shape::Rect, {4000, 10}, Color::rgb255(120, 110, 190), {0, 115}, -7);

  buildStickFigure(w, card, "Stick Titre Bleu", {-170, -95}, {0.25f, 0.5f, 1, 1}, false);
  buildStickFigure(w, card, "Stick Titre Rouge", {170, -95}, {1, 0.3f, 0.3f, 1}, true);

  GameObject& title = w.create("Titre Texte", &card);
  title.setLocalPosition({0, 210, 0});
  auto& t = title.add<TextLabel>("FRAYMARK", 120, Color{1, 1, 1, 1});
  t.drawingLayer = "UI";
  t.sortingOrder = 5;
  GameObject& sub = w.create("Sous-titre", &card);
  sub.setLocalPosition({0, 128, 0});
  auto& st = sub.add<TextLabel>("火柴人对决", 40, Color{0.8f, 0.82f, 1, 1});
  st.drawingLayer = "UI";
  st.sortingOrder = 5;
}

}  // namespace

void buildMenuScene(World& w) {
  GameObject& camera = w.create("Main Camera");
  camera.setPosition(Vec3{0, 0, -10});
  auto& cam = camera.add<Camera>();
  cam.halfHeight = 5.0f;
  cam.background = Color::rgb255(28, 30, 64);
  auto& source = camera.add<AudioSource>();

  GameObject& managerObj = w.create("GameManager");
  auto& gm = managerObj.add<GameManager>();
  GameObject* home = nullptr;
  GameObject* mute = nullptr;
  GameObject& screen = buildOverlay(w, managerObj, home, mute);
  gm.screen = ObjectRef(screen);
  gm.home = ObjectRef(home);
  gm.SoundStop = ObjectRef(mute);
  gm.VolumeMax = menu::kVolumeMax;
  gm.Volume = menu::kVolumeMax;
  // Each colour and its index describe the same choice (blue is 12, red is 10), so a change to one
  // needs a change to the other.
  gm.skinColor = {0, 0, 1, 1};
  gm.player1Skin = menu::kBlueColourIndex;
  gm.skinColor2 = {1, 0, 0, 1};
  gm.player2Skin = menu::kRedColourIndex;
  gm.AiLevel = menu::kAiLevel;
  // Built from the same constant as AiLevel, so the name and the level start in step: level 1
  // gives "电脑Lv1".
  gm.player2Te = "电脑Lv" + std::to_string(menu::kAiLevel);
  gm.source = Ref<AudioSource>(&source);

  buildAdMander(w);
  isolateUiLayer(w);

  buildTitleCard(w);
  buildMenuContent(w, managerObj);
}

void registerMenuScene(World& w) {
  w.registerScene(kMenuSceneIndex, kMenuSceneName, buildMenuScene);
}

}  // namespace fm
