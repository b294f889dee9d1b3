// Match set-up: turns the settings into a concrete match when the fight
// scene is created (joysticks, survival team, frozen fighters, arena,
// sky, health bars, victory counters, outlines), then releases both
// fighters after a short start delay.
#pragma once

#include <array>
#include <vector>

#include "platform/core.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace fm {

class GameManager;

// Arena numbers.
constexpr int kSurvivalArena = -1;
constexpr int kRandomArena = 21;
constexpr int kLastArena = 31;

// Physics layers that the set-up moves in two-player survival.
namespace layers {
constexpr int kBlueBody = 8;
constexpr int kBlueWeapons = 9;
constexpr int kScenery = 10;
constexpr int kRedBody = 11;
constexpr int kRedWeapons = 12;
constexpr int kAnchors = 16;
constexpr int kBlueSpecial = 18;
constexpr int kRedSpecial = 19;
constexpr int kNeutral = 20;
}  // namespace layers

// How an arena is dressed: its sky colours, which scenery shows, and the
// template field (Map1 … Map31) it is copied from.
struct ArenaLook {
  int templateField = 0;  // k of Mapk; 0 = no arena
  Color start;
  Color end;
  bool endColourFirst = false;
  bool clouds = false;
  bool cloudsBeforeColours = false;
  bool sun = false;
  bool sunMoved = false;
  bool raiseThirdBoundary = false;  // LimiteDeLaMap[2] 5 units up
  bool tallSky = false;             // the sky stretched over a tower
  bool noBoundaries = false;        // every LimiteDeLaMap hidden
};

// The look of a duel arena 0–31 (21 excluded); templateField 0 for any
// other number.
ArenaLook arenaLook(int arena);
// The duel arena whose template is Mapk; -1 when none.
int arenaForTemplateField(int k);

class GameBegin : public Component {
  FM_COMPONENT(GameBegin)
 public:
  Ref<Rigidbody> rbjoueur1;
  Ref<Rigidbody> rbjoueur2;
  int count = 0;
  int MapSelection = 0;
  int RandomMap = 0;
  ObjectRef Background;
  Ref<LineRenderer> SwordCharge;
  int TotalMap = 0;
  int minMap = 0;
  ObjectRef SurvivalMap;
  ObjectRef Map1, Map2, Map3, Map4, Map5, Map6, Map7, Map8, Map9, Map10, Map11, Map12, Map13, Map14,
      Map15, Map16, Map17, Map18, Map19, Map20, Map21, Map22, Map23, Map24, Map25, Map26, Map27,
      Map28, Map29, Map30, Map31;
  ObjectRef NuageSystem;
  ObjectRef Soleil;
  Ref<GameManager> SkinChoose;
  ObjectRef JoystickToErase;
  ObjectRef Joystick1Base;
  ObjectRef JoystickMoove;
  ObjectRef JoystickDroiteToErase;
  ObjectRef BarreGauche;
  ObjectRef BarreDroite;
  std::vector<ObjectRef> LimiteDeLaMap;
  ObjectRef TwoPLayer;
  ObjectRef Player1;
  ObjectRef Player2;
  Ref<TextLabel> ScoreGauche;
  Ref<TextLabel> ScoreDroite;

  // Mapk for k in 1…31; null otherwise.
  ObjectRef* mapField(int k);

  // The arena the set-up builds for a request, drawing from the game's
  // generator when the request is random.
  int chooseArena(int requested, bool survival, bool healthBar);

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;

 private:
  void setUpJoysticks(const GameManager& gm);
  void joinSurvivalTeam();
  void freezeFighters();
  void showDuelDisplays(const GameManager& gm);
  void prepareSurvivalArena();
  void fixOutlines(GameObject* root, bool outline, const Color& skin);
  void buildArena(int arena);
  void paintSky(const ArenaLook& look);
};

}  // namespace fm
