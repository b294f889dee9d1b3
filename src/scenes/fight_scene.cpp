#include "scenes/fight_scene.h"

#include <string>

#include "fighter/camera_dual_joystick.h"
#include "fighter/camerafollow.h"
#include "match/game_begin.h"
#include "menu/sound.h"
#include "platform/audio.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/arenas.h"
#include "scenes/fighter_rig.h"
#include "scenes/match_ui.h"
#include "scenes/menu_extras.h"
#include "scenes/skin_art.h"
#include "scenes/survival_content.h"
#include "scenes/weapon_rigs.h"

namespace fm {

namespace {

constexpr float kOverlayHalfHeight = 360.0f;  // overlay units are pixels of a 720-high screen

Sprite& addSprite(GameObject& o, Shape shape, Vec2 size, Color c, const char* layer = "Default",
                  int order = 0) {
  Sprite& s = o.add<Sprite>(shape, size, c);
  s.drawingLayer = layer;
  s.sortingOrder = order;
  return s;
}

GameObject& buildCamera(World& w) {
  GameObject& cam = w.create("Main Camera");
  cam.setPosition(Vec3{0, 2, -10});
  Camera& c = cam.add<Camera>();
  c.halfHeight = fight::kCameraHalfHeight;
  c.background = Color::rgb255(30, 30, 40);
  cam.add<cameraDualJoystick>();
  cam.add<AudioSource>();
  return cam;
}

// The sky gradient, the sun and the clouds, on a holder that trails the
// camera so they stay in view (the sky is a backdrop at infinity). The
// sky is a two-point line turned upright: its start colour is at the top,
// its end colour at the bottom. In its own units the strip is 10 long and
// 0.2 wide; the object's scale makes it 60 tall and 100 wide in a duel
// (the match set-up rescales it for survival and the tower). Its size
// stays moderate so the drawn triangles keep within the rasteriser's
// range at any zoom.
struct Backdrop {
  GameObject* holder;
  LineRenderer* sky;
  GameObject* sun;
  GameObject* clouds;
};

Backdrop buildBackdrop(World& w, GameObject& camera) {
  GameObject& holder = w.create("Fond");
  holder.setPosition(camera.position().xy());
  holder.add<camerafollow>().Joueur = ObjectRef(camera);
  GameObject& skyObj = w.create("Ciel", &holder);
  skyObj.setLocalPosition({0, 0, 100});
  skyObj.setLocalRotation(90);
  skyObj.setLocalScale({6, 500, 1});
  LineRenderer& sky = skyObj.add<LineRenderer>();
  sky.useWorldSpace = false;
  sky.roundEnds = false;
  sky.points = {{5, 0}, {-5, 0}};
  sky.startWidth = sky.endWidth = 0.2f;
  sky.startColor = Color::rgb255(60, 60, 250);
  sky.endColor = Color::rgb255(200, 200, 210);
  sky.drawingLayer = "Background";
  sky.sortingOrder = -10;

  GameObject& sun = w.create("Soleil", &holder);
  sun.setLocalPosition({13, 7, 90});
  addSprite(sun, Shape::Circle, {7, 7}, {1, 0.95f, 0.6f, 0.25f}, "Background", -6);
  addSprite(sun, Shape::Circle, {3.4f, 3.4f}, {1, 0.92f, 0.45f, 1}, "Background", -5);
  sun.setActive(false);

  GameObject& clouds = w.create("Nuages", &holder);
  clouds.setLocalPosition({0, 0, 80});
  struct Puff {
    Vec2 at;
    float size;
  };
  const Puff puffs[] = {{{-20, 7}, 3.0f},  {{-11, 9}, 2.4f}, {{-3, 7.5f}, 3.2f},
                        {{7, 9.5f}, 2.6f}, {{16, 7}, 3.0f},  {{24, 9}, 2.2f}};
  for (const Puff& p : puffs) {
    GameObject& c = w.create("Nuage", &clouds);
    c.setLocalPosition({p.at, 0});
    const Color white{1, 1, 1, 0.85f};
    Sprite& left =
        addSprite(c, Shape::Circle, Vec2{p.size, p.size} * 0.8f, white, "Background", -4);
    left.pivot = {-p.size * 0.55f, -p.size * 0.1f};
    addSprite(c, Shape::Circle, {p.size, p.size}, white, "Background", -4);
    Sprite& right =
        addSprite(c, Shape::Circle, Vec2{p.size, p.size} * 0.7f, white, "Background", -4);
    right.pivot = {p.size * 0.6f, -p.size * 0.15f};
  }
  // Slow puffs drifting across the sky.
  GameObject& drift = w.create("Brume", &clouds);
  drift.setLocalPosition({-30, 5, 0});
  drift.setLocalRotation(-90);  // the emitter's up points right
  auto& e = drift.add<ParticleEmitter>();
  e.startColor = {1, 1, 1, 0.6f};
  e.endColor = {1, 1, 1, 0};
  e.rate = 0.25f;
  e.lifetime = 60;
  e.speed = 1.4f;
  e.size = 3.5f;
  e.endSize = 5;
  e.spread = 8;
  e.maxParticles = 24;
  e.drawingLayer = "Background";
  e.sortingOrder = -4;
  clouds.setActive(false);
  return {&holder, &sky, &sun, &clouds};
}

std::vector<ObjectRef> buildBoundaryFrame(World& w) {
  GameObject& holder = w.create("LimiteDeLaMap");
  std::vector<ObjectRef> zones;
  for (const BoundaryBox& b : kBoundaryFrame)
    zones.push_back(ObjectRef(buildBoundaryZone(w, &holder, b.name, b.centre, b.size)));
  return zones;
}

struct Stick {
  GameObject* root;
  GameObject* base;
  GameObject* knob;
};

Stick buildJoystick(World& w, GameObject& overlay, const char* name, int side, Color tint) {
  GameObject& root = w.create(name, &overlay);
  Joystick& j = root.add<Joystick>();
  j.side = side;
  GameObject& base = w.create("Joystick Base", &root);
  addSprite(base, Shape::Circle, j.baseSize, tint.withAlpha(0.35f), "UI", 0);
  GameObject& knob = w.create("Joystick Knob", &root);
  addSprite(knob, Shape::Circle, j.baseSize * 0.45f, tint.withAlpha(0.6f), "UI", 1);
  j.base = ObjectRef(base);
  j.knob = ObjectRef(knob);
  return {&root, &base, &knob};
}

// The series score line: the red counter holds the blue one and the
// dash, so one switch shows the whole line.
struct ScoreLine {
  TextLabel* left;
  TextLabel* right;
};

ScoreLine buildScoreLine(World& w) {
  GameObject& overlay = w.create("Interface");
  auto& o = overlay.add<ScreenOverlay>();
  o.referenceHalfHeight = kOverlayHalfHeight;
  // Under the match interface, so the end and pause panels cover it.
  o.sortingOrder = -1;
  GameObject& scoreRight = w.create("ScoreDroite", &overlay);
  scoreRight.setLocalPosition({70, 300, 0});
  auto& textRight = scoreRight.add<TextLabel>("0", 56, Color{1, 0.45f, 0.45f, 1});
  GameObject& dash = w.create("Tiret", &scoreRight);
  dash.setLocalPosition({-70, 0, 0});
  dash.add<TextLabel>("-", 56, Color{1, 1, 1, 1});
  GameObject& scoreLeft = w.create("ScoreGauche", &scoreRight);
  scoreLeft.setLocalPosition({-140, 0, 0});
  auto& textLeft = scoreLeft.add<TextLabel>("0", 56, Color{0.45f, 0.65f, 1, 1});
  for (TextLabel* t : {&textRight, &textLeft}) t->drawingLayer = "UI";
  dash.get<TextLabel>()->drawingLayer = "UI";
  scoreRight.setActive(false);
  return {&textLeft, &textRight};
}

}  // namespace

void buildFightScene(World& w) {
  configureFightLayers(w.physics());
  GameObject& camera = buildCamera(w);
  // Both sound players follow the settings' volume, so muting silences
  // the fighters' and weapons' sounds as well as the hits.
  camera.add<Sound>().source = Ref<AudioSource>(camera.get<AudioSource>());
  GameObject& sound = w.create("SoundEffect");
  auto& effects = sound.add<AudioSource>();
  sound.add<Sound>().source = Ref<AudioSource>(&effects);
  Backdrop backdrop = buildBackdrop(w, camera);
  std::vector<ObjectRef> zones = buildBoundaryFrame(w);

  GameObject& controls = w.create("Commandes");
  controls.add<ScreenOverlay>().referenceHalfHeight = kOverlayHalfHeight;
  Stick left = buildJoystick(w, controls, "Left Joystick", 0, {0.3f, 0.5f, 1, 1});
  Stick right = buildJoystick(w, controls, "Right Joystick", 1, {1, 0.35f, 0.35f, 1});

  FighterRigOptions blueOptions;
  blueOptions.position = kBlueStart;
  blueOptions.leftJoystick = ObjectRef(left.root);
  blueOptions.rightJoystick = ObjectRef(right.root);
  FighterRigOptions redOptions = blueOptions;
  redOptions.red = true;
  redOptions.position = kRedStart;
  FighterRig blue = buildFighter(w, blueOptions);
  FighterRig red = buildFighter(w, redOptions);
  // Body parts take the side's colour; every costume waits hidden for the
  // chooser to show the chosen one.
  addBodySkins(*blue.root.get(), false);
  addBodySkins(*red.root.get(), true);
  buildFighterCostumes(w, blue, false);
  buildFighterCostumes(w, red, true);

  ScoreLine score = buildScoreLine(w);
  // The health bars, end, pause and score panels and the rating prompt.
  MatchUi ui = buildMatchUi(w, {ObjectRef(left.root), ObjectRef(right.root), blue.root, red.root});
  isolateUiLayer(w);
  // Every weapon on both fighters, hidden; the chooser shows the chosen
  // ones when the match starts. Each side's weapons hurt the other's bar.
  attachWeapons(w, blue, {false, ui.redBar, red.body, ObjectRef(left.root), ObjectRef(right.root)});
  attachWeapons(w, red, {true, ui.blueBar, blue.body, ObjectRef(left.root), ObjectRef(right.root)});
  buildWeaponChooser(w);

  auto& cam = *camera.get<cameraDualJoystick>();
  cam.Joueur = blue.body;
  cam.Joueur2 = red.body;
  cam.tailleCamera = fight::kCameraHalfHeight;
  cam.delay = fight::kCameraDelay;
  cam.TwoPlayerFocusValue = fight::kTwoPlayerFocus;
  cam.cam = Ref<Camera>(camera.get<Camera>());

  GameObject& holder = w.create("GameBegin");
  auto& gb = holder.add<GameBegin>();
  gb.count = fight::kStartDelaySteps;
  gb.minMap = fight::kDuelMinMap;
  gb.MapSelection = fight::kSurvivalMapSelection;
  gb.Background = ObjectRef(backdrop.holder);
  gb.SwordCharge = Ref<LineRenderer>(backdrop.sky);
  gb.NuageSystem = ObjectRef(backdrop.clouds);
  gb.Soleil = ObjectRef(backdrop.sun);
  gb.JoystickToErase = ObjectRef(left.root);
  gb.Joystick1Base = ObjectRef(right.base);
  gb.JoystickMoove = ObjectRef(right.knob);
  gb.JoystickDroiteToErase = ObjectRef(right.root);
  gb.BarreGauche = ui.barreGauche;
  gb.BarreDroite = ui.barreDroite;
  gb.LimiteDeLaMap = zones;
  gb.Player1 = blue.root;
  gb.Player2 = red.root;
  gb.ScoreGauche = Ref<TextLabel>(score.left);
  gb.ScoreDroite = Ref<TextLabel>(score.right);
  if (GameObject* b = blue.body.get()) gb.rbjoueur1 = Ref<Rigidbody>(b->get<Rigidbody>());
  if (GameObject* r = red.body.get()) gb.rbjoueur2 = Ref<Rigidbody>(r->get<Rigidbody>());

  // The arena templates, copied by the set-up.
  for (int n : duelArenaNumbers()) {
    const int k = arenaLook(n).templateField;
    const ArenaLayout* layout = arenaLayout(n);
    if (!layout || k == 0) continue;
    *gb.mapField(k) = ObjectRef(buildArenaTemplate(w, *layout, "Map" + std::to_string(k)));
  }
  if (const ArenaLayout* survival = arenaLayout(kSurvivalArena))
    gb.SurvivalMap = ObjectRef(buildArenaTemplate(w, *survival, "SurvivalMap"));
  // The survival track, its computer fighters, spawners and meteors live in
  // the survival arena's template, so only a survival run copies them.
  if (GameObject* s = gb.SurvivalMap.get()) {
    SurvivalContentOptions so;
    so.playerBar = ui.blueBar;
    so.secondBar = ui.redBar;
    so.follow = blue.body;
    addSurvivalContent(w, *s, so);
  }
  buildSceneFade(w);
}

void registerFightScene(World& w) {
  w.registerScene(kFightSceneIndex, kFightSceneName, buildFightScene);
}

}  // namespace fm
