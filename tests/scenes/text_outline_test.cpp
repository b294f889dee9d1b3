// A text's outline copies follow whatever changes on the text, frame
// after frame, even though a frame with nothing changed writes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/render.h"
#include "scenes/ui_kit.h"

namespace fm {
namespace {

// Checks that the outline labels listed in a ui::TextOutline stay equal to the text they surround.
// The fixture puts a caption and its outline in one world; the tests change the text, the outline
// or the list of copies and compare the labels afterwards. Changes reach the copies during a
// frame, so w.frame() has to run between a change and its comparison.
struct Outlined {
  World w;
  GameObject* text = nullptr;
  TextLabel* label = nullptr;
  ui::TextOutline* outline = nullptr;

  Outlined() {
    text = &w.create("Score");
    label = &ui::caption(*text, "12", 30.0f, Color(1, 1, 1, 1), 5);
    outline = &ui::outline(w, *text, 2.0f);
  }

  // Every live copy reads as the text does now.
  void expectCopiesFollow() const {
    // The outline fades along with its text because the two alphas are multiplied: an outline
    // alpha of 0.5 over a text alpha of 0.25 would give 0.125.
    const Color want = outline->color.withAlpha(outline->color.a * label->color.a);
    int live = 0;
    for (const Ref<TextLabel>& ref : outline->copies) {
      const TextLabel* c = ref.get();
      if (!c) continue;
      ++live;
      EXPECT_EQ(c->text, label->text);
      EXPECT_EQ(c->size, label->size);
      EXPECT_EQ(c->alignment, label->alignment);
      EXPECT_EQ(c->drawn(), label->drawn());
      EXPECT_EQ(c->color, want);
    }
    // Destroyed copies are skipped above, so without this count an outline that had lost all its
    // copies would pass.
    EXPECT_GT(live, 0);
  }
};

TEST(TextOutline, CopiesFollowEachChangeOfTheText) {
  struct Case {
    const char* what;
    std::function<void(Outlined&)> change;
  };
  const std::vector<Case> cases = {
      {"words", [](Outlined& o) { o.label->text = "13"; }},
      {"longer words", [](Outlined& o) { o.label->text = "a much longer line of words"; }},
      {"size", [](Outlined& o) { o.label->size = 44.0f; }},
      {"alignment", [](Outlined& o) { o.label->alignment = TextAlign::Right; }},
      {"hidden", [](Outlined& o) { o.label->setDrawn(false); }},
      {"faded", [](Outlined& o) { o.label->color.a = 0.25f; }},
      {"outline colour", [](Outlined& o) { o.outline->color = Color(0.5f, 0, 0, 0.5f); }},
      {"a copy gone",
       [](Outlined& o) {
         // This leaves a dead reference at the front of the list; the new words then show that the
         // copies after it are still written.
         o.w.destroy(o.outline->copies.front()->object());
         o.label->text = "14";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outlined o;
    o.w.frame(1.0f / 60.0f);
    o.expectCopiesFollow();
    c.change(o);
    o.w.frame(1.0f / 60.0f);
    o.expectCopiesFollow();
    // A frame with nothing new keeps them so.
    o.w.frame(1.0f / 60.0f);
    o.expectCopiesFollow();
  }
}

TEST(TextOutline, ANewSetOfCopiesIsFollowed) {
  Outlined o;
  o.w.frame(1.0f / 60.0f);
  GameObject& extra = o.w.create("Contour", o.text);
  auto& label = extra.add<TextLabel>("old", 10.0f, Color(0, 0, 0, 1));
  // The label comes with words and a size of its own, so a match after the next frame can only
  // come from the outline writing to it.
  o.outline->copies.push_back(Ref<TextLabel>(&label));
  o.w.frame(1.0f / 60.0f);
  EXPECT_EQ(label.text, "12");
  EXPECT_EQ(label.size, 30.0f);
  // The same number of copies, one swapped for another.
  GameObject& other = o.w.create("Contour", o.text);
  auto& swapped = other.add<TextLabel>("older", 11.0f, Color(0, 0, 0, 1));
  // Neither the text nor the number of copies differs from the frame before, so the outline has to
  // notice the exchanged reference itself.
  o.outline->copies.back() = Ref<TextLabel>(&swapped);
  o.w.frame(1.0f / 60.0f);
  EXPECT_EQ(swapped.text, "12");
  EXPECT_EQ(swapped.size, 30.0f);
}

TEST(TextOutline, ACopiedOutlineFollowsItsOwnText) {
  Outlined o;
  o.w.frame(1.0f / 60.0f);
  GameObject& copy = o.w.instantiate(*o.text);
  auto* label = copy.get<TextLabel>();
  auto* outline = copy.get<ui::TextOutline>();
  ASSERT_NE(label, nullptr);
  ASSERT_NE(outline, nullptr);
  label->text = "99";
  o.w.frame(1.0f / 60.0f);
  int live = 0;
  for (const Ref<TextLabel>& ref : outline->copies) {
    const TextLabel* c = ref.get();
    if (!c) continue;
    ++live;
    // The cloned outline must list the labels under the clone; references still leading to the
    // original's labels would fail here.
    EXPECT_EQ(c->object().parent(), &copy);
    EXPECT_EQ(c->text, "99");
  }
  EXPECT_EQ(live, 8);
  o.expectCopiesFollow();  // the original keeps its own words
}

}  // namespace
}  // namespace fm
