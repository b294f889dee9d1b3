/*
 * Keeps the `Accessible` flag of the skin pictures in step with the stored keys and lets a match
 * start only when the flags allow it. AddSkin fills the flags from the store on creation. Its
 * buttons hand askForVideo the name of a method, and the reward comes back through
 * runRewardCallback to unlockFirst, which sets flag and key together. LockSkinPanel takes the same
 * path for both sides at once, with the numbers that checkSelectedSkins wrote into it beforehand.
 */
#include "skins/add_skin.h"

#include "platform/fields.h"
#include "platform/services.h"
#include "settings/game_manager.h"

namespace fm {

namespace {

constexpr const char* kMatchLine = "匹配成功";
// The red walk below marks every picture it passes up to this number.
constexpr int kRedWalkFreeUpTo = 4;

// Without a preference store this gives 0, the same as a key never written, and restore takes 0 as
// locked.
int storedInt(World& w, const std::string& key) {
  Prefs* prefs = w.services().prefs.get();
  return prefs ? prefs->getInt(key, 0) : 0;
}

void store(World& w, const std::string& key, int value) {
  if (Prefs* prefs = w.services().prefs.get()) prefs->setInt(key, value);
}

// The flag makes the unlock count at once, and the stored 1 lets restore repeat it in a later
// menu. Without a match neither is written, so an unknown number leaves no stray key.
template <class Picture>
bool unlockFirst(World& w, int side, int num, bool logMatch) {
  for (Picture* p : w.all<Picture>(true)) {
    if (p->num != num) continue;
    if (logMatch) w.services().log.write(kMatchLine);
    p->Accessible = true;
    store(w, keys::playerSkin(side, num), 1);
    return true;
  }
  return false;
}

// The last picture of the number decides; none means locked.
template <class Picture>
bool lastAccessible(World& w, int num) {
  bool accessible = false;
  for (Picture* p : w.all<Picture>(true))
    if (p->num == num) accessible = p->Accessible;
  return accessible;
}

// Both names travel as text, so `method` must match a string that the requester's
// hasRewardCallback accepts. Without a bridge the request is logged and dropped, and nothing is
// unlocked.
bool askForVideo(Component& requester, const char* method, const char* component) {
  AdMander* bridge = AdMander::Instance.get();
  if (!bridge) {
    requester.world().services().log.write(std::string("----没有宿主桥接，无法请求视频: ") +
                                           method + "----");
    return false;
  }
  bridge->ShowReward(method, component, requester.object());
  return true;
}

}  // namespace

// ------------------------------------------------------------------- AddSkin

Ref<AddSkin> AddSkin::Instance;

void AddSkin::describe(Fields& f) {
  f.addProperty("Instance", FieldKind::Object,
                [] { return Value(ObjectLink{Instance ? Instance->object().id() : 0}); });
  f.add("skinB", skinB);
  f.add("skinR", skinR);
  f.add("currentSkin1", currentSkin1);
  f.add("currentSkin2", currentSkin2);
}

// The newest collection takes over `Instance` without a test, where GameManager keeps its first
// object.
void AddSkin::onCreate() {
  Instance = Ref<AddSkin>(this);
  restore();
}

void AddSkin::restore() {
  World& w = world();
  // Emptied first so that a second call does not list the pictures twice.
  skinB.clear();
  for (SkinBleu* s : w.all<SkinBleu>(true)) skinB.emplace_back(s);
  // i stops one short of the picture count: with 12 pictures the keys of skins 0 to 11 are read. A
  // blue picture numbered outside that range keeps the flag it came with.
  for (int i = 0; i < static_cast<int>(skinB.size()); ++i) {
    const int stored = storedInt(w, keys::playerSkin(kBlueSide, i));
    for (auto& ref : skinB)
      if (SkinBleu* s = ref.get(); s && s->num == i) {
        s->Accessible = stored != 0;
        break;
      }
  }

  skinR.clear();
  for (SkinRouge* s : w.all<SkinRouge>(true)) skinR.emplace_back(s);
  for (int i = 0; i < static_cast<int>(skinR.size()); ++i) {
    const int stored = storedInt(w, keys::playerSkin(kRedSide, i));
    // The walk frees the low red numbers it passes before it finds i, so
    // their state depends on the order of the pictures.
    for (auto& ref : skinR) {
      SkinRouge* s = ref.get();
      if (!s) continue;
      if (s->num == i) {
        s->Accessible = stored != 0;
        break;
      }
      // Take nothing stored and the order 2, 0, 1. The walk for 1 passes 2 and 0 and frees both,
      // then the walk for 2 meets 2 at once and locks it again, so only 0 ends up free. In the
      // order 0, 1, 2 both 0 and 1 end up free.
      if (s->num <= kRedWalkFreeUpTo) s->Accessible = true;
    }
  }
}

void AddSkin::AddSkin1Button() { askForVideo(*this, "AddSkin1CallBack", "AddSkin"); }
void AddSkin::AddSkin2Button() { askForVideo(*this, "AddSkin2CallBack", "AddSkin"); }

// The number is read when the reward arrives, not when the button is pressed.
void AddSkin::AddSkin1CallBack() { unlockFirst<SkinBleu>(world(), kBlueSide, currentSkin1, true); }
void AddSkin::AddSkin2CallBack() { unlockFirst<SkinRouge>(world(), kRedSide, currentSkin2, true); }

// A name accepted here needs its branch in runRewardCallback, which ignores names it does not
// know. Calls with a parameter are refused because both methods take none.
bool AddSkin::hasRewardCallback(std::string_view method, bool withParameter) const {
  return !withParameter && (method == "AddSkin1CallBack" || method == "AddSkin2CallBack");
}

void AddSkin::runRewardCallback(std::string_view method, const std::string*) {
  if (method == "AddSkin1CallBack")
    AddSkin1CallBack();
  else if (method == "AddSkin2CallBack")
    AddSkin2CallBack();
}

// -------------------------------------------------------------- LockSkinPanel

Ref<LockSkinPanel> LockSkinPanel::Instance;

void LockSkinPanel::describe(Fields& f) {
  f.addProperty("Instance", FieldKind::Object,
                [] { return Value(ObjectLink{Instance ? Instance->object().id() : 0}); });
  f.add("currentSkin1", currentSkin1);
  f.add("currentSkin2", currentSkin2);
}

void LockSkinPanel::onCreate() { Instance = Ref<LockSkinPanel>(this); }

void LockSkinPanel::LockNewSkin() { askForVideo(*this, "LockNewSkinCallBack", "LockSkinPanel"); }

// Does not ask which side was locked: a skin already open just has its flag and key set again.
void LockSkinPanel::LockNewSkinCallBack() {
  World& w = world();
  unlockFirst<SkinBleu>(w, kBlueSide, currentSkin1, false);
  unlockFirst<SkinRouge>(w, kRedSide, currentSkin2, false);
  object().setActive(false);
}

bool LockSkinPanel::hasRewardCallback(std::string_view method, bool withParameter) const {
  return !withParameter && method == "LockNewSkinCallBack";
}

void LockSkinPanel::runRewardCallback(std::string_view method, const std::string*) {
  if (method == "LockNewSkinCallBack") LockNewSkinCallBack();
}

// -------------------------------------------------------------------- checks

bool unlockSkin(World& w, int side, int num) {
  if (side == kBlueSide) return unlockFirst<SkinBleu>(w, side, num, false);
  if (side == kRedSide) return unlockFirst<SkinRouge>(w, side, num, false);
  return false;
}

bool skinLocked(World& w, int side, int num) {
  if (side == kBlueSide) return !lastAccessible<SkinBleu>(w, num);
  if (side == kRedSide) return !lastAccessible<SkinRouge>(w, num);
  return true;
}

// Both sides start as locked, so a selected number without a picture opens the panel. With blue 3
// open and red 7 locked, the panel receives 3 and 7, is shown, and the result is false.
bool checkSelectedSkins(World& w, GameManager& gm) {
  GameObject* panelObject = gm.lockSkinPanel.get();
  LockSkinPanel* panel = panelObject ? panelObject->get<LockSkinPanel>() : nullptr;
  bool blue = false;
  for (SkinBleu* s : w.all<SkinBleu>(true))
    if (s->num == gm.AccesorieB) {
      if (panel) panel->currentSkin1 = gm.AccesorieB;
      blue = s->Accessible;
    }
  bool red = false;
  for (SkinRouge* s : w.all<SkinRouge>(true))
    if (s->num == gm.AccesorieR) {
      if (panel) panel->currentSkin2 = gm.AccesorieR;
      red = s->Accessible;
    }
  if (blue && red) return true;
  if (panelObject) panelObject->setActive(true);
  return false;
}

bool visibleSkinsAccessible(World& w) {
  for (skin* marker : w.all<skin>(false)) {
    GameObject& o = marker->object();
    // Pictures that are not drawn are skipped, so a locked skin that is merely present does not
    // hold up the match. With none drawn the answer is true.
    if (!pictureDrawn(o)) continue;
    if (auto* b = o.get<SkinBleu>(); b && !b->Accessible) return false;
    if (auto* r = o.get<SkinRouge>(); r && !r->Accessible) return false;
  }
  return true;
}

}  // namespace fm
