/*
 * Builds the sprites, texts and tap areas of screen overlays, and keeps two kinds of piece up to
 * date as frames pass. The builders add components to an object and return references, so callers
 * can go on adjusting them. SafeAnchor and TextOutline share one pattern: a cheap comparison with
 * the inputs of the last write runs on show and every late frame, and the full write follows only
 * when something differs. Any new input to either write must therefore also join its remembered
 * record and its comparison, or changes to it go unnoticed.
 */
#include "scenes/ui_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "match/end_panels.h"
#include "platform/fields.h"
#include "platform/maths.h"
#include "platform/services.h"

namespace fm::ui {

GameObject& node(World& w, GameObject& parent, const std::string& name, Vec2 at, float z) {
  GameObject& o = w.create(name, &parent);
  o.setLayer(kUiLayer);
  o.setLocalPosition(Vec3(at, z));
  return o;
}

Sprite& plate(GameObject& o, Shape shape, Vec2 size, Color c, int order, Vec2 pivot) {
  auto& s = o.add<Sprite>(shape, size, c);
  s.pivot = pivot;
  s.drawingLayer = "UI";
  s.sortingOrder = order;
  return s;
}

Sprite& polygon(GameObject& o, std::vector<Vec2> points, Color c, int order) {
  auto& s = o.add<Sprite>(Shape::Polygon, Vec2{1, 1}, c);
  s.points = std::move(points);
  s.drawingLayer = "UI";
  s.sortingOrder = order;
  return s;
}

TextLabel& caption(GameObject& o, const std::string& text, float size, Color c, int order,
                   TextAlign align) {
  auto& t = o.add<TextLabel>(text, size, c);
  t.drawingLayer = "UI";
  t.sortingOrder = order;
  t.alignment = align;
  return t;
}

GameObject& label(World& w, GameObject& parent, const std::string& name, const std::string& text,
                  Vec2 at, float size, Color c, int order, TextAlign align) {
  GameObject& o = node(w, parent, name, at, -0.5f);
  caption(o, text, size, c, order, align);
  return o;
}

BoxCollider& tapArea(GameObject& o, Vec2 size, Vec2 offset) {
  auto& c = o.add<BoxCollider>();
  c.setSize(size);
  c.setOffset(offset);
  c.setTrigger(true);
  return c;
}

BoxCollider& blocker(GameObject& o, Vec2 size, Vec2 offset) {
  o.add<TapBlocker>();
  return tapArea(o, size, offset);
}

// On a 1600 by 720 screen the margin is 12, but 1600 exceeds twice 720, so left and right become
// 64 while top and bottom stay 12. A screen without height gets zero insets.
SafeInsets safeInsets(Vec2 screen) {
  SafeInsets in;
  if (screen.y <= 0.0f) return in;
  const float k = screen.y / kDesignHeight;
  const float margin = 12.0f * k;
  in.left = in.right = in.top = in.bottom = margin;
  // A cut-out band of about 4% of the long side on notched phones.
  if (screen.x > 2.0f * screen.y) in.left = in.right = std::max(margin, 0.04f * screen.x);
  return in;
}

float unitsPerPixel(const GameObject& o, Vec2 screen) {
  const ScreenOverlay* overlay = o.getInParent<ScreenOverlay>();
  if (!overlay || screen.y <= 0.0f) return 1.0f;
  return overlay->referenceHalfHeight / (screen.y * 0.5f);
}

void SafeAnchor::describe(Fields& f) {
  f.add("anchor", anchor);
  f.add("offset", offset);
}

// Floats are compared by their bits, so a NaN matches itself and does not force a new placing
// every frame. The lookup version is tested before the remembered overlay is used.
inline bool SafeAnchor::unchanged(Vec2 screen) const {
  const Placed& p = placed_;
  if (!object().localKeptSince(p.stamp) || p.lookups != world().lookupVersion() ||
      !sameBits(p.screen, screen) || !sameBits(p.anchor, anchor) || !sameBits(p.offset, offset))
    return false;
  // The same lookups find the same overlay above; its size may have changed.
  const ScreenOverlay* overlay = p.overlay.get();
  return !overlay || sameBits(overlay->referenceHalfHeight, p.referenceHalfHeight);
}

void SafeAnchor::place() {
  const Vec2 screen = world().services().input.screenSize();
  // Without a usable screen size the object keeps its place, and a later frame tries again.
  if (screen.x <= 0.0f || screen.y <= 0.0f) return;
  if (!unchanged(screen)) [[unlikely]]
    placeFor(screen);
}

void SafeAnchor::placeFor(Vec2 screen) {
  const SafeInsets in = safeInsets(screen);
  const float k = screen.y / kDesignHeight;
  // The corner in pixels from the screen's centre, y up.
  auto corner = [](float a, float half, float lowInset, float highInset) {
    return a < 0.0f ? -half + lowInset : a > 0.0f ? half - highInset : 0.0f;
  };
  // With anchor.x 1, offset.x 50 and a 1280 by 720 screen, x is 640 - 12 - 50 = 578; anchor.x -1
  // gives -578. Multiplying by the anchor's sign is what turns a positive offset inward on either
  // side.
  const Vec2 px{corner(anchor.x, screen.x * 0.5f, in.left, in.right) - anchor.x * offset.x * k,
                corner(anchor.y, screen.y * 0.5f, in.bottom, in.top) - anchor.y * offset.y * k};
  const GameObject* parent = object().parent();
  const float u = parent ? unitsPerPixel(*parent, screen) : 1.0f;
  Vec3 at = object().localPosition();
  // Only the edges it is anchored to; a centred axis keeps its place.
  if (anchor.x != 0.0f) at.x = px.x * u;
  if (anchor.y != 0.0f) at.y = px.y * u;
  // The position counts from the screen's centre but is written relative to the parent, so the
  // parent has to sit at the overlay's centre, unscaled.
  object().setLocalPosition(at);
  Placed& p = placed_;
  p.lookups = world().lookupVersion();
  p.screen = screen;
  p.anchor = anchor;
  p.offset = offset;
  const ScreenOverlay* overlay = parent ? parent->getInParent<ScreenOverlay>() : nullptr;
  p.overlay = Ref<ScreenOverlay>(overlay);
  p.referenceHalfHeight = overlay ? overlay->referenceHalfHeight : 0.0f;
  // Taken after the move above, so that this write does not count as a change on the next frame.
  p.stamp = GameObject::transformStamp();
}

SafeAnchor& anchorTo(GameObject& o, Vec2 anchor, Vec2 offset) {
  auto& a = o.add<SafeAnchor>();
  a.anchor = anchor;
  a.offset = offset;
  return a;
}

void TextOutline::describe(Fields& f) {
  f.add("width", width);
  f.add("color", color);
  f.add("copies", copies);
}

// Width, drawing layer and sorting order are not compared, because the copies receive them only
// when outline() builds them.
inline bool TextOutline::unchangedSince(const TextLabel& t) const {
  const Followed& f = followed_;
  if (!f.valid || f.alignment != t.alignment || f.drawn != t.drawn() || !sameBits(f.size, t.size) ||
      !sameBits(f.alpha, t.color.a) || !sameBits(f.color, color) ||
      f.copies.size() != copies.size())
    return false;
  // A handle is its id alone, so equal bytes are equal handles.
  static_assert(std::has_unique_object_representations_v<Ref<TextLabel>>);
  if (!copies.empty() &&
      std::memcmp(copies.data(), f.copies.data(), copies.size() * sizeof(Ref<TextLabel>)) != 0)
    return false;
  // Every copy holds the same words: the first one left tells them.
  for (const Ref<TextLabel>& ref : copies)
    if (const TextLabel* c = ref.get()) return c->text == t.text;
  // Reached when no copy is left alive, so there is nothing to write.
  return true;
}

void TextOutline::follow() {
  const TextLabel* t = followed_.source.of(object());
  if (t && !unchangedSince(*t)) [[unlikely]]
    writeCopies(*t);
}

void TextOutline::writeCopies(const TextLabel& t) {
  for (const Ref<TextLabel>& ref : copies) {
    TextLabel* c = ref.get();
    if (!c) continue;
    if (c->text != t.text) c->text = t.text;
    c->size = t.size;
    c->alignment = t.alignment;
    c->setDrawn(t.drawn());
    // The opacities multiply, so the outline fades with its text: 0.9 over a text at 0.5 gives
    // 0.45.
    c->color = color.withAlpha(color.a * t.color.a);
  }
  Followed& f = followed_;
  f.valid = true;
  f.size = t.size;
  f.alignment = t.alignment;
  f.drawn = t.drawn();
  f.alpha = t.color.a;
  f.color = color;
  f.copies.assign(copies.begin(), copies.end());
}

// Add the text to the object first, since its drawing layer and sorting order are read only here.
// The copies stand 45 degrees apart: at width 3 the second lies at about (2.12, 2.12).
TextOutline& outline(World& w, GameObject& o, float width) {
  auto& out = o.add<TextOutline>();
  out.width = width;
  const TextLabel* t = o.get<TextLabel>();
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 0.25f * 3.14159265f;
    GameObject& copy = w.create("Contour", &o);
    copy.setLayer(o.layer());
    // Behind the text in depth too, for overlays that sort by depth.
    copy.setLocalPosition({maths::cos(a) * width, maths::sin(a) * width, 0.01f});
    auto& label = copy.add<TextLabel>(t ? t->text : std::string(), t ? t->size : 24.0f, out.color);
    if (t) {
      label.drawingLayer = t->drawingLayer;
      label.sortingOrder = t->sortingOrder - 1;
      label.alignment = t->alignment;
    }
    out.copies.push_back(Ref<TextLabel>(&label));
  }
  // Gives the copies the text's opacity and drawn state at once, without waiting for the next late
  // frame.
  out.follow();
  return out;
}

}  // namespace fm::ui
