// Small builders for screen-overlay pieces, shared by the scenes that lay
// out menus, panels and the match interface. Every piece draws on the
// "UI" drawing layer; objects sit on the interface layer (kUiLayer), so
// their trigger colliders push nothing and are found by the point query.
#pragma once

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

}  // namespace fm::ui
