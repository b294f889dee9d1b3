#include "scenes/ui_kit.h"

#include <utility>

#include "match/end_panels.h"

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

}  // namespace fm::ui
