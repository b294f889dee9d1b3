// An anchored overlay piece stays where a fresh placing would put it
// whatever changes between frames, though a frame with nothing changed
// places nothing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core.h"
#include "platform/render.h"
#include "platform/services.h"
#include "scenes/ui_kit.h"

namespace fm {
namespace {

// Checks that the per-frame update of a ui::SafeAnchor agrees with a first placement. The fixture
// builds a camera, an overlay and one anchored piece in a world of its own; the test runs a frame,
// makes one change, runs another and compares the piece with a probe anchored from scratch. A last
// frame without a change must leave the piece where it was. The probe reads the piece's parent,
// position and anchor settings when fresh() is called, so it has to be called after the change it
// judges.
struct Anchored {
  World w;
  GameObject* overlay = nullptr;
  GameObject* piece = nullptr;
  ui::SafeAnchor* anchor = nullptr;

  Anchored() {
    w.services().input.setScreenSize({1280, 720});
    w.create("Main Camera").add<Camera>();
    overlay = &w.create("Overlay");
    overlay->add<ScreenOverlay>().referenceHalfHeight = 360.0f;
    piece = &w.create("Piece", overlay);
    piece->setLocalPosition({5, 6, 0.5f});
    anchor = &ui::anchorTo(*piece, {1, -1}, {40, 25});
  }

  // Where an anchor placed for the first time, with the same settings
  // beside the piece, puts its object.
  Vec3 fresh() {
    GameObject& probe = w.create("Probe", piece->parent());
    // The probe starts from the piece's own position, so any component that place() leaves alone
    // is equal on both sides of the comparison.
    probe.setLocalPosition(piece->localPosition());
    ui::SafeAnchor& a = ui::anchorTo(probe, anchor->anchor, anchor->offset);
    a.place();
    const Vec3 at = probe.localPosition();
    w.destroy(probe);
    return at;
  }
};

TEST(SafeAnchor, FollowsEachChangeOfWhatPlacesIt) {
  struct Case {
    const char* what;
    std::function<void(Anchored&)> change;
  };
  const std::vector<Case> cases = {
      {"screen size",
       [](Anchored& a) {
         a.w.services().input.setScreenSize({1600, 720});
       }},
      {"notched screen",
       [](Anchored& a) {
         a.w.services().input.setScreenSize({2400, 1080});
       }},
      {"offset",
       [](Anchored& a) {
         a.anchor->offset = {10, 80};
       }},
      {"anchor",
       [](Anchored& a) {
         a.anchor->anchor = {-1, 1};
       }},
      {"moved by other code",
       [](Anchored& a) {
         a.piece->setLocalPosition({-3, 2, 0.5f});
       }},
      {"overlay height",
       [](Anchored& a) { a.overlay->get<ScreenOverlay>()->referenceHalfHeight = 540.0f; }},
      {"under another overlay",
       [](Anchored& a) {
         GameObject& other = a.w.create("Other");
         other.add<ScreenOverlay>().referenceHalfHeight = 100.0f;
         // The probe is made under the piece's current parent, so from here on both are measured
         // against this overlay of half height 100.
         a.piece->setParent(&other, false);
       }},
      {"overlay taken away", [](Anchored& a) { a.w.destroy(*a.overlay->get<ScreenOverlay>()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Anchored a;
    a.w.frame(1.0f / 60.0f);
    EXPECT_EQ(a.piece->localPosition(), a.fresh());
    c.change(a);
    a.w.frame(1.0f / 60.0f);
    const Vec3 want = a.fresh();
    EXPECT_EQ(a.piece->localPosition(), want);
    a.w.frame(1.0f / 60.0f);
    EXPECT_EQ(a.piece->localPosition(), want);
  }
}

}  // namespace
}  // namespace fm
