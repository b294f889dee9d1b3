/*
 * Builds a banana while it is hidden, with a flat box to be touched and a drawn peel, then adds
 * the banana component and only at the end restores the shown state it had after creation.
 */
#include "weapons/ranged/banana_rig.h"

#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/ranged/banana.h"
#include "weapons/ranged/ranged_rig.h"

namespace fm {

using namespace weapon_mount;
using namespace ranged_rig;

namespace {
constexpr int kSceneryLayer = 10;
}  // namespace

GameObject& buildBanana(World& w, Vec2 at, GameObject* parent) {
  GameObject& o = w.create("Banane", parent);
  const bool wasShown = o.activeSelf();
  o.setActive(false);
  o.setLayer(kSceneryLayer);
  o.setPosition(at);
  o.add<BoxCollider>().setSize({0.55f, 0.16f});
  auto& peel = o.add<Sprite>(Shape::Polygon, Vec2{1, 1}, Color(1.0f, 0.88f, 0.15f, 1));
  // A crescent lying on its back.
  for (int i = 0; i <= 8; ++i) {
    // Here t runs from -1 to 1: i = 0 gives the left tip (-0.32, 0.16), i = 4 the dip at (0,
    // 0.06).
    const float t = -1.0f + static_cast<float>(i) / 4.0f;
    peel.points.push_back({0.32f * t, 0.06f + 0.1f * t * t});
  }
  // Runs backwards so that the lower edge continues from the right tip and the outline doesn't
  // cross itself.
  for (int i = 8; i >= 0; --i) {
    const float t = -1.0f + static_cast<float>(i) / 4.0f;
    peel.points.push_back({0.3f * t, -0.07f + 0.16f * t * t});
  }
  peel.sortingOrder = kWeaponOrder;
  paintedChild(w, o, "Queue", Shape::Rect, {0.06f, 0.07f}, {0.4f, 0.28f, 0.1f, 1}, {-0.32f, 0.16f},
               1, 30.0f);
  o.add<banana>();
  o.setActive(wasShown);
  return o;
}

}  // namespace fm
