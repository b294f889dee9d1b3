// The sound followers: every sound player of a scene follows the one
// volume setting of the settings object, every frame; and the settings
// panel's sound switch.
#pragma once

#include "platform/audio.h"
#include "platform/core.h"
#include "settings/game_manager.h"

namespace fm {

// Keeps a sound-effect player at the settings' volume.
class Sound : public Component {
  FM_COMPONENT(Sound)
 public:
  Ref<AudioSource> source;
  ObjectRef Manager;  // the object "GameManager"

  void describe(Fields& f) override;
  void onStart() override;
  void onFrame() override;

 private:
  Ref<GameManager> gManag;
};

// Keeps the music player quieter than the effects: the settings' volume
// divided by VolumexD.
class SoundMusic : public Component {
  FM_COMPONENT(SoundMusic)
 public:
  Ref<AudioSource> source;
  ObjectRef Manager;
  float VolumexD = 2.0f;

  void describe(Fields& f) override;
  void onStart() override;
  void onFrame() override;

 private:
  Ref<GameManager> gManag;
};

// The settings panel's sound switch: option 0 turns sound off, any other
// option turns it on at the full volume.
class DropDownSound : public Component {
  FM_COMPONENT(DropDownSound)
 public:
  ObjectRef OnAble;   // shown while sound is off: the control that turns it on
  ObjectRef DisAble;  // shown while sound is on: the control that turns it off

  void SetSound(int value);
  void describe(Fields& f) override;
};

// Keeps the pictures of the sound controls on the one setting: the
// overlay's mute indicator and the settings panel's switch both show
// sound on exactly when the volume is above 0, whichever control changed
// it. Runs every frame, also while
// game time is stopped (the settings panel).
class SoundPictures : public Component {
  FM_COMPONENT(SoundPictures)
 public:
  Ref<DropDownSound> soundSwitch;  // the settings panel's switch; the
                                   // indicator is the settings' `SoundStop`

  // Sound is on for the pictures.
  static bool soundOn(const GameManager& gm) { return gm.Volume > 0.0f; }
  void apply();
  void describe(Fields& f) override;
  void onStart() override { apply(); }
  void onLateFrame() override { apply(); }
};

}  // namespace fm
