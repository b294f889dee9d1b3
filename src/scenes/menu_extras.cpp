/*
 * Builds the menu's add-on controls in code (skin locks, consent and age panels, platform buttons,
 * fades) and carries out the taps on many of them. A builder hangs plates, captions and tap areas
 * under the given parent, or under an overlay of its own where it allows a null parent, and
 * returns the object to show, hide or link. TapButton then works each frame: a new touch is tested
 * against the topmost collider, and the button's action string picks the component to call, on the
 * target or through a shared instance. Build the AddSkin object before the lock icons, and both
 * icons before the skin manager, because each step takes references to the earlier ones.
 */
#include "scenes/menu_extras.h"

#include <cmath>

#include "host/platform_buttons.h"
#include "match/end_panels.h"
#include "match/transitions.h"
#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/maths.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/services.h"
#include "scenes/ui_kit.h"
#include "settings/game_manager.h"
#include "skins/add_skin.h"
#include "skins/skin_drop.h"
#include "skins/skin_manager.h"
#include "skins/skin_side.h"

namespace fm {

namespace {

// Same value as menu_layout::kHalfHeight. They must agree, or a panel under its own overlay would
// come out at another size than one placed under the menu's overlay.
constexpr float kHalfHeight = 360.0f;
constexpr float kPanelZ = -30.0f;  // panels sit nearer than the menu's buttons

constexpr Color kInk{0.06f, 0.06f, 0.08f, 1};
constexpr Color kCard{0.11f, 0.12f, 0.19f, 1};
constexpr Color kCardRim{0.93f, 0.72f, 0.25f, 1};
constexpr Color kPaper{0.93f, 0.94f, 0.98f, 1};
constexpr Color kMuted{0.7f, 0.74f, 0.84f, 1};
constexpr Color kGo{0.2f, 0.68f, 0.36f, 1};
constexpr Color kQuiet{0.36f, 0.39f, 0.48f, 1};
constexpr Color kGold{0.96f, 0.78f, 0.22f, 1};
constexpr Color kSteel{0.74f, 0.77f, 0.83f, 1};

using ui::node;
using ui::plate;

// The caller's parent, or an overlay of its own drawn above the menu.
GameObject& holder(World& w, GameObject* parent, const std::string& name, int overlayOrder) {
  // With a parent given, the name and overlay order go unused, and the parent's own overlay
  // decides what is drawn above what. Without one, the orders used below stack the screens: banner
  // 30, lock panel 40, consent 45, scene fade 95.
  if (parent) return *parent;
  GameObject& o = w.create(name);
  auto& overlay = o.add<ScreenOverlay>();
  overlay.referenceHalfHeight = kHalfHeight;
  overlay.sortingOrder = overlayOrder;
  return o;
}

// A text on a child of its own at `at`, depth `z`.
TextLabel& captionAt(World& w, GameObject& parent, const std::string& name, const std::string& text,
                     Vec2 at, float size, Color c, int order, float z = -1.0f) {
  return ui::caption(node(w, parent, name, at, z), text, size, c, order);
}

// Uses four drawing orders, from `order` for the dark rim to `order + 3` for the text, so
// neighbours must leave that room. The rim is 6 larger than the fill and shows 3 units on each
// side. For a height of 62 the pale highlight is 18.6 tall and sits 12.4 above the centre.
GameObject& button(World& w, GameObject& parent, const std::string& name, Vec2 at, Vec2 size,
                   Color fill, const std::string& text, float textSize, int order,
                   const std::string& action, ObjectRef target, float z = -2.0f) {
  GameObject& b = node(w, parent, name, at, z);
  plate(b, Shape::Capsule, size + Vec2{6, 6}, kInk, order);
  plate(b, Shape::Capsule, size, fill, order + 1);
  plate(b, Shape::Capsule, {size.x - 16, size.y * 0.3f}, Color(1, 1, 1, 0.16f), order + 2,
        {0, size.y * 0.2f});
  captionAt(w, b, name + " texte", text, {0, 0}, textSize, kPaper, order + 3, -0.5f);
  ui::tapArea(b, size);
  // Without an action the menu's own touch dispatch answers it by name.
  if (!action.empty()) {
    // The target may be an empty reference: press() then falls back to the shared instance for the
    // AddSkin and ADClick actions, but gives up for those that need a target.
    auto& tap = b.add<TapButton>();
    tap.action = action;
    tap.target = target;
  }
  return b;
}

// A dimmed screen that also stops taps on what lies beneath.
GameObject& dim(World& w, GameObject& parent, float alpha, int order) {
  // The size far exceeds the 720-unit screen height, so wide screens are covered too. It lies at
  // depth 0 of the panel while the card goes to -1, which keeps the card's buttons nearer than the
  // blocker.
  GameObject& d = node(w, parent, parent.name() + " fond", {0, 0}, 0.0f);
  plate(d, Shape::Rect, {6000, 3000}, Color(0, 0, 0, alpha), order);
  ui::blocker(d, {6000, 3000});
  return d;
}

// Takes orders `order` to `order + 2`; contents start above that. The rim shows 5 units on each
// side. The 64-high title strip is flush with the top edge: for a height of 340 its centre is at
// 138, so it spans 106 to 170.
GameObject& card(World& w, GameObject& parent, Vec2 size, int order) {
  GameObject& c = node(w, parent, parent.name() + " carte", {0, 0}, -1.0f);
  plate(c, Shape::Rect, size + Vec2{10, 10}, kCardRim, order);
  plate(c, Shape::Rect, size, kCard, order + 1);
  plate(c, Shape::Rect, {size.x, 64}, Color(1, 1, 1, 0.05f), order + 2, {0, size.y * 0.5f - 32});
  return c;
}

// Walks around the circle in half-ray steps, starting straight up, with even points on the outer
// radius and odd ones on the inner. Five rays give ten points 36 degrees apart: with radii 30 and
// 13 the first is (0, 30) and the second about (-7.6, 10.5).
std::vector<Vec2> starPoints(int rays, float outer, float inner) {
  std::vector<Vec2> pts;
  for (int i = 0; i < rays * 2; ++i) {
    const float r = i % 2 == 0 ? outer : inner;
    const float t = kPi / 2.0f + kPi * static_cast<float>(i) / static_cast<float>(rays);
    pts.push_back({r * maths::cos(t), r * maths::sin(t)});
  }
  return pts;
}

// A padlock drawn around the object's origin, about 64 wide.
void padlock(World& w, GameObject& o, int order, float scale = 1.0f) {
  GameObject& shackle = node(w, o, "Anse", {0, 0}, -0.1f);
  shackle.setLocalScale({scale, scale, 1});
  // The shackle is one open line: up the right leg, over a half circle of radius 17 centred at (0,
  // 8), down the left leg. The loop leaves out both ends of the half circle, as the legs already
  // supply (17, 8) and (-17, 8); step 6 is the top, (0, 25).
  std::vector<Vec2> arc{{17, -6}, {17, 8}};
  for (int i = 1; i < 12; ++i) {
    const float t = kPi * static_cast<float>(i) / 12.0f;
    arc.push_back({17 * maths::cos(t), 8 + 17 * maths::sin(t)});
  }
  arc.push_back({-17, 8});
  arc.push_back({-17, -6});
  auto& rim = shackle.add<LineRenderer>();
  // Points are relative to the object, so the shackle follows the icon's position and scale like
  // the body does.
  rim.useWorldSpace = false;
  rim.points = arc;
  rim.startWidth = rim.endWidth = 14;
  rim.startColor = rim.endColor = kInk;
  rim.drawingLayer = "UI";
  rim.sortingOrder = order;
  // The same line again at half the width, one order higher, leaves a dark edge of 3.5 units on
  // either side of the metal.
  GameObject& metal = node(w, o, "Anse metal", {0, 0}, -0.2f);
  metal.setLocalScale({scale, scale, 1});
  auto& bar = metal.add<LineRenderer>();
  bar.useWorldSpace = false;
  bar.points = arc;
  bar.startWidth = bar.endWidth = 7;
  bar.startColor = bar.endColor = kSteel;
  bar.drawingLayer = "UI";
  bar.sortingOrder = order + 1;
  // The body spans y from -41 to 5 and is drawn over the shackle, which hides the leg ends at -6.
  // Its details reach `order + 4`, so a padlock takes five orders in all.
  GameObject& body = node(w, o, "Corps cadenas", {0, 0}, -0.3f);
  body.setLocalScale({scale, scale, 1});
  plate(body, Shape::Rect, {58, 46}, kInk, order + 2, {0, -18});
  plate(body, Shape::Rect, {50, 38}, kGold, order + 3, {0, -18});
  plate(body, Shape::Rect, {50, 8}, Color(1, 1, 1, 0.3f), order + 4, {0, -4});
  plate(body, Shape::Circle, {12, 12}, kInk, order + 4, {0, -15});
  plate(body, Shape::Rect, {5, 13}, kInk, order + 4, {0, -23});
}

}  // namespace

// ------------------------------------------------------------------ TapButton

void TapButton::describe(Fields& f) {
  f.add("action", action);
  f.add("target", target);
  f.add("clickVolume", clickVolume);
}

// The hit counts just when the topmost collider at the point belongs to this very object. A
// blocker or panel lying over the button therefore stops the tap, and a collider on a child would
// not count for its parent.
bool TapButton::hitAt(Vec2 pixel) const {
  Camera* cam = mainCamera(world());
  if (!cam) return false;
  Collider* top = world().physics().overlapPoint(cam->screenToWorld(pixel));
  return top && &top->object() == &object();
}

// Reacts to the start of a touch, so holding a finger down does not repeat the action. At most one
// press is made per frame, even if two fingers land on the button together.
void TapButton::onFrame() {
  for (const Touch& t : world().services().input.touches()) {
    if (t.phase != TouchPhase::Began || !hitAt(t.position)) continue;
    // The open settings panel takes every tap.
    if (GameManager* gm = GameManager::find(world()); gm && gm->IsSet) return;
    press();
    return;
  }
}

// Returns whether the action found what it needs. The click plays before that is known, so a press
// that returns false can still be heard. The sound comes from the game manager's setting if there
// is one, else the default click.
bool TapButton::press() {
  World& w = world();
  GameManager* gm = GameManager::find(w);
  if (GameObject* cam = w.find("Main Camera"))
    if (auto* player = cam->get<AudioSource>())
      player->playOneShot(gm ? gm->clickSound : Clip::Click, clickVolume);
  // The action may hide this button or its panel: work from handles.
  GameObject* t = target.get();
  // These two have no fallback: without a live target nothing is switched. The target is often the
  // panel that holds the button itself, as with the close buttons.
  if (action == "Hide" || action == "Show") {
    if (!t) return false;
    t->setActive(action == "Show");
    return true;
  }
  // The linked object is tried first, then the shared instance, so the lock buttons still work if
  // their target has gone or lacks the component.
  if (action == "AddSkin1Button" || action == "AddSkin2Button") {
    AddSkin* a = t ? t->get<AddSkin>() : nullptr;
    if (!a) a = AddSkin::Instance.get();
    if (!a) return false;
    if (action == "AddSkin1Button")
      a->AddSkin1Button();
    else
      a->AddSkin2Button();
    return true;
  }
  if (action == "LockNewSkin") {
    LockSkinPanel* p = t ? t->get<LockSkinPanel>() : nullptr;
    if (!p) return false;
    p->LockNewSkin();
    return true;
  }
  // Actions with the Click prefix go to PlatformButtons on the target, with no shared instance to
  // fall back on. Those below without the prefix go to ADClick: "ClickMore" and "More" are
  // different routes, so the prefix matters when wiring a button.
  if (action == "ClickMore" || action == "ClickCCTS" || action == "ClickPA") {
    PlatformButtons* p = t ? t->get<PlatformButtons>() : nullptr;
    if (!p) return false;
    if (action == "ClickMore") p->ClickMore();
    if (action == "ClickCCTS") p->ClickCCTS();
    if (action == "ClickPA") p->ClickPA();
    return true;
  }
  // Buttons built with a null target, such as CC and the two AD buttons, depend on the fallback to
  // ADClick::instance and do nothing more than click while there is none.
  if (action == "CC" || action == "CCTS" || action == "More" || action == "PA") {
    ADClick* a = t ? t->get<ADClick>() : nullptr;
    if (!a) a = ADClick::instance.get();
    if (!a) return false;
    if (action == "CC") a->CC();
    if (action == "CCTS") a->CCTS();
    if (action == "More") a->More();
    if (action == "PA") a->PA();
    return true;
  }
  if (action == "myClick") {
    if (!gm) return false;
    consent::myClick(*gm);
    return true;
  }
  // An unknown or misspelt action ends here, with the click as its sole effect.
  return false;
}

// ---------------------------------------------------------------------- skins

GameObject& buildAddSkin(World& w, GameObject* parent) {
  GameObject& o = w.create("AddSkin", parent);
  o.add<AddSkin>();
  return o;
}

// Both `at` and `buttonAt` are in the parent's space. The unlock button is a child of the icon, so
// its place is the difference: an icon at (0, 100) with a button at (0, -50) puts the child at (0,
// -150). As a child it is shown and hidden along with the icon.
GameObject& buildLockIcon(World& w, GameObject& parent, bool red, Vec2 at, Vec2 buttonAt,
                          GameObject& addSkin) {
  isolateUiLayer(w);
  GameObject& icon = node(w, parent, red ? "VerrouRouge" : "VerrouBleu", at, -4.0f);
  icon.setActive(false);
  // Small enough to leave the costume under it recognisable.
  plate(icon, Shape::Circle, {64, 64}, Color(0.05f, 0.05f, 0.1f, 0.5f), 60, {0, -3});
  // At 0.72 the padlock fits inside the 64-wide disc. It takes orders 61 to 65, which is why the
  // button starts at 66.
  padlock(w, icon, 61, 0.72f);
  button(w, icon, red ? "AddSkin2" : "AddSkin1", buttonAt - at, {168, 46}, kGo, "看视频解锁", 21,
         66, red ? "AddSkin2Button" : "AddSkin1Button", ObjectRef(addSkin));
  return icon;
}

// Both icons must exist already, since the manager is given references to them and does not look
// them up here.
GameObject& buildSkinManager(World& w, GameObject& verrouBleu, GameObject& verrouRouge,
                             GameObject* parent) {
  GameObject& o = w.create("SkinManager", parent);
  auto& m = o.add<SkinManager>();
  m.VerrouBleu = ObjectRef(verrouBleu);
  m.VerrouRouge = ObjectRef(verrouRouge);
  return o;
}

// Returns the panel, not the overlay made for it, as the panel is what gets shown and hidden.
// Orders run upwards without overlap: dim 200, card 201 to 203, padlock 205 to 209, texts 210,
// buttons 212 to 215.
GameObject& buildLockSkinPanel(World& w, GameObject* parent) {
  isolateUiLayer(w);
  GameObject& base = holder(w, parent, "LockSkinPanel Ecran", 40);
  GameObject& panel = node(w, base, "LockSkinPanel", {0, 0}, kPanelZ);
  panel.setActive(false);
  dim(w, panel, 0.72f, 200);
  GameObject& c = card(w, panel, {620, 340}, 201);
  GameObject& lock = node(w, c, "LockSkinPanel cadenas", {0, 98}, -1.0f);
  padlock(w, lock, 205, 1.2f);
  captionAt(w, c, "LockSkinPanel titre", "皮肤未解锁", {0, 30}, 40, kGold, 210);
  captionAt(w, c, "LockSkinPanel texte",
            "所选的皮肤还没有解锁。\n观看一段视频，即可解锁双方所选的皮肤。", {0, -28}, 24, kMuted,
            210);
  // The component must sit on the panel itself: the LockNewSkin button targets the panel, and
  // press() looks for the component on that object.
  auto& lsp = panel.add<LockSkinPanel>();
  (void)lsp;
  button(w, c, "LockNewSkin", {-90, -110}, {270, 62}, kGo, "观看视频解锁", 28, 212, "LockNewSkin",
         ObjectRef(panel));
  button(w, c, "CloseLockPanel", {160, -110}, {150, 62}, kQuiet, "返回", 28, 212, "Hide",
         ObjectRef(panel));
  return panel;
}

// The banner object stays active; it starts out of sight because its ribbon sprite is not drawn.
// The other pieces each get a CopieSprite linked to that ribbon, so a new piece needs follower()
// as well.
GameObject& buildSkinSuccessBanner(World& w, GameObject* parent, Vec2 at) {
  GameObject& base = holder(w, parent, "SkinSuccess Ecran", 30);
  GameObject& banner = node(w, base, skins::kBannerName, at, -6.0f);
  Sprite& ribbon = plate(banner, Shape::Capsule, {470, 96}, kGold, 81);
  ribbon.setDrawn(false);
  auto follower = [&](GameObject& o) { o.add<CopieSprite>().SpriteCopie = Ref<Sprite>(&ribbon); };
  // Slightly farther away and one order below the ribbon, so the larger capsule shows as a 6-unit
  // border.
  GameObject& rim = node(w, banner, "SkinSuccess contour", {0, 0}, 0.1f);
  plate(rim, Shape::Capsule, {482, 108}, Color(0.42f, 0.22f, 0.04f, 1), 80);
  follower(rim);
  GameObject& shine = node(w, banner, "SkinSuccess reflet", {0, 0}, -0.1f);
  plate(shine, Shape::Capsule, {430, 26}, Color(1, 1, 1, 0.3f), 82, {0, 22});
  follower(shine);
  // Centres at -200 and 200 with a radius of 30 reach 230, just inside the ribbon's half width of
  // 235.
  for (int side : {-1, 1}) {
    GameObject& s =
        node(w, banner, side < 0 ? "Etoile gauche" : "Etoile droite", {side * 200.0f, 0}, -0.2f);
    Sprite& st = plate(s, Shape::Polygon, {1, 1}, Color(1, 1, 0.85f, 1), 83);
    st.points = starPoints(5, 30, 13);
    follower(s);
  }
  TextLabel& text = captionAt(w, banner, "SkinSuccess texte", "获得新皮肤！", {0, 0}, 38,
                              Color(0.35f, 0.17f, 0.02f, 1), 84, -0.3f);
  follower(text.object());
  return banner;
}

// ----------------------------------------------------------- consent, platform

GameObject& buildConsentPanel(World& w, GameObject* parent) {
  isolateUiLayer(w);
  GameObject& base = holder(w, parent, "Gdp Ecran", 45);
  // Nearer than the other panels and, with its own overlay, on a higher order, so the consent
  // question lies over an open lock panel.
  GameObject& panel = node(w, base, consent::kPanelName, {0, 0}, kPanelZ - 5.0f);
  panel.setActive(false);
  // The panel itself is the dimmed screen (it is found as a sprite object).
  plate(panel, Shape::Rect, {6000, 3000}, Color(0, 0, 0, 0.75f), 220);
  ui::blocker(panel, {6000, 3000});
  GameObject& c = card(w, panel, {720, 400}, 221);
  captionAt(w, c, "Gdp titre", "Personalised ads", {0, 150}, 40, kGold, 230);
  captionAt(w, c, "Gdp texte",
            "Fraymark is free thanks to ads. May we use data from\n"
            "your device to show you ads that suit you? You can\n"
            "change your answer at any time with the privacy button.",
            {0, 45}, 24, kMuted, 230);
  // The empty action means these two get no TapButton; the menu's dispatch recognises them by
  // name, so the names must stay the shared constants.
  button(w, c, consent::kAcceptName, {-130, -90}, {220, 64}, kGo, "Accept", 30, 232, "", nullptr);
  button(w, c, consent::kRefuseName, {130, -90}, {220, 64}, kQuiet, "Refuse", 30, 232, "", nullptr);
  GameObject& link = node(w, c, "PolicyLink", {0, -160}, -2.0f);
  auto& lt = link.add<TextLabel>("Privacy policy", 22, Color(0.55f, 0.75f, 1.0f, 1));
  lt.drawingLayer = "UI";
  lt.sortingOrder = 232;
  plate(link, Shape::Rect, {150, 2}, Color(0.55f, 0.75f, 1.0f, 1), 232, {0, -13});
  ui::tapArea(link, {200, 36});
  // No target is set, because this action works on the game manager that press() finds itself. The
  // tap area above is taller than the text to make the link easier to hit.
  link.add<TapButton>().action = "myClick";
  return panel;
}

// Has a tap area but no TapButton, so it too is answered from outside by its name. It starts
// hidden.
GameObject& buildPrivacyButton(World& w, GameObject& parent, Vec2 at) {
  isolateUiLayer(w);
  GameObject& b = node(w, parent, consent::kPrivacyButtonName, at, -2.0f);
  b.setActive(false);
  plate(b, Shape::Circle, {70, 70}, Color(0.1f, 0.1f, 0.14f, 0.8f), 40);
  GameObject& shield = node(w, b, "Bouclier", {0, 0}, -0.1f);
  Sprite& s = plate(shield, Shape::Polygon, {1, 1}, kPaper, 41);
  s.points = {{0, 24}, {20, 16}, {18, -4}, {0, -24}, {-18, -4}, {-20, 16}};
  // The same six-point outline drawn smaller, leaving a pale border about 7 units wide around the
  // blue.
  Sprite& inner = plate(shield, Shape::Polygon, {1, 1}, Color(0.3f, 0.55f, 1, 1), 42);
  inner.points = {{0, 17}, {13, 12}, {12, -3}, {0, -16}, {-12, -3}, {-13, 12}};
  ui::tapArea(b, {70, 70});
  return b;
}

PlatformUi buildPlatformButtons(World& w, GameObject& parent, Vec2 at, Vec2 badgeAt) {
  isolateUiLayer(w);
  PlatformUi ui;
  GameObject& root = node(w, parent, "PlatformButtons", {0, 0}, -2.0f);
  // Hidden while it is put together, so the component starts with its
  // links in place outside a scene build too.
  const bool wasShown = root.activeSelf();
  root.setActive(false);
  const Color plateColor{0.16f, 0.18f, 0.28f, 1};
  // Rows go down in steps of 64; a button is 56 high with its rim, which leaves a gap of 8. With
  // `at` at y 200, the rows lie at 200, 136, 72 and 8.
  auto row = [&](int i) { return at - Vec2{0, 64.0f * static_cast<float>(i)}; };
  auto hidden = [](GameObject& o) -> ObjectRef {
    o.setActive(false);
    return ObjectRef(o);
  };
  ObjectRef self(root);
  ui.more = hidden(button(w, root, "More", row(0), {170, 50}, plateColor, "更多游戏", 24, 30,
                          "ClickMore", self));
  ui.ccts = hidden(button(w, root, "CCTS", row(1), {170, 50}, plateColor, "精品推荐", 24, 30,
                          "ClickCCTS", self));
  ui.pa = hidden(
      button(w, root, "PA", row(2), {170, 50}, plateColor, "隐私协议", 24, 30, "ClickPA", self));
  // Shares row 1 with CCTS, as the two AD buttons share row 3. Showing both of a pair would stack
  // them on the same spot.
  ui.cc = hidden(
      button(w, root, "CC", row(1), {170, 50}, plateColor, "游戏中心", 24, 30, "CC", nullptr));
  ui.adButtons.push_back(
      hidden(button(w, root, "AD Button", row(3), {170, 50}, Color(0.85f, 0.35f, 0.2f, 1), "福利",
                    26, 30, "More", nullptr)));
  ui.adButtonsHw.push_back(
      hidden(button(w, root, "AD Button hw", row(3), {170, 50}, Color(0.8f, 0.15f, 0.2f, 1), "福利",
                    26, 30, "More", nullptr)));

  // The age-rating panel.
  GameObject& panel = node(w, parent, "AgePanel", {0, 0}, kPanelZ);
  // A child of `parent`, not of the buttons' root, so hiding the root leaves an open age panel
  // alone.
  panel.setActive(false);
  dim(w, panel, 0.6f, 200);
  GameObject& c = card(w, panel, {600, 300}, 201);
  captionAt(w, c, "AgePanel titre", "适龄提示", {0, 110}, 36, kGold, 210);
  // Left empty here; the label is handed to PlatformButtons as ageText further down.
  TextLabel& text = captionAt(w, c, "AgePanel texte", "", {0, 10}, 24, kMuted, 210);
  button(w, c, "AgePanel fermer", {0, -105}, {200, 58}, kGo, "知道了", 28, 212, "Hide",
         ObjectRef(panel));
  ui.agePanel = ObjectRef(panel);

  // Age badges: tapping one opens the panel again.
  auto badge = [&](const char* name, Vec2 p, Color fill) -> ObjectRef {
    GameObject& b = node(w, root, name, p, -1.0f);
    plate(b, Shape::Rect, {84, 104}, kInk, 30);
    plate(b, Shape::Rect, {78, 98}, fill, 31);
    captionAt(w, b, std::string(name) + " age", "8+", {0, 12}, 40, kPaper, 32, -0.5f);
    captionAt(w, b, std::string(name) + " texte", "适龄提示", {0, -32}, 16, kPaper, 32, -0.5f);
    ui::tapArea(b, {84, 104});
    auto& tap = b.add<TapButton>();
    tap.action = "Show";
    tap.target = ObjectRef(panel);
    return hidden(b);
  };
  ui.ageImageHw = badge("AgeImage_hw", badgeAt, Color(0.2f, 0.62f, 0.32f, 1));
  ui.ageImageVivo = badge("AgeImage_vivo", badgeAt, Color(0.15f, 0.45f, 0.85f, 1));

  // The component and the returned struct hold references to the same objects, so a change made
  // through one is seen through the other. A button added to this builder has to be entered in
  // both.
  auto& pb = root.add<PlatformButtons>();
  pb.More = ui.more;
  pb.CCTS = ui.ccts;
  pb.PA = ui.pa;
  pb.AgeImage_hw = ui.ageImageHw;
  pb.AgeImage_vivo = ui.ageImageVivo;
  pb.CC = ui.cc;
  pb.ADButton = ui.adButtons;
  pb.ADButton_hw = ui.adButtonsHw;
  pb.agePanel = ui.agePanel;
  pb.ageText = Ref<TextLabel>(&text);
  ui.root = ObjectRef(root);
  // Restores the earlier state instead of forcing it on, so a root that was already inactive stays
  // so.
  root.setActive(wasShown);
  return ui;
}

GameObject& buildADClick(World& w, GameObject& parent, Vec2 at) {
  isolateUiLayer(w);
  GameObject& root = node(w, parent, "ADClick", {0, 0}, -2.0f);
  // The root is switched off until ADClick has been added last, so the tagged group and its
  // buttons are in place before the component starts.
  const bool wasShown = root.activeSelf();
  root.setActive(false);
  GameObject& group = node(w, root, "Mgr", at, 0.0f);
  group.setTag("Mgr");
  const Color plateColor{0.16f, 0.18f, 0.28f, 1};
  button(w, group, "Mgr More", {0, 0}, {170, 50}, plateColor, "更多游戏", 24, 30, "More",
         ObjectRef(root));
  button(w, group, "Mgr PA", {190, 0}, {170, 50}, plateColor, "用户协议", 24, 30, "PA",
         ObjectRef(root));
  root.add<ADClick>();
  root.setActive(wasShown);
  return root;
}

// ---------------------------------------------------------------- transitions

GameObject& buildSceneFade(World& w, GameObject* parent, float speed) {
  GameObject& base = holder(w, parent, "Fondu Ecran", 95);
  GameObject& fade = w.create("Fondu", &base);
  fade.setLocalPosition({0, 0, -50});
  plate(fade, Shape::Rect, {6000, 3000}, Color(0, 0, 0, 1), 900);
  auto& t = fade.add<TransisionScene>();
  t.Transparent = 1.0f;
  t.SpeedTrans = speed;
  return fade;
}

GameObject& buildFadeIn(World& w, GameObject& parent, const std::string& name, Vec2 at, Vec2 size,
                        Color color, bool oneTime, float speed, int order) {
  GameObject& o = w.create(name, &parent);
  o.setLocalPosition({at, 0});
  o.setActive(false);  // the menu shows it
  // The alpha of the given colour is dropped: the plate starts clear to match the component's
  // Transparent of 0.
  plate(o, Shape::Rect, size, color.withAlpha(0.0f), order);
  auto& t = o.add<transitionInScene>();
  t.OneTime = oneTime;
  t.SpeedTrans = speed;
  t.Transparent = 0.0f;
  return o;
}

// A star of 14 rays whose notches lie at 0.42 of the radius, so a radius of 100 gives an inner one
// of 42. The positive depth puts it behind its siblings at depth 0.
GameObject& buildSpinner(World& w, GameObject& parent, Vec2 at, float radius, Color color,
                         float turnSpeed, int order) {
  GameObject& o = w.create("Rayons", &parent);
  o.setLocalPosition({at, 0.5f});
  Sprite& s = plate(o, Shape::Polygon, {1, 1}, color, order);
  s.points = starPoints(14, radius, radius * 0.42f);
  o.add<roundGo>().turnSpeed = turnSpeed;
  return o;
}

// The button keeps its plates and tap area as built; this adds the makeview component and passes
// `flattened` on as its flag.
void makePulsing(GameObject& button, bool flattened) {
  button.add<makeview>().newButtonGrwo = flattened;
}

}  // namespace fm
