/*
 * Fades a fighter into a ghost and brings it back, and builds the fire that wraps a weapon.
 * `begin` walks the shown objects through `visit`, which sets alpha and layer and, for a ghost not
 * yet active, records what each sprite had. `end` plays that record back and empties it.
 * `reserveFor` sizes the same list beforehand, so it belongs before the first `begin`.
 */
#include "weapons/ghost.h"

#include "settings/game_manager.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace weapon_effects {

int fighterBodyLayer(bool red, const GameManager* settings) {
  // With null settings red gets its own layer, as outside survival.
  if (!red || (settings && settings->TwoPlayerSurvival)) return kBlueBodyLayer;
  return kRedBodyLayer;
}

}  // namespace weapon_effects

namespace {

// Hidden objects are counted too, although `visit` skips them, so the reserve also covers parts
// that are shown later.
std::size_t countSprites(const GameObject& o) {
  std::size_t n = 0;
  for (const auto& c : o.components())
    if (dynamic_cast<const Sprite*>(c.get())) ++n;
  for (const GameObject* ch : o.children()) n += countSprites(*ch);
  return n;
}

}  // namespace

void FighterGhost::reserveFor(const GameObject& root) { entries_.reserve(countSprites(root)); }

void FighterGhost::visit(GameObject& o, float alpha, int layer, bool save) {
  // A hidden object ends the walk here, so its whole subtree keeps its alpha and layer.
  if (!o.activeSelf()) return;
  // Read once: an object with several sprites is moved at its first.
  const int was = o.layer();
  const bool body = was == weapon_effects::kBlueBodyLayer || was == weapon_effects::kRedBodyLayer;
  for (const auto& c : o.components()) {
    auto* sprite = dynamic_cast<Sprite*>(c.get());
    if (!sprite) continue;
    // For a ghost on layer 20, a body part from layer 8 is saved as body and moved. A part already
    // on 20 is saved as not moved, so `end` gives back its alpha and leaves its layer.
    if (save) entries_.push_back({Ref<Sprite>(sprite), was, sprite->color.a, body, was != layer});
    sprite->color.a = alpha;
    o.setLayer(layer);
  }
  for (GameObject* ch : o.children()) visit(*ch, alpha, layer, save);
}

void FighterGhost::begin(GameObject& root, float alpha, int layer) {
  const bool save = !active_;
  if (save) entries_.clear();
  visit(root, alpha, layer, save);
  active_ = true;
}

void FighterGhost::end(int bodyLayer) {
  if (!active_) return;
  active_ = false;
  for (const Entry& e : entries_) {
    Sprite* sprite = e.sprite.get();
    // The sprite may have been destroyed while the ghost lasted.
    if (!sprite) continue;
    sprite->color.a = e.body ? 1.0f : e.alpha;
    if (e.moved) sprite->object().setLayer(e.body ? bodyLayer : e.layer);
  }
  // Clearing a vector keeps its capacity, so the room made by `reserveFor` serves the next ghost
  // too.
  entries_.clear();
}

namespace weapon_effects {

GameObject& buildFire(World& w, GameObject& parent, const char* name, float size) {
  GameObject& fire = weapon_mount::child(w, parent, name);
  {
    auto& p = fire.add<ParticleEmitter>();
    p.rate = 70.0f;
    p.lifetime = 0.45f;
    p.speed = 1.6f;
    p.spread = 70.0f;
    p.size = size;
    p.endSize = size * 0.15f;
    p.gravity = -3.0f;  // flames rise
    p.startColor = {1.0f, 0.75f, 0.15f, 0.95f};
    p.endColor = {0.9f, 0.1f, 0.0f, 0.0f};
    p.drawingLayer = "Foreground";
  }
  {
    // The core hangs under the fire object, so one `setActive` on the fire shows or hides both
    // emitters.
    GameObject& core = weapon_mount::child(w, fire, "Braise");
    auto& p = core.add<ParticleEmitter>();
    p.rate = 40.0f;
    p.lifetime = 0.25f;
    p.speed = 0.6f;
    p.size = size * 0.6f;
    p.endSize = size * 0.1f;
    p.startColor = {1.0f, 1.0f, 0.7f, 1.0f};
    p.endColor = {1.0f, 0.5f, 0.0f, 0.0f};
    p.drawingLayer = "Foreground";
  }
  fire.setActive(false);
  return fire;
}

}  // namespace weapon_effects

}  // namespace fm
