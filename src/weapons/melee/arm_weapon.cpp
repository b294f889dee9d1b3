/*
 * Registers the fields of the arm-held weapons and colours their cue. The frame's fields are
 * registered in several groups so that the weapon's own fall between them; a new field must be
 * placed with that order in mind.
 */
#include "weapons/melee/arm_weapon.h"

#include "fighter/player_direction.h"
#include "platform/fields.h"

namespace fm {

void ArmWeapon::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose});
  f.add("Montagne", Montagne);
  describeFrame(f, {FrameField::leftJoystick, FrameField::rightJoystick, FrameField::direction,
                    FrameField::Power, FrameField::timeFirsAtt, FrameField::Cooldown,
                    FrameField::rb, FrameField::PlayerOneOrTwo, FrameField::PowerhitReady,
                    FrameField::directionChosen, FrameField::maniment});
  f.add("Bras", Bras);
  f.add("AutreBras", AutreBras);
  describeFrame(f, {FrameField::DirPlayer, FrameField::JoystickOnZero});
  f.add("symboleUlt", symboleUlt);
  f.add("isBlue", isBlue);
  describeAudio(f);
  describeManagers(f);
  f.add("ReculLance", ReculLance);
  f.add("StopContinue", StopContinue);
  f.add("Corps", Corps);
}

void ArmWeapon::paintCue(Color c) {
  // A weapon without a cue sprite is left unpainted.
  if (Sprite* s = symboleUlt.get()) s->color = c;
}

}  // namespace fm
