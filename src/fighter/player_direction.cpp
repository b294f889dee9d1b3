/*
 * Turns a joystick or timed random decisions into one steering vector per fixed step and moves the
 * steering body along it. onCreate links the scene objects and decides who steers; for a computer
 * fighter it also starts the timer behind lul, whose offsets and scales are read by the following
 * steps. Within a step the order matters: aim, offset and normalize, limit the lift, charge moves,
 * count down ColTime, then move. ColTime, refilled from outside by ground contact, gates both
 * upward steering and charging.
 */
#include "fighter/player_direction.h"

#include <cmath>

#include "fighter/bouclier_ability.h"
#include "fighter/destroy_in_time.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/services.h"
#include "settings/game_manager.h"

namespace fm {

namespace {

Joystick* joystickNamed(World& w, const char* name) {
  GameObject* o = w.findIncludingHidden(name);
  return o ? o->get<Joystick>() : nullptr;
}

}  // namespace

void PlayerDirection::describe(Fields& f) {
  f.add("SkinChoose", SkinChoose);
  f.add("direction", direction);
  f.add("speed", speed);
  f.add("rb", rb);
  f.add("leftJoystick", leftJoystick);
  f.add("rightJoystick", rightJoystick);
  f.add("PlayerOneOrTwo", PlayerOneOrTwo);
  f.add("AI", AI);
  f.add("Devx", Devx);
  f.add("Devy", Devy);
  f.add("PowerWeapon", PowerWeapon);
  f.add("Charge", Charge);
  f.add("stunBras", stunBras);
  f.add("RelativeCorpsPoint", RelativeCorpsPoint);
  f.add("Level", Level);
  f.add("DirectionHaut", DirectionHaut);
  f.add("ColTime", ColTime);
  f.add("AiMaster", AiMaster);
  f.add("AiSuivrePlayer", AiSuivrePlayer);
  f.add("AbilityControl", AbilityControl);
  f.add("timeShield", timeShield);
  f.add("Shield", Shield);
  f.add("AbilityBarre", AbilityBarre);
  f.add("lol", lol);
  f.add("ShieldIntensity", ShieldIntensity);
  f.add("source", source);
  f.add("PowerJump", PowerJump);
  f.add("PowerBlock", PowerBlock);
  f.add("gManag", gManag);
  f.add("Manager", Manager);
  f.add("Camera", Camera);
  f.add("IsHuman", IsHuman);
  f.add("PauseCherche", PauseCherche);
  f.add("ability", ability);
  f.add("R_Cherche", R_Cherche);
  f.add("R_Random", R_Random);
  f.add("R_Shield", R_Shield);
  f.add("R_Jump", R_Jump);
  f.add("R_Ability", R_Ability);
  f.add("R_Rienfaire", R_Rienfaire);
}

void PlayerDirection::onCreate() {
  bornAt_ = world().time().stepCount;
  PauseCherche = 1.0f;
  ability = 1.0f;
  if (!source)
    if (GameObject* o = world().find("SoundEffect"))
      source = Ref<AudioSource>(o->get<AudioSource>());
  ShieldIntensity = kShieldStart;
  GameManager* settings = GameManager::find(world());
  SkinChoose = Ref<GameManager>(settings);
  gManag = SkinChoose;
  Manager = ObjectRef(world().find("GameManager"));
  if (!rb) rb = Ref<Rigidbody>(object().get<Rigidbody>());
  // A rig built without joystick links finds them by name.
  if (!leftJoystick) leftJoystick = Ref<Joystick>(joystickNamed(world(), "Left Joystick"));
  if (!rightJoystick) rightJoystick = Ref<Joystick>(joystickNamed(world(), "Right Joystick"));

  // In one-player mode only the fighter flagged PlayerOneOrTwo is run by the computer; AiMaster
  // forces it in other modes. setUpBrain reads SkinChoose, so it has to come after the lookup
  // above.
  AI = settings && settings->OnePlayer && PlayerOneOrTwo;
  if (AiMaster) AI = true;
  if (AI) setUpBrain();
}

void PlayerDirection::setUpBrain() {
  GameManager* settings = SkinChoose.get();
  const int L = settings ? settings->AiLevel : 1;
  // Weights for the draw in lul. Level 1 gives seek 16, feint 24, jump 2, idle 32; level 9 gives
  // 104, 0, 18, 0. Beyond level 9 the feint and idle weights would turn negative.
  R_Cherche = 11 * L + 5;
  R_Random = 27 - 3 * L;
  Level = L;
  R_Shield = 3 * L + 3;
  R_Jump = 2 * L;
  R_Ability = L * L + 15;
  R_Rienfaire = 4 * (9 - L);
  repeat(kDecisionPeriod, kDecisionPeriod, [this] { lul(); });
}

Joystick* PlayerDirection::activeJoystick() const {
  GameManager* settings = SkinChoose.get();
  // The second fighter reads the right stick. The first reads the left one, except in one-player
  // mode without LeftUser, where it also takes the right.
  const bool rightHandedSolo = settings && settings->OnePlayer && !settings->LeftUser;
  if (PlayerOneOrTwo || rightHandedSolo) return rightJoystick.get();
  return leftJoystick.get();
}

void PlayerDirection::onFixedStep() {
  // Counters.
  countDown(PowerWeapon);
  countDown(Charge);
  // Decays before the movement test below: a stun of 10 falls to about 1.33 after six steps and
  // 0.95 after seven, so the body moves again on the seventh.
  stunBras /= kStunDecay;

  // Raw direction.
  if (!AI) {
    Joystick* stick = activeJoystick();
    if (stick) {
      stick->update();
      direction = stick->input();
    } else {
      direction = {};
    }
  } else {
    aimStep();
  }

  // Full speed whatever the deflection.
  direction = (direction + Vec2(Devx, Devy)).normalized() * ability;
  // Upward steering only shortly after touching the ground.
  if (direction.y > 0.0f) direction.y *= DirectionHaut;

  // Runs after the lift limit, so a jump cannot charge while DirectionHaut is 0, and before
  // ColTime drops for this step.
  if (IsHuman) chargeMoves();

  // The factor set here is first used on the next step, so lift starts one step after ColTime
  // turns positive and lasts one step after it reaches 0.
  if (ColTime > 0) {
    DirectionHaut = 1.0f;
    ColTime -= 1;
  } else {
    DirectionHaut = 0.0f;
  }

  if (stunBras <= 1.0f) {
    if (Rigidbody* body = rb.get()) {
      const float dt = world().time().fixedStep;
      // PauseCherche scales only the movement: at 0 the direction still changes for its readers,
      // but adds no displacement.
      body->movePosition(body->position() + direction * (speed * PauseCherche * dt));
    }
    // lul may set ability to 0, which blanks the direction. Restoring it here limits that to one
    // step, or to the rest of a stun.
    ability = 1.0f;
  }
}

void PlayerDirection::showBar(float fill) {
  Sprite* bar = AbilityBarre.get();
  if (!bar) return;
  lol = fill;
  bar->color = Color(fill, fill, fill, fill);
  bar->object().setLocalScale({3.0f * fill, 0.27f, 1.0f});
}

void PlayerDirection::hideBar() {
  Sprite* bar = AbilityBarre.get();
  if (!bar) return;
  bar->color = Color(0, 0, 0, 0);
  bar->object().setLocalScale({0, 0, 0});
}

void PlayerDirection::play(Clip c, float volume) {
  if (AudioSource* s = source.get()) s->playOneShot(c, volume);
}

// Works on the normalized direction, so at full ability the zones are angles: above about 44
// degrees up for a jump, below about 53 degrees down for a block. A ColTime of 100 allows charging
// from 100 down to 31, which is 70 steps against the 45 needed.
void PlayerDirection::chargeMoves() {
  const float y = direction.y;
  const bool jumping = y > kJumpZone;
  const bool blocking = y < kBlockZone;

  // Charging: a run of consecutive steps in the up or down zone.
  if (ColTime >= kMinGroundWindow && (jumping || blocking)) {
    // With AbilityControl at 20 the bar shows 21/41 = 0.51 for a jump and 21/61 = 0.34 for a
    // block. Passing straight from one zone to the other keeps the count.
    const float fill = static_cast<float>(AbilityControl + 1) / (jumping ? 41.0f : 61.0f);
    showBar(fill);
    countUp(AbilityControl);
  } else {
    hideBar();
    AbilityControl = 0;
  }

  // The bubble recharges while it is down.
  GameObject* shield = Shield.get();
  if (shield && !shield->activeInHierarchy()) {
    countUp(ShieldIntensity);
    // The count starts at 40 and returns to 0 after a block, so the first recharge takes 60 hidden
    // steps and later ones 100.
    if (ShieldIntensity == kShieldFull) {
      if (auto* life = shield->get<DestroyInTime>()) life->timeToDesactive = kFullShieldSteps;
      if (auto* bubble = shield->get<BouclierAbility>()) bubble->sizeMax = kFullShieldSize;
    }
  }

  // Release.
  if (AbilityControl == kChargeSteps) {
    // Starting again from 0 means a stick still held must charge the full 45 steps for another
    // move.
    AbilityControl = 0;
    hideBar();
    if (jumping) {
      if (Rigidbody* body = RelativeCorpsPoint.get()) body->addImpulse(direction * kJumpImpulse);
      play(PowerJump, 1.0f);
    }
    if (blocking && shield) {
      if (Rigidbody* body = RelativeCorpsPoint.get()) shield->setPosition(body->position());
      auto* life = shield->get<DestroyInTime>();
      auto* bubble = shield->get<BouclierAbility>();
      if (life)
        life->timeToDesactive =
            static_cast<int>(std::trunc(static_cast<float>(life->timeToDesactive) / kBlockDecay));
      // Even a fully recharged bubble is divided once: size 6 becomes 4.29, then 3.06 on a second
      // block without recharge. The fifth leaves 1.12, under a fifth of full size, and plays no
      // sound.
      if (bubble) bubble->sizeMax /= kBlockDecay;
      // Shown afresh, the bubble restarts from its base size.
      shield->setActive(false);
      shield->setActive(true);
      timeShield = kBodyHoldSteps;
      ShieldIntensity = 0;
      if (bubble && bubble->sizeMax / kFullShieldSize > 0.2f) play(PowerBlock, 1.0f);
    }
  }

  // The body stays still just after a block (but for one step).
  if (timeShield > 0) {
    // The release step already counts: 10 becomes 9 at once, and the velocity is cleared at every
    // value down to 0 except 1.
    timeShield -= 1;
    if (timeShield != 1)
      if (Rigidbody* body = RelativeCorpsPoint.get()) body->setVelocity({});
  }
}

void PlayerDirection::aimStep() {
  // A zero aim still leaves Devx and Devy, which onFixedStep adds afterwards, so the fighter can
  // drift during this pause.
  if (PowerWeapon >= 0) {
    direction = {};
    return;
  }
  if (Charge >= 0) return;  // keep last step's aim
  const char* targetName = "Corps";
  GameManager* settings = SkinChoose.get();
  if (settings && settings->TwoPlayerSurvival) {
    if (AiSuivrePlayer == 1)
      targetName = "Corps d";
    else if (AiSuivrePlayer != 0)
      return;
  }
  // The target found last time holds until a lookup could answer otherwise.
  GameObject* target = aimTarget_.get();
  // The cached name is a view, so targetName must point to text that outlives the step, as these
  // literals do. A missing target is looked up again on each aiming step.
  if (!target || aimTargetName_ != targetName || aimLookupsAt_ != world().lookupVersion()) {
    target = world().find(targetName);
    aimTarget_ = ObjectRef(target);
    aimTargetName_ = targetName;
    aimLookupsAt_ = world().lookupVersion();
  }
  // Without a target the previous step's direction stays in use.
  if (!target) return;
  direction = seekDirection(target->position().xy());
}

Vec2 PlayerDirection::seekDirection(Vec2 target) const {
  const Vec2 self = object().position().xy();
  const GameManager* settings = SkinChoose.get();
  const bool fallDecides = settings && settings->OnePlayer && !settings->Survival &&
                           !settings->TwoPlayerSurvival && !settings->HealthBar;
  const float played =
      static_cast<float>(world().time().stepCount - bornAt_) * world().time().fixedStep;
  if (!fallDecides || played < kDriveAfter) return (target - self).normalized();
  // Past the target, away from the middle: the push carries the opponent
  // toward the nearer rim and up out of a hollow, never back to the middle.
  const float outward = target.x < kArenaMiddle ? -1.0f : (target.x > kArenaMiddle ? 1.0f : 0.0f);
  // With the target at (2, 1) and this fighter at (0, 1), the aim point is (5, 3) and the result
  // about (0.93, 0.37). A target exactly at the middle gets only the lift.
  return (target + Vec2(outward * kDriveReach, kDriveLift) - self).normalized();
}

void PlayerDirection::lul() {
  Random& random = world().services().random;
  if (!IsHuman) {
    // The wandering brain: short pauses and a loose aim.
    PowerWeapon = random.range(0, 3);
    if (PowerWeapon != 2) {
      Devx = random.range(-kWanderSpread, kWanderSpread);
      Devy = random.range(-kWanderSpread, kWanderSpread);
    } else {
      Devx = 0.0f;
      Devy = 0.0f;
      direction = {};
      AiSuivrePlayer = random.range(0, 1);
    }
    return;
  }

  // These overrides make the setUpBrain formulas count only from level 4 for R_Ability and from
  // level 7 for R_Shield.
  if (Level <= 3) {
    R_Ability = 1;
    R_Shield = 1;
  } else if (Level <= 6) {
    R_Shield = 1;
  }
  const int total = R_Cherche + R_Random + R_Shield + R_Jump + R_Rienfaire;
  // One draw is compared with running sums. At level 1 the weights 16, 24, 1, 2, 32 total 75: up
  // to 16 seeks, 17 to 40 feints, 41 blocks, 42 and 43 jump, the rest idle.
  const int r = random.range(0, total - 1);
  PauseCherche = 1.0f;
  ability = 1.0f;

  bool seek = false;
  int threshold = R_Cherche;
  if (r <= threshold) {
    seek = true;
    Devx = 0.0f;
    Devy = 0.0f;
  } else if (r <= (threshold += R_Random)) {
    // Feint: stand and wave the weapon about.
    Devx = random.range(-1.0f, 1.0f);
    Devy = random.range(-1.0f, 1.0f);
    PauseCherche = 0.0f;
  } else if (r <= (threshold += R_Shield)) {
    // An offset of 30 swamps the unit-length aim: after normalizing, y is close to -1, well inside
    // the block zone.
    Devy = -kMoodPush;
    random.range(0, 1);
  } else if (r <= (threshold += R_Jump)) {
    Devy = kMoodPush;
    random.range(0, 1);
  } else if (r <= (threshold += R_Rienfaire)) {
    PauseCherche = 0.0f;
  }
  const int b = random.range(0, 99);
  if (seek && b <= R_Ability) ability = 0.0f;
}

}  // namespace fm
