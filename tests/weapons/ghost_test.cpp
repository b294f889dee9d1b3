// The shared ghost state on a small fighter-like tree: what fades, what
// moves to the neutral layer, and what each part gets back.
#include "weapons/ghost.h"

#include <gtest/gtest.h>

#include "settings/game_manager.h"

namespace fm {
namespace {

struct Tree {
  World w;
  GameObject* root;
  GameObject* head;     // a body part with two sprites (its own and a costume)
  GameObject* weapon;   // the held weapon, on the weapon layer, translucent
  GameObject* passing;  // a part already passing through (neutral layer)
  GameObject* hidden;   // a hidden part

  Tree() {
    root = &w.create("Perso 2");
    root->setLayer(11);
    head = &w.create("Tete (3)", root);
    head->setLayer(11);
    head->add<Sprite>(Shape::Circle, Vec2{1, 1}, Color(1, 0, 0, 1));
    head->add<Sprite>(Shape::Rect, Vec2{1, 1}, Color(0, 1, 0, 0.5f));
    weapon = &w.create("Arc2", root);
    weapon->setLayer(12);
    weapon->add<Sprite>(Shape::Rect, Vec2{1, 1}, Color(0, 0, 1, 0.6f));
    passing = &w.create("bras (3)", root);
    passing->setLayer(20);
    passing->add<Sprite>(Shape::Rect, Vec2{1, 1}, Color(1, 0, 0, 1));
    hidden = &w.create("Shield d", root);
    hidden->setLayer(12);
    hidden->add<Sprite>(Shape::Circle, Vec2{1, 1}, Color(1, 1, 1, 0.45f));
    hidden->setActive(false);
  }
};

TEST(FighterGhost, FadesEveryShownSpriteAndGivesEachPartBackWhatItHad) {
  Tree t;
  FighterGhost ghost;
  ghost.reserveFor(*t.root);
  ghost.begin(*t.root, 0.35f, 20);
  EXPECT_TRUE(ghost.active());
  EXPECT_EQ(t.head->layer(), 20);
  EXPECT_EQ(t.weapon->layer(), 20);
  for (Sprite* s : t.head->getAll<Sprite>()) EXPECT_FLOAT_EQ(s->color.a, 0.35f);
  EXPECT_FLOAT_EQ(t.hidden->get<Sprite>()->color.a, 0.45f) << "hidden parts are left alone";
  EXPECT_EQ(t.hidden->layer(), 12);
  // Begun again while a ghost, it keeps what it saved first.
  ghost.begin(*t.root, 0.0f, 20);
  ghost.end(11);
  EXPECT_FALSE(ghost.active());
  EXPECT_EQ(t.head->layer(), 11) << "a body part with two sprites comes back to the body layer";
  for (Sprite* s : t.head->getAll<Sprite>()) EXPECT_FLOAT_EQ(s->color.a, 1.0f);
  EXPECT_EQ(t.weapon->layer(), 12) << "the weapon returns to its own layer";
  EXPECT_FLOAT_EQ(t.weapon->get<Sprite>()->color.a, 0.6f);
  EXPECT_EQ(t.passing->layer(), 20) << "left to whatever made it pass through";
  EXPECT_EQ(t.passing->get<Sprite>()->color, Color(1, 0, 0, 1));
  // Ending twice changes nothing.
  t.head->setLayer(8);
  ghost.end(11);
  EXPECT_EQ(t.head->layer(), 8);
}

TEST(FighterGhost, BodyLayerOfEachSide) {
  GameManager gm;
  EXPECT_EQ(weapon_effects::fighterBodyLayer(false, nullptr), 8);
  EXPECT_EQ(weapon_effects::fighterBodyLayer(true, nullptr), 11);
  gm.TwoPlayerSurvival = true;
  EXPECT_EQ(weapon_effects::fighterBodyLayer(true, &gm), 8);
  EXPECT_EQ(weapon_effects::fighterBodyLayer(false, &gm), 8);
}

}  // namespace
}  // namespace fm
