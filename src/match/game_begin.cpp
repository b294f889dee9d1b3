/*
 * Sets a fight scene up from the game settings and releases the fighters after a short count.
 * onCreate does the work in a fixed order: joysticks, survival teams, frozen bodies, choice of
 * arena, score displays or survival scenery, outlines, and last the arena itself. What an arena
 * looks like is data: lookTable turns its number into an ArenaLook, and buildArena applies that to
 * the sky, clouds, sun and boundaries before it creates the map template. onFixedStep then counts
 * down and lifts the freeze.
 */
#include "match/game_begin.h"

#include <string>

#include "fighter/articulation.h"
#include "platform/fields.h"
#include "platform/services.h"
#include "settings/game_manager.h"

namespace fm {

namespace {

constexpr Color kSkyBlue = Color::rgb255(60, 60, 250);
constexpr Color kHaze = Color::rgb255(200, 200, 210);
constexpr Color kDusk = Color::rgb255(41, 34, 34);
constexpr Color kDuskGlow = Color::rgb255(200, 150, 150);
constexpr Color kForest = Color::rgb255(50, 140, 50);
constexpr Color kStone = Color::rgb255(100, 100, 100);
constexpr Color kPlum = Color::rgb255(60, 30, 50);
constexpr Color kPlumGlow = Color::rgb255(150, 100, 100);

ArenaLook look(int field, Color start, Color end) {
  ArenaLook l;
  l.templateField = field;
  l.start = start;
  l.end = end;
  return l;
}
// A moved sun is also a shown one: withClouds(l, false, true) still sets sun, because moving a
// hidden sun would have no visible effect.
ArenaLook withClouds(ArenaLook l, bool sun, bool moved) {
  l.clouds = true;
  l.sun = sun || moved;
  l.sunMoved = moved;
  return l;
}
ArenaLook endFirst(ArenaLook l) {
  l.endColourFirst = true;
  return l;
}

// The look table, by arena number.
ArenaLook lookTable(int arena) {
  // Arena numbers and template fields are two different numberings: arena 5 uses template 16,
  // arena 16 uses 14, and 30 and 31 are crossed. Each template from 1 to 31 appears in one case,
  // which lets arenaForTemplateField give a single answer, so a new case needs a template field of
  // its own.
  switch (arena) {
    case 0:
      return look(1, kDusk, kDuskGlow);
    case 1:
      return withClouds(look(2, kSkyBlue, Color::rgb255(150, 150, 160)), true, false);
    case 2:
      return withClouds(look(3, kSkyBlue, kHaze), true, true);
    case 3:
      return look(4, kForest, kStone);
    case 4:
      return withClouds(look(5, kSkyBlue, kHaze), true, true);
    case 5:
      return look(16, {0.7f, 0.7f, 0.7f}, {0.4f, 0.4f, 0.8f});
    case 6:
      return withClouds(look(7, kSkyBlue, kHaze), true, true);
    case 7:
      return withClouds(look(8, {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f}), true, true);
    case 8:
      return endFirst(look(9, Color::rgb255(17, 50, 210), Color::rgb255(200, 100, 210)));
    case 9:
      return withClouds(look(10, kSkyBlue, kHaze), true, true);
    case 10:
      return look(11, kForest, kStone);
    case 11:
      return endFirst(look(12, Color::rgb255(76, 16, 70), Color::rgb255(255, 80, 100)));
    case 12:
      return look(13, kForest, {0.7f, 0.2f, 0.5f});
    case 13:
      return endFirst(look(17, {0.8f, 0.1f, 0.3f}, Color::rgb255(50, 190, 50)));
    case 14:
      return look(15, {0.6f, 0.6f, 0.6f}, {0.7f, 0.7f, 0.7f});
    case 15:
      return withClouds(look(6, {0, 0, 0.3f}, {0.8f, 0.9f, 1.0f}), true, true);
    case 16: {
      ArenaLook l = look(14, {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f});
      l.raiseThirdBoundary = true;
      return l;
    }
    case 17:
      return look(18, kPlum, kPlumGlow);
    case 18:
      return look(19, Color::rgb255(70, 70, 170), Color::rgb255(200, 150, 190));
    case 19:
      return look(20, kDusk, kDuskGlow);
    case 20:
      return look(21, kStone, kDuskGlow);
    case 22:
      return look(22, kSkyBlue, Color::rgb255(0, 156, 85));
    case 23:
      return withClouds(look(23, {0.3f, 0.2f, 0.6f}, {0, 0.63f, 0.58f}), true, true);
    case 24:
      return look(24, {0.3f, 0.2f, 0.8f}, {0.8f, 0.8f, 0.8f});
    case 25:
      return look(25, {0.7f, 0.2f, 0.9f}, {0, 0.7f, 0.8f});
    case 26:
      return look(26, {0.3f, 0.4f, 1.0f}, {0.3f, 0.7f, 0.2f});
    case 27: {
      ArenaLook l = withClouds(look(27, kSkyBlue, kHaze), false, false);
      l.cloudsBeforeColours = true;
      return l;
    }
    case 28: {
      ArenaLook l = look(28, {0.2f, 0.4f, 0.9f}, {0.6f, 0.7f, 0.9f});
      l.tallSky = true;
      l.noBoundaries = true;
      return l;
    }
    case 29: {
      ArenaLook l = look(29, kPlum, kPlumGlow);
      l.noBoundaries = true;
      return l;
    }
    case 30:
      return look(31, kDusk, kDuskGlow);
    case 31:
      return look(30, kSkyBlue, kHaze);
    // Arena 21 has no case and lands here, as does any number outside the table.
    default:
      return ArenaLook{};
  }
}

// Moves a force field's reach from the blue side's layers to the red
// side's, pair by pair, in a fixed order.
void retargetMask(ForceField& field) {
  std::uint32_t mask = field.mask();
  // Moves one bit: with from 8 and to 11, a mask of 0x100 becomes 0x800. A mask without the from
  // bit is left as it is, and a target bit that was already set stays set.
  auto swap = [&mask](int from, int to) {
    const std::uint32_t bit = 1u << from;
    if (mask & bit) mask = (mask & ~bit) | (1u << to);
  };
  swap(layers::kBlueBody, layers::kRedBody);
  swap(layers::kBlueWeapons, layers::kRedWeapons);
  swap(layers::kBlueSpecial, layers::kRedSpecial);
  field.setMask(mask);
}

void setShown(const ObjectRef& r, bool on) {
  if (GameObject* o = r.get()) o->setActive(on);
}

void tint(const ObjectRef& r, const Color& c) {
  if (GameObject* o = r.get())
    for (Sprite* s : o->getAll<Sprite>()) s->color = c;
}

}  // namespace

ArenaLook arenaLook(int arena) { return lookTable(arena); }

// Inverts the look table by trying each arena in turn: template 16 gives arena 5. kRandomArena is
// skipped because it is a request and not an arena; a template that no arena uses gives -1.
int arenaForTemplateField(int k) {
  for (int a = 0; a <= kLastArena; ++a)
    if (a != kRandomArena && lookTable(a).templateField == k) return a;
  return -1;
}

// The table order is the numbering: k counts from 1, so Map1 sits at index 0, and the entries must
// stay in sequence. 0 or 32 gives null. The pointer leads into this object, so it is valid no
// longer than the component.
ObjectRef* GameBegin::mapField(int k) {
  static constexpr std::array<ObjectRef GameBegin::*, 31> kMaps{
      &GameBegin::Map1,  &GameBegin::Map2,  &GameBegin::Map3,  &GameBegin::Map4,  &GameBegin::Map5,
      &GameBegin::Map6,  &GameBegin::Map7,  &GameBegin::Map8,  &GameBegin::Map9,  &GameBegin::Map10,
      &GameBegin::Map11, &GameBegin::Map12, &GameBegin::Map13, &GameBegin::Map14, &GameBegin::Map15,
      &GameBegin::Map16, &GameBegin::Map17, &GameBegin::Map18, &GameBegin::Map19, &GameBegin::Map20,
      &GameBegin::Map21, &GameBegin::Map22, &GameBegin::Map23, &GameBegin::Map24, &GameBegin::Map25,
      &GameBegin::Map26, &GameBegin::Map27, &GameBegin::Map28, &GameBegin::Map29, &GameBegin::Map30,
      &GameBegin::Map31};
  if (k < 1 || k > 31) return nullptr;
  return &(this->*kMaps[static_cast<std::size_t>(k - 1)]);
}

void GameBegin::describe(Fields& f) {
  f.add("rbjoueur1", rbjoueur1);
  f.add("rbjoueur2", rbjoueur2);
  f.add("count", count);
  f.add("MapSelection", MapSelection);
  f.add("RandomMap", RandomMap);
  f.add("Background", Background);
  f.add("SwordCharge", SwordCharge);
  f.add("TotalMap", TotalMap);
  f.add("minMap", minMap);
  f.add("SurvivalMap", SurvivalMap);
  for (int k = 1; k <= 31; ++k) f.add("Map" + std::to_string(k), *mapField(k));
  f.add("NuageSystem", NuageSystem);
  f.add("Soleil", Soleil);
  f.add("SkinChoose", SkinChoose);
  f.add("JoystickToErase", JoystickToErase);
  f.add("Joystick1Base", Joystick1Base);
  f.add("JoystickMoove", JoystickMoove);
  f.add("JoystickDroiteToErase", JoystickDroiteToErase);
  f.add("BarreGauche", BarreGauche);
  f.add("BarreDroite", BarreDroite);
  f.add("LimiteDeLaMap", LimiteDeLaMap);
  f.add("TwoPLayer", TwoPLayer);
  f.add("Player1", Player1);
  f.add("Player2", Player2);
  f.add("ScoreGauche", ScoreGauche);
  f.add("ScoreDroite", ScoreDroite);
}

void GameBegin::onCreate() {
  SkinChoose = Ref<GameManager>(GameManager::find(world()));
  GameManager* gm = SkinChoose.get();
  // Everything below reads the settings, so without them nothing is prepared and the fighters are
  // not frozen either.
  if (!gm) {
    world().services().log.write("GameBegin: no settings object, the match is not set up");
    return;
  }
  if (gm->OnePlayer) setUpJoysticks(*gm);
  if (gm->Survival) {
    TotalMap = 0;
    minMap = kSurvivalArena;
    // Two survivors fight side by side, so the second is moved to the blue layers; a single
    // survivor has the second fighter hidden.
    if (gm->TwoPlayerSurvival) {
      TwoPLayer = ObjectRef(world().find("Perso 2"));
      joinSurvivalTeam();
    } else if (GameObject* red = world().find("Perso 2")) {
      red->setActive(false);
    }
  }
  freezeFighters();
  // In survival MapSelection keeps its own value instead of taking the map from the settings.
  if (!gm->Survival) MapSelection = gm->map;
  RandomMap = chooseArena(MapSelection, gm->Survival, gm->HealthBar);
  // The test is on the arena number and not on the mode, so any way of arriving at kSurvivalArena
  // prepares it.
  if (RandomMap == kSurvivalArena) {
    prepareSurvivalArena();
  } else {
    showDuelDisplays(*gm);
  }
  fixOutlines(Player1.get(), gm->Outline1, gm->skinColor);
  fixOutlines(Player2.get(), gm->Outline2, gm->skinColor2);
  buildArena(RandomMap);
}

void GameBegin::setUpJoysticks(const GameManager& gm) {
  if (gm.LeftUser) {
    setShown(JoystickDroiteToErase, false);
    return;
  }
  // Right-handed play keeps the right stick, dressed in the blue side's colours.
  setShown(JoystickToErase, false);
  tint(Joystick1Base, {0, 0, 1, 1});
  tint(JoystickMoove, {0, 1, 1, 0.3f});
}

void GameBegin::joinSurvivalTeam() {
  for (GameObject* o : world().allObjects()) {
    if (o->layer() == layers::kRedBody) o->setLayer(layers::kBlueBody);
    // The reach of the weapon's force fields is turned from the blue layers to the red ones as the
    // weapon itself becomes blue; left alone, they would keep acting on the blue layers, which
    // both players now share.
    if (o->layer() == layers::kRedWeapons) {
      for (auto* field : o->getAll<RadialForceField>()) retargetMask(*field);
      for (auto* field : o->getAll<AreaForceField>()) retargetMask(*field);
      o->setLayer(layers::kBlueWeapons);
    }
    if (o->layer() == layers::kRedSpecial) o->setLayer(layers::kBlueSpecial);
  }
}

// The freeze holds until onFixedStep lifts it, so a count that starts below 2 would leave the
// fighters fixed.
void GameBegin::freezeFighters() {
  if (Rigidbody* rb = rbjoueur1.get()) rb->setConstraints(constraint::kFreezeAll);
  if (Rigidbody* rb = rbjoueur2.get()) rb->setConstraints(constraint::kFreezeAll);
}

// The random request is tested first; survival gives kSurvivalArena only for other requests. Both
// loops redraw until the number is a permitted one, so minMap must leave at least one such number
// in the range or the loop would not end.
int GameBegin::chooseArena(int requested, bool survival, bool healthBar) {
  Random& random = world().services().random;
  if (requested == kRandomArena && healthBar) {
    int drawn;
    do {
      drawn = random.range(minMap, 30);
    } while (drawn == kRandomArena);
    return drawn;
  }
  if (requested == kRandomArena) {
    // Arena 22 is made for health bars, so a match without them skips it.
    int drawn;
    do {
      drawn = random.range(minMap, 31);
      world().services().log.write("Random Sans HP");
    } while (drawn == kRandomArena || drawn == 22);
    return drawn;
  }
  if (survival) return kSurvivalArena;
  return requested;
}

void GameBegin::prepareSurvivalArena() {
  if (LineRenderer* sky = SwordCharge.get()) {
    const float grey = 85.0f / 255.0f;
    sky->startColor = {grey, grey, grey, 1};
    sky->endColor = {1, 1, 1, 1};
    sky->object().setLocalScale({5, 420, 1});
  }
  for (const ObjectRef& zone : LimiteDeLaMap) setShown(zone, false);
  if (GameObject* t = SurvivalMap.get()) world().instantiate(*t);
}

void GameBegin::showDuelDisplays(const GameManager& gm) {
  if (gm.HealthBar) {
    setShown(BarreDroite, true);
    setShown(BarreGauche, true);
  }
  if (TextLabel* right = ScoreDroite.get()) right->object().setActive(true);
  // These are the victory counts as the scene starts; endgame raises GaucheVictory for a Blue win
  // and DroiteVictory for a Red one.
  if (TextLabel* left = ScoreGauche.get()) left->text = std::to_string(gm.GaucheVictory);
  if (TextLabel* right = ScoreDroite.get()) right->text = std::to_string(gm.DroiteVictory);
}

void GameBegin::fixOutlines(GameObject* root, bool outline, const Color& skin) {
  if (!root) return;
  // The pieces are gathered before any is changed, because destroying one during the walk could
  // alter the child lists being read. The walk uses its own stack, reaches every depth below the
  // root and leaves the root itself out.
  std::vector<GameObject*> pieces;
  std::vector<GameObject*> stack(root->children().begin(), root->children().end());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // An outline piece is told by having both an Articulation and a Sprite; an object with only
    // one of them is kept as it is.
    if (o->get<Articulation>() && o->get<Sprite>()) pieces.push_back(o);
    stack.insert(stack.end(), o->children().begin(), o->children().end());
  }
  const bool black = sameColor(skin, {0, 0, 0, 1});
  for (GameObject* piece : pieces) {
    if (!outline) {
      world().destroy(*piece);
    } else if (black) {
      // A black fighter would lose a black outline against itself.
      for (Sprite* s : piece->getAll<Sprite>()) s->color = {1, 1, 1, 1};
    }
  }
}

void GameBegin::paintSky(const ArenaLook& l) {
  LineRenderer* sky = SwordCharge.get();
  if (!sky) return;
  // Both branches store the same two colours and differ only in the order of writing.
  if (l.endColourFirst) {
    sky->endColor = l.end;
    sky->startColor = l.start;
  } else {
    sky->startColor = l.start;
    sky->endColor = l.end;
  }
}

void GameBegin::buildArena(int arena) {
  if (arena == kRandomArena) return;
  const ArenaLook l = lookTable(arena);
  if (l.templateField == 0) return;
  if (l.cloudsBeforeColours) setShown(NuageSystem, true);
  paintSky(l);
  if (l.clouds) setShown(NuageSystem, true);
  if (l.sun) setShown(Soleil, true);
  if (l.sunMoved)
    if (GameObject* sun = Soleil.get()) {
      Random& random = world().services().random;
      const float dx = random.range(-5.0f, 5.0f);
      const float dy = random.range(-5.0f, 5.0f);
      sun->translate({dx, dy}, false);
    }
  if (l.raiseThirdBoundary && LimiteDeLaMap.size() > 2)
    if (GameObject* zone = LimiteDeLaMap[2].get()) zone->translate({0, 5}, true);
  if (l.tallSky)
    if (LineRenderer* sky = SwordCharge.get()) {
      sky->object().setLocalScale({50, 548, 1});
      sky->object().setPosition(Vec3{11, 116, 27.9f});
    }
  if (l.noBoundaries)
    for (const ObjectRef& zone : LimiteDeLaMap) setShown(zone, false);
  // mapField gives null outside 1 to 31, so each templateField in lookTable has to stay in that
  // range.
  if (GameObject* t = mapField(l.templateField)->get()) world().instantiate(*t);
}

void GameBegin::onFixedStep() {
  if (count <= 0) return;
  const int before = count;
  --count;
  // The freeze is lifted on the step that takes count from 2 to 1: starting from 5, that is the
  // fourth step. One more step brings count to 0 and the counting stops.
  if (before == 2) {
    if (Rigidbody* rb = rbjoueur1.get()) rb->setConstraints(constraint::kNone);
    if (Rigidbody* rb = rbjoueur2.get()) rb->setConstraints(constraint::kNone);
  }
}

}  // namespace fm
