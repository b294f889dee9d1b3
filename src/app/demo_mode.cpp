/*
 * Plays matches in which the computer steers both fighters, either headless for result lines or in
 * a window one after another. A match always starts the same way: seed the random numbers,
 * register the scenes, load the menu scene, then let startDemoMatch write the settings and load
 * the fight. After each frame demoMatchOver compares the world with the baseline that
 * startDemoMatch stored. That baseline is one static object per process, so a process can follow
 * one match at a time.
 */
#include "app/demo_mode.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <thread>

#include "app/flag_values.h"
#include "app/screenshot_request.h"
#include "fighter/player_direction.h"
#include "match/barre.h"
#include "match/endgame.h"
#include "match/game_begin.h"
#include "platform/app_services.h"
#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "platform/window.h"
#include "scenes/arenas.h"
#include "scenes/fight_scene.h"
#include "scenes/fighter_rig.h"
#include "scenes/match_ui.h"
#include "scenes/menu_scene.h"
#include "scenes/survival_content.h"
#include "scenes/weapon_rigs.h"
#include "settings/game_manager.h"
#include "skins/skinad.h"
#include "weapons/weapon_choose.h"

namespace fm {

namespace {

using flag_values::gotText;
using flag_values::parseRanged;
using flag_values::splitFlag;
using flag_values::takeValue;
using flag_values::wholeNumber;

constexpr int kMaxMatches = 10000;

// Ties a flag to an int member of DemoOptions, so that extractDemo can parse these flags in one
// loop.
struct Ranged {
  const char* flag;
  int lo;
  int hi;
  const char* what;
  int DemoOptions::*field;
};

constexpr Ranged kRanged[] = {
    {"--blue", 0, 30, "a weapon number", &DemoOptions::blueWeapon},
    {"--red", 0, 30, "a weapon number", &DemoOptions::redWeapon},
    {"--arena", 0, 31, "an arena number", &DemoOptions::arena},
    {"--level", 1, 10, "a computer level", &DemoOptions::level},
    {"--matches", 1, kMaxMatches, "a number of matches", &DemoOptions::matches},
};

bool isDemoFlag(const std::string& flag) {
  if (flag == "--demo" || flag == "--headless" || flag == "--seed") return true;
  for (const Ranged& r : kRanged)
    if (flag == r.flag) return true;
  return false;
}

// Tries the ordinary lookup first, so a visible object wins over a hidden one of the same name.
GameObject* findAny(World& w, const char* name) {
  GameObject* o = w.find(name);
  return o ? o : w.findIncludingHidden(name);
}

// A fighter's parts by the names the rig gives them.
FighterRig rigNamed(World& w, bool red) {
  // A part that is not found leaves an empty reference. The blue and red names follow no common
  // pattern, so they are listed in pairs.
  FighterRig r;
  auto at = [&](const char* blue, const char* redName) {
    return ObjectRef(findAny(w, red ? redName : blue));
  };
  r.root = at("Perso", "Perso 2");
  r.steering = at("bout", "bout2");
  r.body = at("Corps", "Corps d");
  r.head = at("Tete", "Tete (3)");
  r.shield = at("Shield", "Shield d");
  r.lowerBody = at("Corps 2", "Corps 2 d");
  r.hand = at("Main", "Main d");
  r.freeHand = at("main 2", "main 2d");
  r.freeForearm = at("bras 2", "bras 2 (3)");
  r.legs[0] = at("Jambe", "Jambe d");
  r.legs[1] = at("Jambe 2", "Jambe 2 d");
  r.feet[0] = at("Pied", "Pied d");
  r.feet[1] = at("Pied 2", "Pied 2 d");
  r.chargeBar = at("Barre", "Barre d");
  return r;
}

template <class Fn>
void visitNamed(GameObject& o, const std::string& name, Fn&& fn) {
  // Goes on below a match, so several objects of the same name are visited.
  if (o.name() == name) fn(&o);
  for (GameObject* c : o.children()) visitNamed(*c, name, fn);
}

// What the demo needs of the fight scene; each piece is added only when
// the scene does not hold it already.
void completeFightScene(World& w) {
  for (bool red : {false, true}) {
    FighterRig rig = rigNamed(w, red);
    // A scene without this fighter gets nothing attached for that side.
    if (!rig.root) continue;
    if (!findAny(w, red ? "Sword2" : "Sword1")) {
      WeaponRigOptions wo;
      wo.red = red;
      attachWeapons(w, rig, wo);
    }
    if (rig.root->getAllInChildren<skinad>(true).empty()) addBodySkins(*rig.root, red);
  }
  if (w.all<weaponChoose>(true).empty()) buildWeaponChooser(w);
  // The fall-out zones: the frame and the zones inside the arena templates.
  GameBegin* gb = w.first<GameBegin>(true);
  if (!gb) return;
  auto arm = [](GameObject* zone) {
    // The same zone may be reached twice, through the frame and through a template; the test keeps
    // it from getting a second endgame.
    if (zone && !zone->get<endgame>()) attachEndgame(*zone);
  };
  for (const ObjectRef& z : gb->LimiteDeLaMap) arm(z.get());
  // Arms the templates of all duel arenas, not just that of the arena to be played.
  for (int n : duelArenaNumbers()) {
    const ArenaLayout* layout = arenaLayout(n);
    ObjectRef* field = gb->mapField(arenaLook(n).templateField);
    if (!layout || !field || !field->get()) continue;
    for (const ArenaZone& z : layout->zones) visitNamed(**field, z.name, arm);
  }
}

// The blue side steered by the computer too.
void pilotBlue(World& w) {
  GameObject* bout = findAny(w, "bout");
  GameObject* root = findAny(w, "Perso");
  if (!bout || !root) return;
  auto* pd = bout->get<PlayerDirection>();
  if (!pd) return;
  // Hands the blue steering to the computer; the DemoPilot added below then supplies the aim and
  // moves the weapon's stick.
  pd->AiMaster = true;
  auto& pilot = root->add<DemoPilot>();
  pilot.steering = Ref<PlayerDirection>(pd);
  // One human against the computer, right-handed: the blue weapon reads
  // the right stick.
  pilot.stickSide = 1;
}

// Decides which bodies can fall out. Anything without one of these tags, such as a weapon, may
// enter a zone without ending the match.
bool isBodyPart(const GameObject& o) {
  return o.hasTag("membre") || o.hasTag("tete") || o.hasTag("pointfaible");
}

// The fall-out zones in play: the frame of the match set-up and the
// arena's own zones.
std::vector<Collider*> zonesInPlay(World& w) {
  std::vector<Collider*> out;
  GameBegin* gb = w.first<GameBegin>(true);
  if (!gb) return out;
  auto add = [&](GameObject* o) {
    // Hidden zones do not count, which leaves out those of templates that are switched off.
    if (!o || !o->activeInHierarchy()) return;
    if (auto* c = o->get<Collider>(); c && c->hasShape()) out.push_back(c);
  };
  for (const ObjectRef& z : gb->LimiteDeLaMap) add(z.get());
  if (const ArenaLayout* layout = arenaLayout(gb->RandomMap))
    for (const ArenaZone& z : layout->zones)
      for (GameObject* o : w.allObjects())
        if (o->name() == z.name) add(o);
  return out;
}

// A part of the fighter under `root` lies in a fall-out zone.
bool fellOut(GameObject* root, const std::vector<Collider*>& zones) {
  // A missing or hidden fighter counts as not fallen, so its absence alone never decides a match.
  if (!root || !root->activeInHierarchy()) return false;
  for (Rigidbody* rb : root->getAllInChildren<Rigidbody>(false)) {
    if (!isBodyPart(rb->object())) continue;
    // Tests the position of the body as a single point, so a part whose edge merely touches a zone
    // is still in.
    const Vec2 p = rb->position();
    for (Collider* z : zones)
      if (z->overlapPoint(p)) return true;
  }
  return false;
}

// The state at the start of a match: the step number and both victory counters, from which
// demoMatchOver works out what has happened since.
struct MatchStart {
  std::int64_t step = 0;
  std::optional<std::uint64_t> seed;
  int gauche = 0;
  int droite = 0;
};

// Overwritten by each startDemoMatch. Matches at the same time need separate processes, where each
// has its own copy.
MatchStart& matchStart() {
  static MatchStart s;
  return s;
}

std::uint64_t clockSeed() {
  auto t = std::chrono::system_clock::now().time_since_epoch().count();
  // The remainder keeps the seed to at most ten digits, short enough to type again after --seed.
  return static_cast<std::uint64_t>(t) % 1000000007ull;
}

}  // namespace

// ------------------------------------------------------------ flags

std::string demoUsage() {
  return "  fraymark --demo [--blue N] [--red N] [--arena N] [--level L] [--seed S]\n"
         "          [--matches N] [--headless]\n"
         "      The computer plays both sides. --blue/--red: weapon 0-30 (0 random,\n"
         "      1 the sword by default); --arena: 0-31 (21 random); --level: 1-10;\n"
         "      --headless prints one line per match (--matches of them).\n";
}

// Takes out the demo flags and leaves the other arguments, in order, for the caller. args and out
// change only when the whole line was accepted.
std::string extractDemo(std::vector<std::string>& args, std::optional<DemoOptions>& out) {
  out.reset();
  bool demo = false;
  for (const std::string& a : args) demo = demo || a == "--demo";
  if (!demo) return {};
  DemoOptions options;
  std::vector<std::string> rest;
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto [flag, inlineValue] = splitFlag(args[i]);
    if (!isDemoFlag(flag)) {
      rest.push_back(args[i]);
      continue;
    }
    for (const std::string& s : seen)
      if (s == flag) return flag + " given twice";
    seen.push_back(flag);
    if (flag == "--demo" || flag == "--headless") {
      if (inlineValue) return flag + " takes no value";
      if (flag == "--headless") options.headless = true;
      continue;
    }
    const std::optional<std::string> value = takeValue(args, i, inlineValue);
    if (flag == "--seed") {
      // Parsed into a plain number first because options.seed is optional: empty means that no
      // seed was given, which differs from seed 0.
      std::uint64_t s = 0;
      if (!value || !wholeNumber(*value, s))
        return "--seed needs a whole number from 0" + gotText(value);
      options.seed = s;
      continue;
    }
    for (const Ranged& r : kRanged) {
      if (flag != r.flag) continue;
      if (std::string e = parseRanged(flag, r.what, r.lo, r.hi, value, options.*(r.field));
          !e.empty())
        return e;
    }
  }
  args = std::move(rest);
  out = options;
  return {};
}

// ------------------------------------------------------------ matches

const char* demoEndingName(DemoEnding e) {
  // These names go into the result lines and are also matched word by word when a result comes
  // back from a child process, so they must stay free of spaces.
  switch (e) {
    case DemoEnding::FallOut:
      return "fall-out";
    case DemoEnding::Health:
      return "health";
    default:
      return "time";
  }
}

std::string formatDemoResult(int match, const DemoResult& r) {
  return "match " + std::to_string(match) + ": winner=" + r.winner +
         " ending=" + demoEndingName(r.ending) + " steps=" + std::to_string(r.steps) +
         " seed=" + std::to_string(r.seed);
}

void DemoPilot::describe(Fields& f) {
  f.add("steering", steering);
  f.add("target", target);
  f.add("stickSide", stickSide);
}

// The order matters: the stick is set from the direction of the last step before that direction is
// replaced by the new aim.
void DemoPilot::onFixedStep() {
  PlayerDirection* pd = steering.get();
  if (!pd || !pd->enabled()) return;
  Input& in = world().services().input;
  // The weapon follows the steering of the last step; a stopped steering
  // lets go of the stick.
  const Vec2 last = pd->direction;
  if (last.length() > 0.0f)
    in.forceStick(stickSide, last * kJoystickMaxInput);
  else
    in.forceStick(stickSide, std::nullopt);
  GameObject* t = world().find(target);
  // Without a target the old direction stands, and Charge is left alone.
  if (!t) return;
  pd->direction = pd->seekDirection(t->position().xy());
  // Held for this step: the steering keeps this aim instead of its own.
  pd->Charge = 1;
}

void registerDemoScenes(World& world, const DemoOptions& options) {
  registerMenuScene(world);
  // Copied out because the scene is built later, when the options passed in may be gone.
  const bool idle = options.blueIdle;
  world.registerScene(kFightSceneIndex, kFightSceneName, [idle](World& w) {
    buildFightScene(w);
    completeFightScene(w);
    if (!idle) pilotBlue(w);
  });
}

void startDemoMatch(World& world, const DemoOptions& o, std::optional<std::uint64_t> seed) {
  // Needs the GameManager to exist already; the callers load the menu scene first. Without one
  // nothing starts.
  GameManager* gm = GameManager::find(world);
  if (!gm) return;
  // Set again just before the fight, so that random numbers used up while the menu scene loaded
  // cannot shift the match.
  if (seed) world.services().random.setSeed(*seed);
  gm->OnePlayer = true;
  gm->Survival = false;
  gm->TwoPlayerSurvival = false;
  gm->LeftUser = false;
  gm->IsLeft = false;
  gm->HealthBar = o.healthBars;
  gm->weaponB = o.blueWeapon;
  gm->weaponR = o.redWeapon;
  gm->map = o.arena;
  gm->AiLevel = o.level;
  gm->IsEnd = false;
  world.time().timeScale = 1.0f;
  Input& in = world.services().input;
  // Lets go of both sticks, which the pilot of an earlier match may have left held.
  in.forceStick(0, std::nullopt);
  in.forceStick(1, std::nullopt);
  // The settings above must be in place by now, since the fight scene is built during this call.
  world.loadSceneNow(kFightSceneIndex);
  MatchStart& s = matchStart();
  s.seed = seed;
  // Taken after the load, so the steps count from the built scene. The victory counters need not
  // be 0; a rise above these values is what counts.
  s.step = world.time().stepCount;
  s.gauche = gm->GaucheVictory;
  s.droite = gm->DroiteVictory;
}

// Empty while the match goes on. The order of the tests settles ties: fall-out comes before health
// and health before time, so a knockout in the very last step still counts.
std::optional<DemoResult> demoMatchOver(World& world, const DemoOptions& o) {
  const MatchStart& s = matchStart();
  DemoResult r;
  r.seed = s.seed.value_or(world.services().random.seed());
  r.steps = world.time().stepCount - s.step;
  auto done = [&](const char* winner, DemoEnding e) {
    r.winner = winner;
    r.ending = e;
    return std::optional<DemoResult>(r);
  };
  // The fall-out zones count the victory themselves when they can.
  if (GameManager* gm = GameManager::find(world)) {
    if (gm->GaucheVictory > s.gauche) return done("blue", DemoEnding::FallOut);
    if (gm->DroiteVictory > s.droite) return done("red", DemoEnding::FallOut);
  }
  // Without the zones' own end test, the demo looks for itself.
  const std::vector<Collider*> zones =
      world.all<endgame>(true).empty() ? zonesInPlay(world) : std::vector<Collider*>{};
  const bool blueOut = fellOut(world.find("Perso"), zones);
  const bool redOut = fellOut(world.find("Perso 2"), zones);
  // If both are out in the same step, red wins.
  if (blueOut || redOut) return done(blueOut ? "red" : "blue", DemoEnding::FallOut);
  if (o.healthBars) {
    auto dead = [&](const char* name) {
      GameObject* b = world.findIncludingHidden(name);
      barre* bar = b ? b->get<barre>() : nullptr;
      // Written as a negation so that a health value that is not a number also counts as dead.
      return bar && !(bar->Hp > 0.0f);
    };
    if (dead("Barre Gauche")) return done("red", DemoEnding::Health);
    if (dead("Barre Droite")) return done("blue", DemoEnding::Health);
  }
  const float limit = o.matchSeconds;
  // Game time, not real time: at 0.02 s a step, a limit of 60 s is reached after 3000 steps.
  if (static_cast<float>(r.steps) * world.time().fixedStep >= limit)
    return done("none", DemoEnding::Time);
  return std::nullopt;
}

// A fresh world for each match, so that nothing but the options and the seed is handed over from
// the caller.
DemoResult playDemoMatch(const DemoOptions& options, std::uint64_t seed) {
  World world;
  // Seeded before the menu scene loads, so that its random choices repeat as well.
  world.services().random.setSeed(seed);
  registerDemoScenes(world, options);
  world.loadSceneNow(kMenuSceneIndex);
  startDemoMatch(world, options, seed);
  // Enough frames for the time limit even if game time stops for a while.
  const auto cap =
      static_cast<std::int64_t>(options.matchSeconds / world.time().fixedStep) * 2 + 100;
  // For 60 s at 0.02 s a step the cap is 3000 * 2 + 100 = 6100 frames, so the loop ends even if
  // the step count stands still.
  for (std::int64_t i = 0; i < cap; ++i) {
    world.stepFrame();
    if (auto r = demoMatchOver(world, options)) return *r;
  }
  // Reached only when the cap runs out; winner and ending keep the defaults of DemoResult.
  DemoResult r;
  r.seed = seed;
  r.steps = world.time().stepCount - matchStart().step;
  return r;
}

// Makes the first world but starts no match, so the caller can set up its services before next().
DemoSeries::DemoSeries(DemoOptions options, std::uint64_t first)
    : options_(std::move(options)), first_(first), world_(std::make_unique<World>()) {}

void DemoSeries::next() {
  // The first call uses the world as the caller prepared it. Later calls replace it, and
  // references to the old world or its services are then dead.
  if (match_ > 0) {
    Services& old = world_->services();
    // Moved out before the reset, because the old world owns these and would destroy them with
    // itself.
    std::unique_ptr<Prefs> prefs = std::move(old.prefs);
    std::unique_ptr<AudioBackend> audio = std::move(old.audio);
    std::unique_ptr<AppServices> app = std::move(old.app);
    std::unique_ptr<HostBridge> host = std::move(old.host);
    Renderer* renderer = old.renderer;
    const bool echo = old.log.echoToStderr;
    const Vec2 screen = old.input.screenSize();
    // The settings object is one per process: the old world ends first.
    world_.reset();
    world_ = std::make_unique<World>();
    Services& s = world_->services();
    s.prefs = std::move(prefs);
    s.audio = std::move(audio);
    s.app = std::move(app);
    s.host = std::move(host);
    s.renderer = renderer;
    s.log.echoToStderr = echo;
    s.input.setScreenSize(screen);
  }
  ++match_;
  World& w = *world_;
  w.services().random.setSeed(seed());
  registerDemoScenes(w, options_);
  w.loadSceneNow(kMenuSceneIndex);
  startDemoMatch(w, options_, seed());
}

int runDemoHeadless(const DemoOptions& options, std::ostream& out) {
  // A fixed default makes a run without --seed repeatable. Seed 5 with three matches plays 5, 6
  // and 7.
  const std::uint64_t first = options.seed.value_or(1);
  for (int k = 0; k < options.matches; ++k) {
    out << formatDemoResult(k + 1, playDemoMatch(options, first + static_cast<std::uint64_t>(k)))
        << '\n';
    // Shows each result as soon as its match is over, also when the output is a pipe or a file.
    out.flush();
  }
  return 0;
}

int runDemoWindow(const DemoOptions& options) {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
  };
  // Checked before a window is tried, so a machine without a display gets a message that points to
  // --headless.
  if (env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty() && env("SDL_VIDEODRIVER").empty()) {
    std::cerr << "fraymark: no display to open a window on; run the demo with --headless\n";
    return 1;
  }
  Window window;
  if (!window.open("Fraymark demo", 1280, 720)) {
    std::cerr << "fraymark: cannot open a window (" << window.error()
              << "); run the demo with --headless\n";
    return 1;
  }
  // Without --seed each run differs. The seed is logged below and printed with each result, so a
  // match can be played again.
  const std::uint64_t seed = options.seed.value_or(clockSeed());
  DemoSeries series(options, seed);
  {
    Services& s = series.world().services();
    s.log.echoToStderr = env("FRAYMARK_LOG") == "1";
    s.prefs = std::make_unique<Prefs>(Prefs::defaultPath());
    s.app = std::make_unique<DesktopApp>();
    // The callback asks the series for its world on each call; a reference taken now would dangle
    // after next() replaces that world.
    s.audio = std::make_unique<SdlAudio>(
        [&series](const std::string& line) { series.world().services().log.write(line); });
    s.renderer = window.renderer();
    s.input.setScreenSize(window.size());
    s.log.write("demo seed " + std::to_string(seed));
  }
  ScreenshotRequests shots;
  // Comes after the services are set, so the scenes load with them in place.
  series.next();

  using Clock = std::chrono::steady_clock;
  constexpr float kMaxFrame = 0.1f;
  constexpr float kPauseBetween = 2.0f;  // real seconds to see how it ended
  constexpr auto kMinFrame = std::chrono::microseconds(1000000 / 240);
  auto last = Clock::now();
  float pause = -1.0f;
  while (true) {
    // Fetched anew in each round because next() may have replaced the world at the end of the last
    // one.
    World& world = series.world();
    Services& s = world.services();
    if (!window.pumpEvents(s.input)) break;
    if (auto* desktop = dynamic_cast<DesktopApp*>(s.app.get()); desktop && desktop->quitRequested())
      break;
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    // Also catches a value that is not a number, which fails the comparison.
    if (!(dt >= 0.0f)) dt = 0.0f;
    // After a stall the game goes on from where it was instead of catching up in one large jump.
    if (dt > kMaxFrame) dt = kMaxFrame;
    world.frame(dt);
    // A negative pause means that the match is still running. Once it is set, the result is not
    // tested again, so each match prints one line while its world keeps moving.
    if (pause < 0.0f) {
      if (auto r = demoMatchOver(world, options)) {
        const std::string line = formatDemoResult(series.match(), *r);
        s.log.write(line);
        std::cout << line << std::endl;
        pause = kPauseBetween;
      }
    }
    if (WindowRenderer* r = window.renderer()) r->draw(world);
    shots.serve(window, s.log);
    // The subtraction happens only during a pause. At 0 or below, the pause is reset and the next
    // match begins.
    if (pause >= 0.0f && (pause -= dt) <= 0.0f) {
      pause = -1.0f;
      series.next();  // after the frame: the old world is gone from here on
    }
    // Sleeps off the rest of 1/240 s, so the loop does not spin when drawing does not wait for the
    // display.
    auto spent = Clock::now() - now;
    if (spent < kMinFrame) std::this_thread::sleep_for(kMinFrame - spent);
  }
  return 0;
}

}  // namespace fm
