#include "skins/skin_manager.h"

#include "platform/fields.h"
#include "skins/skin_drop.h"

namespace fm {

namespace {
void setShown(const ObjectRef& ref, bool on) {
  if (GameObject* o = ref.get(); o && o->activeSelf() != on) o->setActive(on);
}
}  // namespace

void SkinManager::describe(Fields& f) {
  f.add("skinB", skinB);
  f.add("skinR", skinR);
  f.add("Gmanaj", Gmanaj);
  f.add("SkinMaskNumber", SkinMaskNumber);
  f.add("limitNumber", limitNumber);
  f.add("SkinAssetNumber", SkinAssetNumber);
  f.add("VerrouBleu", VerrouBleu);
  f.add("VerrouRouge", VerrouRouge);
}

void SkinManager::onCreate() {
  Gmanaj = Ref<GameManager>(GameManager::find(world()));
  after(kGatherDelay, [this] { gather(); });
  repeat(kFirstRefresh, kRefreshPeriod, [this] { refresh(); });
}

void SkinManager::gather() {
  World& w = world();
  skinB.clear();
  skinR.clear();
  for (SkinBleu* s : w.all<SkinBleu>(true)) skinB.emplace_back(s);
  for (SkinRouge* s : w.all<SkinRouge>(true)) skinR.emplace_back(s);
  if (GameManager* gm = Gmanaj.get()) SkinMaskNumber = gm->SkinNumber;
  limitNumber = skins::highestPowerOfTwo(SkinMaskNumber);
  SkinAssetNumber = static_cast<int>(skinB.size()) - 1;
}

void SkinManager::refresh() {
  GameManager* gm = Gmanaj.get();
  if (!gm) return;
  gm->ResetMenuScreen = true;
  // The icons belong to the customisation screen: off the screen they
  // never show, whatever they showed last.
  if (!gm->CharCustomize) {
    setShown(VerrouBleu, false);
    setShown(VerrouRouge, false);
    return;
  }
  for (std::size_t i = 0; i < skinB.size(); ++i) {
    if (SkinBleu* b = skinB[i].get(); b && pictureDrawn(b->object()))
      setShown(VerrouBleu, !b->Accessible);
    // The red pictures are read at the blue index; a shorter red list
    // simply has nothing there.
    if (i < skinR.size())
      if (SkinRouge* r = skinR[i].get(); r && pictureDrawn(r->object()))
        setShown(VerrouRouge, !r->Accessible);
  }
}

}  // namespace fm
