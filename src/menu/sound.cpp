/*
 * Links one volume setting to the players and pictures that depend on it. DropDownSound::SetSound
 * writes gm->Volume, the two followers copy it into their AudioSource in onFrame, and
 * SoundPictures::apply works out from it what to show. None of them calls another: a change
 * travels through the shared volume and is seen when the readers next run. The followers find the
 * settings by object name and keep the reference, while the switch and the pictures go through
 * GameManager::instance.
 */
#include "menu/sound.h"

#include <string>

#include "host/ad_mander.h"
#include "platform/fields.h"
#include "platform/services.h"
#include "settings/common_handler.h"

namespace fm {

namespace {

// The settings through the object "GameManager".
Ref<GameManager> findSettings(World& w, ObjectRef& manager) {
  GameObject* o = w.find("GameManager");
  // Written even when the lookup fails, so a manager set earlier does not survive a miss.
  manager = ObjectRef(o);
  return Ref<GameManager>(o ? o->get<GameManager>() : nullptr);
}

}  // namespace

void Sound::describe(Fields& f) {
  f.add("source", source);
  f.add("Manager", Manager);
}

void Sound::onStart() { gManag = findSettings(world(), Manager); }

void Sound::onFrame() {
  // Searches again while the reference is empty, so settings that appear after onStart are still
  // picked up.
  if (!gManag) gManag = findSettings(world(), Manager);
  GameManager* gm = gManag.get();
  AudioSource* player = source.get();
  if (gm && player) player->volume = gm->Volume;
}

void SoundMusic::describe(Fields& f) {
  f.add("source", source);
  f.add("Manager", Manager);
  f.add("VolumexD", VolumexD);
}

void SoundMusic::onStart() { gManag = findSettings(world(), Manager); }

void SoundMusic::onFrame() {
  if (!gManag) gManag = findSettings(world(), Manager);
  GameManager* gm = gManag.get();
  AudioSource* player = source.get();
  if (!gm || !player) return;
  // A divisor of 0 would silence nothing and poison the volume.
  player->volume = VolumexD != 0.0f ? gm->Volume / VolumexD : gm->Volume;
}

void DropDownSound::describe(Fields& f) {
  f.add("OnAble", OnAble);
  f.add("DisAble", DisAble);
}

void DropDownSound::SetSound(int value) {
  GameManager* gm = GameManager::instance.get();
  if (value != 0) {
    if (GameObject* o = OnAble.get()) o->setActive(false);
    if (GameObject* o = DisAble.get()) o->setActive(true);
    const float full = CommonHandler::Instance().VolumeMax;
    world().services().log.write(std::to_string(full));
    if (gm) gm->Volume = full;
  } else {
    if (GameObject* o = OnAble.get()) o->setActive(true);
    if (GameObject* o = DisAble.get()) o->setActive(false);
    if (gm) gm->Volume = 0.0f;
  }
  if (AdMander* bridge = AdMander::Instance.get()) bridge->BtnClick("SetSound");
}

void SoundPictures::describe(Fields& f) { f.add("soundSwitch", soundSwitch); }

void SoundPictures::apply() {
  const GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  const bool on = soundOn(*gm);
  auto show = [](GameObject* o, bool shown) {
    // apply runs every frame, so setActive is called only when the state really changes.
    if (o && o->activeSelf() != shown) o->setActive(shown);
  };
  show(gm->SoundStop.get(), !on);
  if (const DropDownSound* sw = soundSwitch.get()) {
    show(sw->DisAble.get(), on);
    show(sw->OnAble.get(), !on);
  }
}

}  // namespace fm
