/*
 * Builds the fight scene's overlay as one tree of plates, captions and tap areas, and holds the
 * small components that keep that tree current afterwards. buildMatchUi reads the mode from
 * GameManager once and creates the pieces in a fixed order: the score panel and the end panel's
 * controller have to exist before the health bars. Buttons carry a PanelButton that names an
 * action on the shared EndGamePanel and the objects to show or hide. During the match HudBarFit
 * lays out the bars, FadeWithPlate copies opacity, and EndPanelSummary rewrites the result while
 * the end panel is open. ControlsCard stops time through the world's time scale, and its static
 * flag keeps the opener from showing it again in the same run.
 */
#include "scenes/match_ui.h"

#include <algorithm>

#include "host/ad_mander.h"
#include "platform/app_services.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "scenes/ui_kit.h"
#include "settings/game_manager.h"

namespace fm {

namespace {

// Handed to the overlay as its reference half height, so the coordinates below run from -360 at
// the bottom to 360 at the top.
constexpr float kHalfHeight = 360.0f;  // overlay units: pixels of a 720-pixel-high screen
constexpr float kBarWidth = 420.0f;
constexpr float kBarHeight = 24.0f;
// A starting height, 360 - 316 = 44 units under the top edge. HudBarFit replaces it as soon as it
// knows the screen size.
constexpr float kBarY = 316.0f;
// The corner buttons, 76 design pixels round: home top-left, sound
// top-right (the persistent overlay's), pause under the sound.
constexpr float kCornerButton = 76.0f;
// The pause disc is 60 across, so its top edge lies 126 - 30 = 96 under the safe top, which leaves
// 20 units below a 76-unit button that touches that top.
constexpr float kPauseDrop = 126.0f;  // from the safe top to the pause button's middle

// Depths inside the overlay: nearer pieces take the taps first (the
// point query prefers the smallest z), so each panel sits in front of
// what it covers.
constexpr float kOverlayZ = -50.0f;
// The steps of 10 leave room for the offsets that children add. A button on the pause card ends up
// at -30 - 0.5 - 1 = -31.5, still behind the controls card at -40.
constexpr float kHudZ = 0.0f;
constexpr float kRatingZ = -10.0f;
constexpr float kEndZ = -20.0f;
constexpr float kPauseZ = -30.0f;

// Drawing order bands, so that a panel draws over the HUD.
constexpr int kHudOrder = 10;
// The bands are wide enough for the offsets used inside them: an end-panel button starts at 40 + 3
// and its caption draws at 45, below the pause shade at 50.
constexpr int kRatingOrder = 30;
constexpr int kEndOrder = 40;
constexpr int kPauseOrder = 50;

// The text colours; the dimmer one marks secondary lines such as hints and best scores.
const Color kInk{0.94f, 0.95f, 0.98f, 1.0f};
const Color kDimInk{0.70f, 0.74f, 0.84f, 1.0f};
const Color kCard = Color::rgb255(26, 30, 46);
const Color kCardRim = Color::rgb255(70, 80, 120);
const Color kBlue = Color::rgb255(70, 150, 255);
const Color kRed = Color::rgb255(240, 80, 80);
const Color kGreen = Color::rgb255(60, 190, 110);
const Color kGold = Color::rgb255(240, 180, 50);
const Color kGrey = Color::rgb255(96, 104, 130);

using ui::caption;
using ui::label;
using ui::node;
using ui::plate;
using ui::tapArea;

// A rounded button: a rim, a face, its caption and a tap area.
GameObject& button(World& w, GameObject& parent, const std::string& name, const std::string& text,
                   Vec2 at, Vec2 size, Color face, int order, float z = -1.0f) {
  // Uses three drawing orders from `order` up: rim, face, caption. The default z of -1 brings the
  // tap area in front of the card and of the shade's blocker, which would otherwise win the tap.
  // The caption follows the height up to a limit: a 70-unit button gets 29.4, a 100-unit one is
  // held at 32.
  GameObject& o = node(w, parent, name, at, z);
  plate(o, Shape::Capsule, size, face, order + 1);
  GameObject& rim = node(w, o, "Rim", {0, -4}, 0.5f);
  plate(rim, Shape::Capsule, size + Vec2(6, 6), Color(0, 0, 0, 0.45f), order);
  GameObject& cap = node(w, o, "Label", {0, 0}, -0.5f);
  caption(cap, text, std::min(32.0f, size.y * 0.42f), kInk, order + 2);
  tapArea(o, size);
  return o;
}

// Wires a button to the end panel's controller, so that panel has to exist before the first call.
// An empty `action` with `show` or `hide` set serves the buttons that just switch an object, as on
// the controls card.
PanelButton& bind(GameObject& b, EndGamePanel& panel, const std::string& action,
                  GameObject* show = nullptr, GameObject* hide = nullptr) {
  auto& pb = b.add<PanelButton>();
  pb.action = action;
  pb.panel = Ref<EndGamePanel>(panel);
  pb.show = ObjectRef(show);
  pb.hide = ObjectRef(hide);
  return pb;
}

// A full-screen shade that stops taps.
GameObject& shade(World& w, GameObject& parent, const std::string& name, float alpha, int order) {
  // The shade lies at its parent's own depth. A card at -0.5 and the buttons on it are nearer and
  // keep their taps. At 720 units of height, 8000 units of width cover screens up to about 11 to
  // 1.
  GameObject& o = node(w, parent, name, {0, 0}, 0.0f);
  plate(o, Shape::Rect, {8000, 4000}, Color(0, 0, 0, alpha), order);
  ui::blocker(o, {8000, 4000});
  return o;
}

// Returns the rim, 4 units wider than the face on each side, and callers hang their contents on
// it. It uses `order` and `order + 1`, so contents must start at `order + 2` or higher to be seen
// over the face.
GameObject& card(World& w, GameObject& parent, const std::string& name, Vec2 size, int order) {
  GameObject& o = node(w, parent, name, {0, 0}, -0.5f);
  plate(o, Shape::Rect, size + Vec2(8, 8), kCardRim, order);
  GameObject& face = node(w, o, "Face", {0, 0}, -0.1f);
  plate(face, Shape::Rect, size, kCard, order + 1);
  return o;
}

// Plain pointers for use while the interface is being built; the lasting links are made from them
// as ObjectRef and Ref. The holder is what gets shown, hidden and fitted, while the bar sits on
// the strip inside it.
struct BarParts {
  GameObject* holder;
  barre* bar;
};

// Builds one side's bar with x left at 0, because HudBarFit moves the holder later. `scoring` adds
// the score labels and puts the bar in survival mode. Pills and scores hang on the holder and not
// on the strip, so the strip's scale does not stretch them.
BarParts healthBar(World& w, GameObject& hud, bool red, bool scoring) {
  GameObject& holder = node(w, hud, red ? "BarreDroite" : "BarreGauche", {0, kBarY}, kHudZ);
  auto& fit = holder.add<HudBarFit>();
  // The sign that place() uses to choose the side's inset and to mirror the position.
  fit.side = red ? 1 : -1;
  // The width counts the 4-unit frame at both ends, 420 + 8 = 428, and the clearance is 76 + 14 =
  // 90, the same figures as the component's defaults.
  fit.width = kBarWidth + 8.0f;
  fit.cornerClear = kCornerButton + 14.0f;
  GameObject& back = node(w, holder, "Fond", {0, 0}, 0.0f);
  plate(back, Shape::Rect, {kBarWidth + 8, kBarHeight + 8}, Color(0.06f, 0.07f, 0.10f, 0.85f),
        kHudOrder);
  // The strip spans one unit of its frame; the frame gives it its width.
  GameObject& frame = node(w, holder, "Cadre", {0, 0}, -0.2f);
  // With the width held here, the strip's own x scale is a plain fraction: 0.5 would draw 210
  // units.
  frame.setLocalScale(Vec3(kBarWidth, 1, 1));
  GameObject& strip = node(w, frame, red ? "Barre Droite" : "Barre Gauche", {0, 0}, 0.0f);
  strip.setLocalScale(Vec3(1, kBarHeight, 1));
  plate(strip, Shape::Rect, {1, 1}, red ? kRed : kBlue, kHudOrder + 1);
  auto& bar = strip.add<barre>();
  bar.playerOne = !red;
  // The flag is worded in the negative, so the bar that scores gets false.
  bar.SurvivalModeOff = !scoring;

  // Makes a label under the bar, 24 + 12 = 36 units below its middle. The caption is an object of
  // its own because FadeWithPlate works on the TextLabel of the object it sits on. The plate is
  // returned so that the bar can be linked to it.
  auto pill = [&](const std::string& name, const std::string& text, float x, Color c) {
    GameObject& p = node(w, holder, name, {x, -kBarHeight - 12}, -0.3f);
    Sprite& s = plate(p, Shape::Capsule, {96, 30}, c, kHudOrder + 2);
    GameObject& t = node(w, p, "Caption", {0, 0}, -0.1f);
    caption(t, text, 20, kInk, kHudOrder + 3);
    t.add<FadeWithPlate>().plate = Ref<Sprite>(s);
    return Ref<Sprite>(s);
  };
  const float left = -kBarWidth * 0.5f;
  // With the bar's left end at -210 the pills are centred on -114 and -12. Each is 96 wide, so
  // they cover -162 to -66 and -60 to 36, and the score text can start at 58.
  bar.TexteVert = pill("TexteVert", "生命", left + 96, kGreen);
  bar.TexteRouge = pill("TexteRouge", red ? "红方" : "蓝方", left + 198, red ? kRed : kBlue);

  if (scoring) {
    GameObject& sc = label(w, holder, "ScoreText", "得分", {58, -kBarHeight - 12}, 22, kDimInk,
                           kHudOrder + 2, TextAlign::Left);
    GameObject& num = label(w, holder, "Score", "0", {112, -kBarHeight - 12}, 30, kGold,
                            kHudOrder + 2, TextAlign::Left);
    GameObject& best = label(w, holder, "HighScore", bestScoreLine(0.0f), {58, -kBarHeight - 50},
                             22, kDimInk, kHudOrder + 2, TextAlign::Left);
    for (GameObject* o : {&sc, &num, &best}) ui::outline(w, *o, 2.0f);
    // The bar gets these links in scoring mode alone; otherwise its three score labels stay unset.
    bar.scoreText = Ref<TextLabel>(sc.get<TextLabel>());
    bar.score = Ref<TextLabel>(num.get<TextLabel>());
    bar.highScore = Ref<TextLabel>(best.get<TextLabel>());
  }
  return {&holder, &bar};
}

// A stick passed in by the caller wins over the search by name. The search includes hidden
// objects, since a stick may be switched off when the interface is built. The result can be null,
// and the code that hides the sticks tests for that.
GameObject* joystick(World& w, const ObjectRef& given, const char* name) {
  if (GameObject* o = given.get()) return o;
  return w.findIncludingHidden(name);
}

}  // namespace

// ----------------------------------------------------------------- helpers

void HudBarFit::describe(Fields& f) {
  f.add("side", side);
  f.add("width", width);
  f.add("cornerClear", cornerClear);
  f.add("centreClear", centreClear);
  f.add("top", top);
}

// Works in screen pixels and converts at the end. With k = 1, no insets and a screen 1280 wide,
// the outer edge is 640 - 90 = 550 and the room 550 - 118 = 432, enough for the full 428, so the
// middle lies at 550 - 214 = 336. At 960 wide the room is 390 - 118 = 272 and the scale drops to
// about 0.64.
void HudBarFit::place() {
  const Vec2 screen = world().services().input.screenSize();
  // Without a screen size or a width the divisions below have no meaning, so the bar keeps the
  // place and scale it has.
  if (screen.x <= 0.0f || screen.y <= 0.0f || width <= 0.0f) return;
  const ui::SafeInsets in = ui::safeInsets(screen);
  const float k = screen.y / ui::kDesignHeight;
  // The band between the corner buttons and the score, in pixels from
  // the screen's centre.
  const float edge = screen.x * 0.5f - (side < 0 ? in.left : in.right) - cornerClear * k;
  const float inner = centreClear * k;
  // Clamped at zero, so a very narrow screen shrinks the bar to nothing and does not turn the
  // scale negative, which would mirror it.
  const float room = std::max(0.0f, edge - inner);
  const float scale = std::min(1.0f, room / (width * k));
  // Measured from the outer edge inward, so a shrinking bar stays at the corner buttons and gives
  // way toward the middle.
  const float middle = edge - width * k * scale * 0.5f;
  const float y = screen.y * 0.5f - in.top - top * k;
  const GameObject* parent = object().parent();
  // Pixels per parent unit vary with the overlay's scale; a holder without a parent is placed in
  // pixels as they are.
  const float u = parent ? ui::unitsPerPixel(*parent, screen) : 1.0f;
  const Vec3 at = object().localPosition();
  // The depth is carried over unchanged because it decides the drawing and tap order inside the
  // overlay.
  object().setLocalPosition({(side < 0 ? -middle : middle) * u, y * u, at.z});
  object().setLocalScale({scale, scale, 1.0f});
}

// Static, so it outlives the scene: loading the fight again in the same run finds it set.
// resetRunState clears it.
bool ControlsCard::firstMatchShown = false;

// Returns six rows. `leftHanded` matters for a single player alone, since two players use both
// sticks. buildMatchUi styles the rows by index, the first larger and the last two dimmer, so
// adding or moving a row here shifts that styling.
std::vector<std::string> ControlsCard::lines(bool twoPlayers, bool leftHanded) {
  std::vector<std::string> out;
  // The keyboard's sticks: WASD the left one, the arrows the right one;
  // one player steers with the right stick unless left-handed.
  if (twoPlayers)
    out.push_back("蓝方：W A S D　　红方：方向键");
  else
    out.push_back(leftHanded ? "移动和挥动武器：W A S D" : "移动和挥动武器：方向键");
  out.push_back("按住上：蓄力跳跃");
  out.push_back("按住下：举起护盾");
  out.push_back("推动后松开：释放武器技能");
  out.push_back("手柄：1 号手柄的左摇杆控制左侧，");
  out.push_back("2 号的左摇杆控制右侧（仅一个手柄时用它的两个摇杆）");
  return out;
}

// firstMatchShown is left out because it belongs to the run and not to one card.
void ControlsCard::describe(Fields& f) { f.add("timeScaleBefore", timeScaleBefore); }

void ControlsCard::onShow() {
  // Read before it is overwritten. A card opened over a stopped game saves 0 and hands 0 back, so
  // closing it does not set the match going behind the pause panel.
  timeScaleBefore = world().time().timeScale;
  world().time().timeScale = 0.0f;
}

// If the card was never shown, this writes the default of 1.
void ControlsCard::onHide() { world().time().timeScale = timeScaleBefore; }

void ControlsCardOpener::describe(Fields& f) {
  f.add("card", card);
  f.add("steps", steps);
  f.add("openAt", openAt);
}

// The test for equality gives one chance per scene, at step 45 by default. The count stands first
// in the condition, so it is evaluated on each step even after the card has been shown.
void ControlsCardOpener::onFixedStep() {
  // Counted when it opens: the start button loads the fight scene twice.
  if (countUp(steps) != openAt || ControlsCard::firstMatchShown) return;
  // Set before the link is looked at, so an empty link still uses up the run's one showing.
  ControlsCard::firstMatchShown = true;
  if (GameObject* c = card.get()) c->setActive(true);
}

void FadeWithPlate::describe(Fields& f) { f.add("plate", plate); }

// Copies the opacity alone and leaves the text's own colour as it is. Nothing happens when the
// plate or the label is missing.
void FadeWithPlate::apply() {
  Sprite* s = plate.get();
  TextLabel* t = object().get<TextLabel>();
  if (s && t) t->color.a = s->color.a;
}

void EndPanelSummary::describe(Fields& f) {
  f.add("panel", panel);
  f.add("blueBar", blueBar);
  f.add("redBar", redBar);
  f.add("title", title);
  f.add("winner", winner);
  f.add("detail", detail);
  f.add("startGauche", startGauche);
  f.add("startDroite", startDroite);
}

// Takes the victory counts as they stand at the start, so that refresh() can tell who gained one
// in this match. Without a GameManager both baselines stay 0.
void EndPanelSummary::onCreate() {
  if (GameManager* gm = GameManager::find(world())) {
    startGauche = gm->GaucheVictory;
    startDroite = gm->DroiteVictory;
  }
  // Room for the longest caption now: the match's end writes them.
  for (const Ref<TextLabel>& r : {title, winner, detail})
    if (TextLabel* label = r.get()) label->text.reserve(kCaptionRoom);
}

// Runs again on each frame while the panel is open, so a victory that is counted after the panel
// appears still reaches the captions.
void EndPanelSummary::onFrame() {
  GameObject* p = panel.get();
  if (p && p->activeInHierarchy()) refresh();
}

// Picks one of two sets of captions, survival scores or a duel's result. Labels, bars and settings
// are tested one by one, so a missing link costs its own caption or counts as zero.
void EndPanelSummary::refresh() {
  GameManager* gm = GameManager::find(world());
  TextLabel* t = title.get();
  TextLabel* win = winner.get();
  TextLabel* more = detail.get();
  if (gm && gm->Survival) {
    // Survival is scored on the blue bar. A missing bar or missing preferences read as a score of
    // 0.
    barre* bar = blueBar.get();
    Prefs* prefs = world().services().prefs.get();
    int best = truncatedScore(prefs ? prefs->getFloat(keys::kHighScore, 0.0f) : 0.0f);
    if (t) t->text = "挑战结束";
    if (win) {
      win->text.assign("本次得分：")
          .append(std::to_string(bar ? roundHalfToEven(bar->TimeRecord) : 0));
      win->color = kGold;
    }
    if (more) more->text.assign("最高分数：").append(std::to_string(best));
    return;
  }
  int blueWins = gm ? gm->GaucheVictory : 0;
  int redWins = gm ? gm->DroiteVictory : 0;
  // Compares with the baseline and not with zero, because the counts run through the whole series:
  // 2 at the start and 3 now means that blue won this match.
  bool blueWon = blueWins > startGauche;
  bool redWon = redWins > startDroite;
  if (!blueWon && !redWon) {
    // A knock-out by health counts no victory; the standing bar wins.
    barre* b = blueBar.get();
    barre* r = redBar.get();
    // A missing bar counts as still standing.
    bool blueDown = b && b->Hp <= 0.0f;
    bool redDown = r && r->Hp <= 0.0f;
    // With blue at 0 and red at 35, red wins. If both are down, or neither is, both flags stay
    // false and the caption is a draw.
    blueWon = redDown && !blueDown;
    redWon = blueDown && !redDown;
  }
  bool onePlayer = gm && gm->OnePlayer;
  if (t) t->text = "比赛结束";
  if (win) {
    if (blueWon) {
      // In one-player mode the player is the blue side, so blue's victory is worded as "you win"
      // and red's as the computer's.
      win->text = onePlayer ? "你赢了！" : "蓝方获胜！";
      win->color = kBlue;
    } else if (redWon) {
      win->text = onePlayer ? "电脑获胜！" : "红方获胜！";
      win->color = kRed;
    } else {
      win->text = "平局";
      win->color = kInk;
    }
  }
  // Written in place every frame: the label keeps its storage.
  if (more)
    more->text.assign("蓝方 ")
        .append(std::to_string(blueWins))
        .append(" : ")
        .append(std::to_string(redWins))
        .append(" 红方");
}

// ----------------------------------------------------------------- builders

endgame& attachEndgame(GameObject& zone, bool bomb) {
  // The component is returned so that the caller can go on setting it up.
  auto& e = zone.add<endgame>();
  e.Bomb = bomb;
  return e;
}

GameObject& buildAdMander(World& w, bool cheating, GameObject* parent) {
  GameObject& o = w.create("AdMander", parent);
  o.add<AdMander>().cheating = cheating;
  return o;
}

// Runs once per fight scene. The mode is read here and not followed afterwards, so GameManager
// must hold the final settings before the call. Joysticks have to be passed in or exist by now, as
// they are looked up a single time.
MatchUi buildMatchUi(World& w, const MatchUiOptions& options) {
  isolateUiLayer(w);
  GameManager* gm = GameManager::find(w);
  const bool survival = gm && gm->Survival;
  // Includes `survival`, so a two-player flag that is still set during a duel does not bring up
  // the red bar, and `gm` is known to be there when it is read.
  const bool twoPlayerSurvival = survival && gm->TwoPlayerSurvival;
  MatchUi ui;

  GameObject& root = w.create("Match UI", options.parent);
  root.setPosition(Vec3(0, 0, kOverlayZ));
  root.add<ScreenOverlay>().referenceHalfHeight = kHalfHeight;
  ui.root = ObjectRef(root);

  // The score panel comes before the bars: it hides itself when it is
  // created, and a survival bar shows it afterwards.
  GameObject& scoreRoot = node(w, root, "ScorePanel", {0, 250}, kHudZ);
  plate(scoreRoot, Shape::Capsule, {300, 76}, Color(0.06f, 0.07f, 0.10f, 0.7f), kHudOrder);
  GameObject& curr =
      label(w, scoreRoot, "CurrScore", "当前分数：0", {0, 14}, 26, kGold, kHudOrder + 1);
  GameObject& high =
      label(w, scoreRoot, "BestScore", "最高分数：0", {0, -18}, 22, kDimInk, kHudOrder + 1);
  // The controller is added after its two labels exist, so that they can be linked straight away.
  auto& scores = scoreRoot.add<ScorePanel>();
  scores.currScoreText = Ref<TextLabel>(curr.get<TextLabel>());
  scores.highScoreText = Ref<TextLabel>(high.get<TextLabel>());
  ui.scorePanel = ObjectRef(scoreRoot);

  // End panel holder first: the bars find its controller when created.
  GameObject& holder = node(w, root, "EndGame", {0, 0}, kEndZ);
  // The holder carries the tag and the controller and stays active, while the child of the same
  // name is the visible panel. Hiding the child leaves the controller reachable.
  holder.setTag("EndPanel");
  GameObject& end = node(w, holder, "EndPanel", {0, 0}, 0.0f);
  // Hidden before its contents are built, so the unfinished panel does not show.
  end.setActive(false);
  shade(w, end, "Shade", 0.62f, kEndOrder);
  GameObject& endCard = card(w, end, "Card", {660, 420}, kEndOrder + 1);
  GameObject& titleObj = label(w, endCard, "Title", "比赛结束", {0, 150}, 54, kInk, kEndOrder + 3);
  GameObject& winnerObj = label(w, endCard, "Winner", "", {0, 80}, 46, kInk, kEndOrder + 3);
  GameObject& detailObj = label(w, endCard, "Victories", "", {0, 24}, 32, kDimInk, kEndOrder + 3);
  GameObject& restart = button(w, endCard, "Restart", "看视频再来一局", {-150, -55}, {270, 76},
                               kGreen, kEndOrder + 3);
  GameObject& menu =
      button(w, endCard, "Menu", "主菜单", {150, -55}, {270, 76}, kGrey, kEndOrder + 3);
  GameObject& revive =
      button(w, endCard, "Resure", "看视频复活", {0, -145}, {300, 76}, kGold, kEndOrder + 3);
  auto& panel = holder.add<EndGamePanel>();
  panel.EndPanel = ObjectRef(end);
  panel.ResureButton = ObjectRef(revive);
  panel.LeftJoyStick = ObjectRef(joystick(w, options.leftJoystick, "Left Joystick"));
  // Both sticks go through the same lookup; the rating prompt further down hides them through
  // these two links.
  panel.RightJoyStick = ObjectRef(joystick(w, options.rightJoystick, "Right Joystick"));
  panel.Player1 = options.player1;
  panel.Player2 = options.player2;
  panel.IsLeft = gm && gm->IsLeft;
  end.add<EndPanel>().resureButton = ObjectRef(revive);
  bind(restart, panel, "ReStart");
  bind(menu, panel, "MainMenu");
  bind(revive, panel, "Resure");
  // The panel closes once a revive is granted (not on the tap: an
  // unwatched video leaves the match ended).
  panel.ResureHandler.push_back([endRef = ObjectRef(end)] {
    // The handler runs long after this function has returned, so it holds its own ObjectRef and
    // tests it, in place of the local reference.
    if (GameObject* e = endRef.get()) e->setActive(false);
  });
  ui.endPanelHolder = ObjectRef(holder);
  ui.endGamePanel = Ref<EndGamePanel>(panel);
  ui.endPanel = ObjectRef(end);
  ui.restartButton = ObjectRef(restart);
  ui.menuButton = ObjectRef(menu);
  ui.resureButton = ObjectRef(revive);

  // Health bars.
  BarParts blue = healthBar(w, root, false, survival);
  BarParts red = healthBar(w, root, true, false);
  // The holder is switched and not the strip, so that frame, pills and scores come and go with the
  // bar.
  blue.holder->setActive(survival);
  red.holder->setActive(twoPlayerSurvival);
  for (barre* b : {blue.bar, red.bar}) b->endGamePanel = Ref<EndGamePanel>(panel);
  blue.bar->EndPanel = ObjectRef(end);
  red.bar->EndPanel = ObjectRef(end);
  // The bars point at each other, which is why this is done here and not in healthBar: both have
  // to exist first.
  blue.bar->AutreJoueurVie = Ref<barre>(red.bar);
  red.bar->AutreJoueurVie = Ref<barre>(blue.bar);
  ui.barreGauche = ObjectRef(blue.holder);
  ui.barreDroite = ObjectRef(red.holder);
  ui.blueBar = Ref<barre>(blue.bar);
  ui.redBar = Ref<barre>(red.bar);

  // Sits on the holder and not on the panel it watches. The panel starts hidden, and the summary
  // has to take its baseline when the match begins.
  auto& summary = holder.add<EndPanelSummary>();
  summary.panel = ObjectRef(end);
  summary.blueBar = ui.blueBar;
  summary.redBar = ui.redBar;
  summary.title = Ref<TextLabel>(titleObj.get<TextLabel>());
  summary.winner = Ref<TextLabel>(winnerObj.get<TextLabel>());
  summary.detail = Ref<TextLabel>(detailObj.get<TextLabel>());

  // Pause button and panel.
  GameObject& pauseRoot = node(w, root, "PauseRoot", {0, 0}, kPauseZ);
  // Under the sound button in the top-right corner: clear of it and of
  // the red bar on every screen.
  GameObject& pauseButton = node(w, root, "Pause", {0, kBarY - 60.0f}, kHudZ - 1.0f);
  // Replaces the position given above: the button's middle goes 38 units in from the right and 126
  // down from the top of the safe area.
  ui::anchorTo(pauseButton, {1, 1}, {kCornerButton * 0.5f, kPauseDrop});
  plate(pauseButton, Shape::Circle, {60, 60}, Color(0.06f, 0.07f, 0.10f, 0.75f), kHudOrder + 4);
  // Two strokes 8 wide at -9 and 9, which leaves a gap of 10 between them.
  for (float x : {-9.0f, 9.0f}) {
    GameObject& barObj = node(w, pauseButton, "Bar", {x, 0}, -0.2f);
    plate(barObj, Shape::Rect, {8, 26}, kInk, kHudOrder + 5);
  }
  tapArea(pauseButton, {64, 64});
  GameObject& pausePanel = node(w, pauseRoot, "PausePanel", {0, 0}, 0.0f);
  shade(w, pausePanel, "Shade", 0.55f, kPauseOrder);
  // A desktop steers with keys and pads: its pause panel offers the card
  // that tells them.
  AppServices* app = w.services().app.get();
  // Without app services the card is treated as absent and the smaller pause panel is built.
  const bool keys = app && app->hasKeys();
  GameObject& pauseCard =
      card(w, pausePanel, "Card", {480, keys ? 430.0f : 330.0f}, kPauseOrder + 1);
  // The card grows by 100, half above and half below the centre. Raising the contents by 50 keeps
  // them at the top, and the controls button fits underneath at -178 + 50 = -128.
  const float lift = keys ? 50.0f : 0.0f;
  label(w, pauseCard, "Title", "已暂停", {0, 104 + lift}, 52, kInk, kPauseOrder + 3);
  GameObject& cont =
      button(w, pauseCard, "Continue", "继续", {0, 8 + lift}, {280, 76}, kGreen, kPauseOrder + 3);
  GameObject& pauseMenu = button(w, pauseCard, "PauseMenu", "主菜单", {0, -92 + lift}, {280, 76},
                                 kGrey, kPauseOrder + 3);
  // Pause and Continue are a pair: one shows the panel and hides the button, the other does the
  // reverse, so the two are not on screen together.
  bind(pauseButton, panel, "Pause", &pausePanel, &pauseButton);
  bind(cont, panel, "Continue", &pauseButton, &pausePanel);
  bind(pauseMenu, panel, "MainMenu");
  pausePanel.setActive(false);
  ui.pauseButton = ObjectRef(pauseButton);
  ui.pausePanel = ObjectRef(pausePanel);

  if (keys) {
    // The controls card, over everything; on its own at the first match.
    GameObject& cardRoot = node(w, root, "ControlsCard", {0, 0}, kPauseZ - 10.0f);
    // Must come before ControlsCard is added: its onShow stops game time, which has to wait until
    // the card is really opened.
    cardRoot.setActive(false);
    cardRoot.add<ControlsCard>();
    shade(w, cardRoot, "Shade", 0.6f, kPauseOrder + 10);
    GameObject& sheet = card(w, cardRoot, "Card", {660, 470}, kPauseOrder + 11);
    label(w, sheet, "Title", "操作说明", {0, 190}, 40, kInk, kPauseOrder + 13);
    const bool twoPlayers = gm && !gm->OnePlayer;
    // Six rows 44 apart run from 130 down to -90 and stay clear of the button, whose top edge is
    // at -145.
    const std::vector<std::string> lines = ControlsCard::lines(twoPlayers, gm && gm->LeftUser);
    for (std::size_t i = 0; i < lines.size(); ++i)
      label(w, sheet, "Ligne " + std::to_string(i), lines[i], {0, 130 - 44 * static_cast<float>(i)},
            i == 0 ? 28.0f : 24.0f, i < 4 ? kInk : kDimInk, kPauseOrder + 13);
    GameObject& ok =
        button(w, sheet, "Compris", "知道了", {0, -180}, {220, 70}, kGreen, kPauseOrder + 13);
    // The empty action leaves just the hiding, and hiding the card is what gives the time scale
    // back, through ControlsCard::onHide.
    bind(ok, panel, "", nullptr, &cardRoot);
    GameObject& open = button(w, pauseCard, "Controls", "操作说明", {0, -178 + lift}, {280, 66},
                              kGrey, kPauseOrder + 3);
    bind(open, panel, "", &cardRoot);
    ui.controlsCard = ObjectRef(cardRoot);
    ui.controlsButton = ObjectRef(open);
    if (!ControlsCard::firstMatchShown) root.add<ControlsCardOpener>().card = ObjectRef(cardRoot);
  }

  // Rating prompt.
  GameObject& rate = node(w, root, "Rate", {0, 20}, kRatingZ);
  plate(rate, Shape::Rect, {568, 318}, kCardRim, kRatingOrder);
  GameObject& rateFace = node(w, rate, "Face", {0, 0}, -0.1f);
  plate(rateFace, Shape::Rect, {560, 310}, kCard, kRatingOrder + 1);
  // The blocker keeps taps on the prompt's empty parts away from the HUD; the two buttons are one
  // unit nearer and still receive theirs.
  ui::blocker(rate, {568, 318});
  label(w, rate, "Question", "喜欢这款游戏吗？", {0, 96}, 42, kInk, kRatingOrder + 2);
  label(w, rate, "Ask", "去商店给我们打个分吧！", {0, 40}, 28, kDimInk, kRatingOrder + 2);
  GameObject& yes =
      button(w, rate, "Yes", "去评分", {-125, -70}, {220, 72}, kGold, kRatingOrder + 2);
  GameObject& no =
      button(w, rate, "No", "不了，谢谢", {125, -70}, {220, 72}, kGrey, kRatingOrder + 2);
  ui.rate = ObjectRef(rate);
  // No PanelButton is bound to these two. Their colliders are handed out so that the prompt's
  // owner can test taps against them.
  ui.yes = Ref<BoxCollider>(yes.get<BoxCollider>());
  ui.no = Ref<BoxCollider>(no.get<BoxCollider>());
  // The series score reads on every sky, white clouds included.
  for (const char* name : {"ScoreGauche", "Tiret", "ScoreDroite"})
    if (GameObject* o = w.findIncludingHidden(name);
        o && o->get<TextLabel>() && !o->get<ui::TextOutline>())
      ui::outline(w, *o, 3.0f);
  if (options.showRatingPrompt) {
    // The prompt asks before the fight: the sticks return when it closes.
    for (GameObject* j : {panel.LeftJoyStick.get(), panel.RightJoyStick.get()})
      if (j) j->setActive(false);
  } else {
    rate.setActive(false);
  }
  return ui;
}

}  // namespace fm
