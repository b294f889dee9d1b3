// Small builders for screen-overlay pieces, shared by the scenes that lay
// out menus, panels and the match interface. Every piece draws on the
// "UI" drawing layer; objects sit on the interface layer (kUiLayer), so
// their trigger colliders push nothing and are found by the point query.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace fm::ui {

// A child of `parent` on the interface layer at `at`, depth `z`.
GameObject& node(World& w, GameObject& parent, const std::string& name, Vec2 at, float z = 0.0f);

// A filled shape drawn at `order`, moved off the origin by `pivot`.
Sprite& plate(GameObject& o, Shape shape, Vec2 size, Color c, int order, Vec2 pivot = {});

// A filled polygon through `points` (object units) drawn at `order`.
Sprite& polygon(GameObject& o, std::vector<Vec2> points, Color c, int order);

// A text drawn at `order` on `o` itself.
TextLabel& caption(GameObject& o, const std::string& text, float size, Color c, int order,
                   TextAlign align = TextAlign::Center);

// A text on a child of its own, just in front of `parent` (z -0.5).
GameObject& label(World& w, GameObject& parent, const std::string& name, const std::string& text,
                  Vec2 at, float size, Color c, int order, TextAlign align = TextAlign::Center);

// A trigger box that takes taps and stops them from reaching what lies
// beneath.
BoxCollider& tapArea(GameObject& o, Vec2 size, Vec2 offset = {});

// Marks a backing that only stops taps (a panel's shade or card), so
// layout checks tell it from the controls placed on it.
class TapBlocker : public Component {
  FM_COMPONENT(TapBlocker)
};
// A tap area that is such a backing.
BoxCollider& blocker(GameObject& o, Vec2 size, Vec2 offset = {});

// The part of a screen that controls may use, in pixels from each edge:
// a small margin all round, and on screens wider than 2:1 (phones with a
// camera cut-out in one long side, which turns to either end in
// landscape) a band at both ends.
struct SafeInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
};
SafeInsets safeInsets(Vec2 screen);

// Pixels of a 720-pixel-high screen: the unit the overlays are laid out in.
constexpr float kDesignHeight = 720.0f;

// Keeps an overlay child at a corner or edge of the safe area whatever
// the screen's shape: `anchor` picks the corner (-1 left/bottom, 0 the
// centre line, 1 right/top) and `offset` the distance of the object's
// origin inward from it, in pixels of a 720-pixel-high screen (so a
// piece sits at the same place on every overlay, whatever its scale).
class SafeAnchor : public Component {
  FM_COMPONENT(SafeAnchor)
 public:
  Vec2 anchor{-1, 1};
  Vec2 offset;

  void place();
  void describe(Fields& f) override;
  void onShow() override { place(); }
  void onLateFrame() override { place(); }

 private:
  // What the last placing read: while the screen, the anchor, the
  // overlay above and the object's own place are the same, placing again
  // would write what is there. A copy of the component starts afresh.
  struct Placed {
    Placed() = default;
    Placed(const Placed&) {}
    Placed& operator=(const Placed&) = delete;

    std::uint64_t stamp = 0;  // transform stamp taken after the last placing
    std::uint64_t lookups = 0;
    Vec2 screen, anchor, offset;
    Ref<ScreenOverlay> overlay;
    float referenceHalfHeight = 0.0f;
  };
  bool unchanged(Vec2 screen) const;
  [[gnu::noinline]] void placeFor(Vec2 screen);
  Placed placed_;
};
SafeAnchor& anchorTo(GameObject& o, Vec2 anchor, Vec2 offset);

// Overlay units per screen pixel for the overlay above `o` (1 without one).
float unitsPerPixel(const GameObject& o, Vec2 screen);

// A dark outline around a text: copies of it, one drawing order behind,
// nudged in eight directions; they follow the text's words, size and
// opacity every frame, so it reads on any sky.
class TextOutline : public Component {
  FM_COMPONENT(TextOutline)
 public:
  float width = 3.0f;  // object units
  Color color{0.05f, 0.05f, 0.08f, 0.9f};
  std::vector<Ref<TextLabel>> copies;

  void follow();
  void describe(Fields& f) override;
  void onShow() override { follow(); }
  void onLateFrame() override { follow(); }

 private:
  // What the copies were last given: while the text, its look and the
  // copies are the same, a frame has nothing to write (only this
  // outline writes its copies). A copy of the component starts afresh.
  struct Followed {
    Followed() = default;
    Followed(const Followed&) {}
    Followed& operator=(const Followed&) = delete;

    bool valid = false;
    float size = 0.0f;
    TextAlign alignment = TextAlign::Center;
    bool drawn = false;
    float alpha = 0.0f;
    Color color;
    std::vector<Ref<TextLabel>> copies;
    KeptComponent<TextLabel> source;  // the text on this object
  };
  bool unchangedSince(const TextLabel& t) const;
  [[gnu::noinline]] void writeCopies(const TextLabel& t);
  Followed followed_;
};
// Gives the text on `o` its outline.
TextOutline& outline(World& w, GameObject& o, float width = 3.0f);

}  // namespace fm::ui
