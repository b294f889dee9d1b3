/*
 * Describes the arenas as layout tables and turns a layout into game objects on demand. The arena
 * functions fill an ArenaLayout through small block, decor and zone builders; table() runs them
 * once, on first use, and keys the results by number for arenaLayout(). buildArenaTemplate() and
 * buildArenaObjects() differ in how they create the root, then share fill(), which adds decor,
 * blocks, boundary zones and hazards in that order and calls the layout's dress hook last.
 * Coordinates are relative to that root with y pointing up, and the main floor of most arenas has
 * its top edge at y = 0. Speeds and durations assume 50 steps a second.
 */
#include "scenes/arenas.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "arena/hazards.h"
#include "arena/scenery.h"
#include "fighter/destroy_in_time.h"
#include "match/game_begin.h"
#include "platform/maths.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/match_ui.h"
#include "weapons/explosion.h"

namespace fm {

namespace {

// The colours of one arena, chosen to sit well on its sky.
struct Palette {
  Color ground;
  Color rim;
  Color wall;
  // Palettes are filled in member order, so one that lists three colours keeps this orange and a
  // fourth colour replaces it.
  Color pad{0.95f, 0.45f, 0.15f, 1};
  Color far;   // distant scenery
  Color near;  // closer scenery
};

// The channels run from 0 to 255 but alpha is already a fraction: rgb(255, 170, 60, 0.7f) gives
// about (1, 0.67, 0.24, 0.7).
constexpr Color rgb(int r, int g, int b, float a = 1.0f) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
          static_cast<float>(b) / 255.0f, a};
}

// The tallest a rim strip gets; buildBlock() makes it thinner on low blocks.
constexpr float kRim = 0.35f;
constexpr float kPlatform = 0.8f;
// Doubles as a top edge: a pad or bumper placed with top = kPad covers y = 0 to 0.5 and so rests
// on a floor at 0.
constexpr float kPad = 0.5f;

// ----------------------------------------------------------- block builders

// Ground whose top edge is at `top`.
ArenaBlock ground(float cx, float top, float w, float h, const Palette& p,
                  const char* name = "Sol") {
  ArenaBlock b;
  b.name = name;
  // Blocks are stored by their centre while the tables think in top edges. With top = 0 and h = 4
  // the centre is at -2 and the block covers y = -4 to 0.
  b.position = {cx, top - h * 0.5f};
  b.size = {w, h};
  b.color = p.ground;
  b.rim = p.rim;
  return b;
}

// A thin floating platform whose top edge is at `top`.
ArenaBlock platform(float cx, float top, float w, const Palette& p,
                    const char* name = "Plateforme") {
  // The thickness is fixed at 0.8, so a platform with its top at 4.5 has its underside at 3.7.
  return ground(cx, top, w, kPlatform, p, name);
}

// A wall standing on `bottom`.
ArenaBlock wall(float cx, float bottom, float w, float h, const Palette& p,
                const char* name = "Mur") {
  ArenaBlock b;
  b.name = name;
  // Measured from the foot instead of the top: bottom = -3 with h = 16 gives a centre at 5 and a
  // wall from -3 to 13.
  b.position = {cx, bottom + h * 0.5f};
  b.size = {w, h};
  b.color = p.wall;
  b.tag = "mur";
  return b;
}

// A bouncy pad whose top edge is at `top`.
ArenaBlock pad(float cx, float top, float w, const Palette& p, float h = kPad) {
  ArenaBlock b;
  b.name = "Rebond";
  b.position = {cx, top - h * 0.5f};
  b.size = {w, h};
  b.color = p.pad;
  b.rim = lerp(p.pad, {1, 1, 1, 1}, 0.45f);
  b.tag = "rebond";
  // buildBlock() copies this to the collider, so the bounce comes from the physics material and
  // needs no component.
  b.bounciness = 0.4f;
  return b;
}

// A slanted slab whose top surface runs from `left` to `right`.
// A neon bumper: dark until something lands on it, then it flashes.
ArenaBlock bumper(float cx, float top, float w, const Palette& p, float h = kPad) {
  // Starts from a pad and so keeps its tag and its bounciness of 0.4. The colours are then fixed,
  // so the palette's pad colour does not show on a bumper; the kind is what gets it a blockrepul
  // component.
  ArenaBlock b = pad(cx, top, w, p, h);
  b.name = "Bumper";
  b.color = {0, 0.1f, 0, 1};
  b.rim = {0.3f, 1, 0.4f, 1};
  b.kind = BlockKind::Bumper;
  return b;
}

// The points give the walking surface, and the slab hangs below it along the normal `up`. They
// must go from left to right, or `up` would point down and the slab would lie above the line. For
// (-18, 4) to (-6, 0) with thick = 3, the length is about 12.65, the rotation about -18.4 degrees,
// and the centre moves from (-12, 2) to about (-12.47, 0.58).
ArenaBlock slope(Vec2 left, Vec2 right, float thick, const Palette& p, const char* name = "Pente") {
  Vec2 along = right - left;
  Vec2 dir = along.normalized();
  Vec2 up{-dir.y, dir.x};
  ArenaBlock b;
  b.name = name;
  b.position = (left + right) * 0.5f - up * (thick * 0.5f);
  b.size = {along.length(), thick};
  b.rotation = maths::atan2(dir.y, dir.x) * kRadToDeg;
  b.color = p.ground;
  b.rim = p.rim;
  return b;
}

// A round boulder.
ArenaBlock boulder(float cx, float cy, float diameter, const Palette& p,
                   const char* name = "Rocher") {
  ArenaBlock b;
  b.name = name;
  // Placed by its centre, unlike ground(): cy = -2 with a diameter of 7 puts the highest point at
  // 1.5. No rim is set, as buildBlock() draws none on circles.
  b.position = {cx, cy};
  b.size = {diameter, diameter};
  b.color = p.ground;
  b.shape = BlockShape::Circle;
  return b;
}

// A square turned on its corner.
ArenaBlock diamond(float cx, float cy, float side, const Palette& p, const char* name = "Cristal") {
  ArenaBlock b;
  b.name = name;
  b.position = {cx, cy};
  b.size = {side, side};
  // The corners reach side * 0.707 from the centre, so a side of 3 at cy = 7 peaks at about 9.12.
  // The rim turns with the block and ends up along one of the two upper edges.
  b.rotation = 45.0f;
  b.color = p.ground;
  b.rim = p.rim;
  return b;
}

// Takes and returns the block by value, as lift() and slippery() do, so the modifiers can be
// nested inside a layout's initialiser list.
ArenaBlock kind(ArenaBlock b, BlockKind k) {
  b.kind = k;
  return b;
}

// Rises by `rise` and comes back down, pausing at the bottom.
ArenaBlock lift(ArenaBlock b, float rise, int steps, int pause = 60) {
  // The leg is a velocity: the rise divided by the leg's duration at 0.02 s a step. A rise of 4 in
  // 120 steps takes 2.4 s, so about 1.67 units a second. steps must be above zero, both for this
  // division and because addBlockBehaviour() treats 0 as a block that stays put.
  b.shuttle = {{0, rise / (static_cast<float>(steps) * 0.02f)}, steps, pause};
  return b;
}

ArenaBlock slippery(ArenaBlock b) {
  b.friction = 0.02f;
  return b;
}

// ----------------------------------------------------------- scenery builders

ArenaDecor backdrop(float cx, float cy, float w, float h, Color c, float z = 40.0f,
                    float rot = 0.0f) {
  // z becomes the object's depth and is also what buildDecorLayers() compares with the parallax
  // depth, so changing it can move a piece into the parallax group.
  return {{cx, cy}, {w, h}, rot, c, BlockShape::Box, z};
}

ArenaDecor disc(float cx, float cy, float d, Color c, float z = 40.0f) {
  return {{cx, cy}, {d, d}, 0.0f, c, BlockShape::Circle, z};
}

// A distant hill: a big disc mostly below the horizon.
ArenaDecor hill(float cx, float top, float d, Color c, float z = 60.0f) {
  // With top = 2 and d = 18 the centre is at -7, which leaves a gentle cap above the horizon; a
  // larger d at the same top gives a flatter hill.
  return disc(cx, top - d * 0.5f, d, c, z);
}

// An outline of points around the origin, such as a mountain's profile.
ArenaDecor shape(std::vector<Vec2> points, Color c, float z = 60.0f) {
  // The object stays at the origin with a unit size, so the points are coordinates within the
  // arena itself. buildDecor() switches to a polygon as soon as the list is not empty.
  ArenaDecor d{{0, 0}, {1, 1}, 0.0f, c, BlockShape::Box, z};
  d.points = std::move(points);
  return d;
}

ArenaZone zone(const char* name, float cx, float cy, float w, float h) {
  // Zones are placed by their centre, not by a top edge: cy = -5.5 with h = 2 covers y = -6.5 to
  // -4.5.
  return {name, {cx, cy}, {w, h}};
}

// ----------------------------------------------------------- the tables

ArenaLayout plaine() {  // 0
  Palette p{rgb(92, 58, 52), rgb(150, 96, 84), rgb(70, 46, 42)};
  // The floor ends at x = -18 and 18, and the cliff zones cover 19 to 23 on either side with their
  // tops at y = -2. Standing on the edge is therefore clear of them, while a fall beside the floor
  // goes through one.
  return {0,
          "Plaine",
          {ground(0, 0, 36, 4, p)},
          {hill(-16, 2, 18, rgb(120, 80, 78)), hill(14, 4, 24, rgb(110, 72, 70)),
           backdrop(0, -6, 34, 8, rgb(70, 44, 40), 30)},
          // Whoever goes over a cliff is out at once: without these a fighter
          // chasing its pushed opponent down reaches the bottom zone first.
          {zone("Falaise gauche", -21, -9, 4, 14), zone("Falaise droite", 21, -9, 4, 14)}};
}

ArenaLayout iles() {  // 1
  Palette p{rgb(96, 72, 48), rgb(86, 170, 70), rgb(80, 60, 40)};
  Color under = rgb(70, 52, 36);
  // The two main islands leave a gap from x = -2 to 2, and the high one, 5 wide, covers it from
  // above.
  return {1,
          "Îles",
          {ground(-7, 0, 10, 2.5f, p, "Île gauche"), ground(7, 0, 10, 2.5f, p, "Île droite"),
           platform(0, 4.5f, 5, p, "Île haute"), ground(-18, 3, 6, 1.5f, p, "Îlot gauche"),
           ground(18, 3, 6, 1.5f, p, "Îlot droit")},
          {backdrop(-7, -3, 6, 3, under, 20, 0), backdrop(7, -3, 6, 3, under, 20, 0),
           backdrop(-7, -4.5f, 2.5f, 2.5f, under, 20, 45),
           backdrop(7, -4.5f, 2.5f, 2.5f, under, 20, 45), hill(-20, -6, 20, rgb(150, 160, 205)),
           hill(22, -8, 24, rgb(160, 168, 210))},
          {}};
}

ArenaLayout deuxRives() {  // 2
  Palette p{rgb(110, 80, 50), rgb(90, 180, 80), rgb(90, 66, 42)};
  // The banks stop at x = -3 and 3. The stone covers the middle 3 units of that gap, 3.5 above the
  // banks.
  return {2,
          "Deux rives",
          {ground(-11.5f, 0, 17, 6, p, "Rive gauche"), ground(11.5f, 0, 17, 6, p, "Rive droite"),
           platform(0, 3.5f, 3, p, "Pierre")},
          {hill(-10, 1, 30, rgb(120, 150, 200)), hill(16, 3, 26, rgb(130, 160, 210))},
          {}};
}

ArenaLayout escaliers() {  // 3
  Palette p{rgb(90, 90, 95), rgb(70, 150, 70), rgb(70, 70, 75)};
  std::vector<ArenaBlock> b{ground(0, 0, 12, 4, p, "Fond")};
  // Steps climbing away from the middle on both sides, all resting on y = -4.
  const float tops[] = {1.5f, 3.0f, 4.5f, 6.0f};
  for (int i = 0; i < 4; ++i) {
    // The first step is centred at 7.5 and 3 wide, so it begins at x = 6, just where the bottom
    // floor ends. Its height of 1.5 + 4 = 5.5 takes it from the top at 1.5 down to -4, level with
    // the floor's underside.
    const float cx = 7.5f + 3.0f * static_cast<float>(i);
    b.push_back(ground(-cx, tops[i], 3, tops[i] + 4, p, "Marche"));
    b.push_back(ground(cx, tops[i], 3, tops[i] + 4, p, "Marche"));
  }
  return {3,
          "Escaliers",
          b,
          {hill(-6, 4, 30, rgb(60, 110, 60)), hill(12, 2, 28, rgb(55, 100, 55))},
          {}};
}

ArenaLayout pont() {  // 4
  Palette p{rgb(120, 95, 70), rgb(95, 175, 85), rgb(100, 78, 56)};
  // The deck runs from x = -10 to 10 and meets both cliffs flush at y = 0; its width has to change
  // together with theirs. The colours are replaced afterwards because ground() takes them from the
  // palette.
  ArenaBlock bridge = ground(0, 0, 20, 0.5f, p, "Pont");
  bridge.color = rgb(140, 100, 60);
  bridge.rim = rgb(175, 135, 85);
  return {4,
          "Pont",
          {ground(-16, 0, 12, 10, p, "Falaise gauche"), ground(16, 0, 12, 10, p, "Falaise droite"),
           bridge},
          {backdrop(-9.8f, 1.2f, 0.3f, 2.4f, rgb(110, 80, 50), 2),
           backdrop(9.8f, 1.2f, 0.3f, 2.4f, rgb(110, 80, 50), 2),
           backdrop(0, 1.9f, 19.6f, 0.12f, rgb(90, 70, 50), 2),
           hill(0, -10, 40, rgb(140, 150, 200), 70)},
          {}};
}

ArenaLayout remparts() {  // 5
  Palette p{rgb(120, 120, 140), rgb(160, 160, 180), rgb(95, 95, 115)};
  Color tower = rgb(100, 100, 130);
  // The middle block has its top at 1.5 and is 1.5 high, so it stands on the walkway as an
  // obstacle to climb, not as a floating step.
  return {5,
          "Remparts",
          {ground(0, 0, 30, 3, p, "Chemin de ronde"), wall(-14, 0, 1.5f, 5, p, "Créneau gauche"),
           wall(14, 0, 1.5f, 5, p, "Créneau droit"), ground(0, 1.5f, 3, 1.5f, p, "Borne")},
          {backdrop(-9, 6, 5, 16, tower, 50), backdrop(9, 7, 5, 18, tower, 50),
           backdrop(-9, 14.5f, 6, 1.2f, tower, 50), backdrop(9, 16.5f, 6, 1.2f, tower, 50),
           backdrop(0, -6, 30, 8, rgb(90, 90, 110), 30)},
          {}};
}

ArenaLayout ressorts() {  // 6
  Palette p{rgb(100, 80, 55), rgb(90, 185, 80), rgb(80, 64, 44), rgb(240, 120, 40)};
  // All three bumpers use kPad as their top and so sit on the floor at y = 0; the two platforms
  // hang 7 above it.
  return {6,
          "Ressorts",
          {ground(0, 0, 32, 3, p), bumper(-11, kPad, 3, p), bumper(11, kPad, 3, p),
           bumper(0, kPad, 2.5f, p), platform(-6, 7, 4, p), platform(6, 7, 4, p)},
          {hill(-12, 0, 26, rgb(120, 160, 120)), hill(14, 1, 22, rgb(110, 150, 110))},
          {}};
}

ArenaLayout vallee() {  // 7
  Palette p{rgb(70, 110, 60), rgb(120, 190, 90), rgb(60, 90, 50)};
  // The slopes share their end points with their neighbours: (-6, 0) and (6, 0) are the floor's
  // edges, (-18, 4) and (18, 4) the inner edges of the crests. Moving one piece alone opens a step
  // or a gap in the walking surface.
  return {
      7,
      "Vallée",
      {ground(0, 0, 12, 3, p, "Fond"), slope({-18, 4}, {-6, 0}, 3, p), slope({6, 0}, {18, 4}, 3, p),
       ground(-21, 4, 6, 3, p, "Crête"), ground(21, 4, 6, 3, p, "Crête")},
      {hill(-14, 10, 30, rgb(90, 130, 90)), hill(14, 9, 30, rgb(85, 125, 85)),
       hill(0, 2, 40, rgb(100, 140, 100), 70)},
      {}};
}

ArenaLayout colonnes() {  // 8
  Palette p{rgb(80, 60, 130), rgb(170, 130, 220), rgb(60, 45, 100)};
  // The low column covers x = -1 to 1 between pillars whose inner faces are at -2 and 2, which
  // leaves a slot one unit wide on both sides of it.
  return {8,
          "Colonnes",
          {ground(-4, 0, 4, 12, p, "Colonne"), ground(4, 0, 4, 12, p, "Colonne"),
           ground(-10.5f, 2, 3, 14, p, "Colonne"), ground(10.5f, 2, 3, 14, p, "Colonne"),
           ground(-16.5f, -1, 3, 10, p, "Colonne"), ground(16.5f, -1, 3, 10, p, "Colonne"),
           ground(0, -3, 2, 8, p, "Colonne basse")},
          {backdrop(-7, 4, 1.5f, 30, rgb(120, 80, 170), 60),
           backdrop(7, 6, 1.5f, 30, rgb(120, 80, 170), 60),
           backdrop(-14, 2, 1.2f, 30, rgb(130, 90, 180), 70),
           backdrop(14, 3, 1.2f, 30, rgb(130, 90, 180), 70)},
          {}};
}

ArenaLayout troisEtages() {  // 9
  Palette p{rgb(100, 85, 60), rgb(95, 180, 85), rgb(80, 68, 48)};
  // A second palette lets the floating platforms look like wood while the floor keeps the arena's
  // own colours. The top one travels between y = 10 and 14.
  Palette wood{rgb(140, 100, 60), rgb(175, 135, 85), rgb(110, 80, 50)};
  return {9,
          "Trois étages",
          {ground(0, 0, 26, 2.5f, p), platform(-8, 5, 7, wood), platform(8, 5, 7, wood),
           lift(platform(0, 10, 7, wood, "Plateforme Mobile"), 4.0f, 120)},
          {hill(-10, 2, 24, rgb(130, 150, 200)), hill(12, 4, 28, rgb(140, 160, 205))},
          {}};
}

ArenaLayout puits() {  // 10
  Palette p{rgb(85, 85, 80), rgb(90, 150, 70), rgb(70, 70, 66)};
  // Exactly as wide as the gap between the banks, from x = -2 to 2, and above their undersides at
  // -8, so the shaft is a closed pocket 6 deep and not a way out.
  ArenaBlock bottom = ground(0, -6, 4, 1, p, "Fond du puits");
  bottom.rim = rgb(60, 60, 58);
  return {10,
          "Le Puits",
          {ground(-10, 0, 16, 8, p, "Bord gauche"), ground(10, 0, 16, 8, p, "Bord droit"), bottom},
          {backdrop(0, -4, 4, 4, rgb(40, 40, 38), 3), hill(-12, 5, 24, rgb(70, 110, 70)),
           hill(12, 3, 22, rgb(65, 100, 65))},
          {}};
}

ArenaLayout volcan() {  // 11
  Palette p{rgb(50, 25, 35), rgb(120, 50, 60), rgb(40, 20, 28)};
  Color lava = rgb(255, 110, 30);
  // The lava zone is as wide as the gap between the flanks, x = -3 to 3, and lies 4.5 to 6.5 below
  // their tops. The crater polygon repeats the mountain's two rim points, (-2.5, 10) and (2.5,
  // 10), so that the two outlines join, and has its own depth of 59 against 60.
  ArenaLayout l{
      11,
      "Volcan",
      {ground(-11, 0, 16, 6, p, "Flanc gauche"), ground(11, 0, 16, 6, p, "Flanc droit")},
      {backdrop(0, -5, 6, 2.2f, lava, 2), disc(0, -3.6f, 2, rgb(255, 170, 60, 0.7f), 3),
       shape({{-26, -8}, {-6, 12}, {-2.5f, 10}, {2.5f, 10}, {6, 12}, {26, -8}}, rgb(80, 32, 50)),
       shape({{-2.5f, 10}, {0, 9}, {2.5f, 10}, {1.5f, 11}, {-1.5f, 11}}, rgb(255, 120, 40, 0.8f),
             59)},
      {zone("Lave", 0, -5.5f, 6, 2)}};
  // Grenades on both flanks, mirrored.
  l.hazards.grenades = {{{-9, 0}}, {{9, 0}}, {{-15, 0}}, {{15, 0}}};
  return l;
}

ArenaLayout terrasses() {  // 12
  Palette p{rgb(110, 70, 90), rgb(180, 120, 150), rgb(90, 56, 72)};
  // Not mirrored: the left terrace is 3 above the middle one and the right terrace 3 below it. One
  // platform spans x = 6 to 10, over the gap that leads to the low side.
  return {12,
          "Terrasses",
          {ground(0, 0, 14, 3, p, "Terrasse"), ground(-12, 3, 8, 8, p, "Terrasse haute"),
           ground(12, -3, 8, 3, p, "Terrasse basse"), platform(-3, 6, 4, p), platform(8, 3, 4, p)},
          {hill(-8, 6, 26, rgb(90, 120, 80)), hill(14, 2, 22, rgb(100, 110, 90))},
          {}};
}

ArenaLayout rochers() {  // 13
  Palette p{rgb(90, 70, 60), rgb(140, 120, 90), rgb(70, 55, 48)};
  // The boulders have round colliders, so their flanks get steeper away from the top. The inner
  // pair peaks at y = 1.5 and the outer pair at -1, against a slab at 0.
  return {13,
          "Rochers",
          {ground(0, 0, 14, 3, p, "Dalle"), boulder(-11, -2, 7, p), boulder(11, -2, 7, p),
           boulder(-18, -4, 6, p), boulder(18, -4, 6, p), boulder(0, 5.5f, 2, p, "Galet")},
          {hill(-8, 4, 26, rgb(70, 130, 70)), hill(12, 3, 24, rgb(60, 120, 60))},
          {}};
}

ArenaLayout usine() {  // 14
  Palette p{rgb(70, 75, 85), rgb(150, 155, 165), rgb(55, 60, 70)};
  Palette crate{rgb(140, 100, 50), rgb(170, 130, 70), rgb(120, 84, 40)};
  // The floor is broken by two gaps, x = 11 to 13 and its mirror image. The outer walls start at
  // -2 and rise to 5, and the crates stand on the floor since their top equals their height. The
  // girder rises 3.5 in 140 steps, or 1.25 units a second.
  ArenaLayout l{
      14,
      "Usine",
      {ground(0, 0, 22, 2, p, "Plancher"), ground(-16, 0, 6, 2, p, "Plancher"),
       ground(16, 0, 6, 2, p, "Plancher"), wall(-19.5f, -2, 1, 7, p, "Cloison"),
       wall(19.5f, -2, 1, 7, p, "Cloison"), lift(platform(0, 7, 10, p, "Poutrelle"), 3.5f, 140),
       kind(ground(-8, 1.5f, 1.5f, 1.5f, crate, "Caisse"), BlockKind::Breakable),
       kind(ground(8, 1.5f, 1.5f, 1.5f, crate, "Caisse"), BlockKind::Breakable)},
      {backdrop(-12, 8, 4, 20, rgb(120, 122, 128), 50),
       backdrop(12, 9, 3, 22, rgb(120, 122, 128), 50),
       backdrop(0, 12, 40, 0.6f, rgb(110, 112, 118), 45),
       backdrop(0, 6.6f, 0.3f, 11, rgb(90, 92, 98), 4)},
      {}};
  // Each side's coil guards its back wall: it grips the other fighter.
  l.hazards.grips = {{{-16, 0}, false}, {{16, 0}, true}};
  return l;
}

ArenaLayout pontCeleste() {  // 15
  Palette p{rgb(60, 60, 90), rgb(200, 210, 240), rgb(50, 50, 75)};
  ArenaLayout l{
      15,
      "Pont céleste",
      {ground(0, 0, 40, 0.8f, p, "Pont"), platform(-10, 5, 4, p), platform(10, 5, 4, p)},
      {backdrop(-12, -6, 0.6f, 12, rgb(80, 80, 120), 10),
       backdrop(12, -6, 0.6f, 12, rgb(80, 80, 120), 10),
       backdrop(0, -6, 0.6f, 12, rgb(80, 80, 120), 10), hill(0, -12, 60, rgb(170, 190, 230), 70)},
      {}};
  // The bridge is a station: one train sweeps the deck, one runs below.
  l.hazards.station = true;
  // A track is the height of the train's underside. At 0 the train rolls on the deck, whose top is
  // also 0, and with its height of 3 it fills y = 0 to 3; the lower one passes between -9 and -6.
  l.hazards.stationLayout.upperTrack = 0.0f;
  l.hazards.stationLayout.lowerTrack = -9.0f;
  return l;
}

ArenaLayout lac() {  // 16: the bottom zone is raised to the water line
  Palette p{rgb(80, 95, 60), rgb(120, 180, 90), rgb(66, 78, 50)};
  Color stilt = rgb(90, 70, 50);
  ArenaLayout l{16,
                "Lac",
                {ground(-5, 0, 8, 3, p, "Île gauche"), ground(5, 0, 8, 3, p, "Île droite"),
                 ground(-15, -3, 6, 2, p, "Rocher gauche"), ground(15, -3, 6, 2, p, "Rocher droit"),
                 platform(0, 4, 3, p)},
                {backdrop(-5, -7, 0.6f, 8, stilt, 5), backdrop(5, -7, 0.6f, 8, stilt, 5),
                 backdrop(0, -13, 70, 4, rgb(40, 110, 170, 0.9f), 0.5f),
                 backdrop(0, -11.1f, 70, 0.25f, rgb(170, 220, 250, 0.9f), 0.4f),
                 hill(-12, 2, 30, rgb(80, 130, 90)), hill(14, 0, 26, rgb(70, 120, 80))},
                {}};
  // The wave is centred at y = -11, which is the top edge of the water sheet behind it (centre
  // -13, height 4), so the moving crest hides the sheet's straight edge. Move the two together.
  l.hazards.waves = {{{0, -11.0f}, {70, 0.9f}, rgb(120, 190, 240, 0.8f)}};
  return l;
}

ArenaLayout ruines() {  // 17
  Palette p{rgb(130, 100, 95), rgb(170, 140, 130), rgb(110, 84, 80)};
  // The floors stop at x = -2 and 3, and the fallen column runs from -3 to 4, so both of its ends
  // are tucked into them and the gap has a sloping bottom. The breakable columns stand on y = 0
  // because their height equals their top.
  return {
      17,
      "Ruines",
      {ground(-8, 0, 12, 3, p, "Dallage"), ground(8, 0, 10, 3, p, "Dallage"),
       slope({-3, -1}, {4, -2.5f}, 1.2f, p, "Colonne tombée"),
       kind(ground(-12, 4, 1.5f, 4, p, "Colonne"), BlockKind::Breakable),
       kind(ground(11, 2.5f, 1.5f, 2.5f, p, "Colonne brisée"), BlockKind::Breakable),
       ground(-18, -2, 4, 2, p, "Saillie")},
      {backdrop(-6, 5, 1.5f, 14, rgb(120, 90, 90), 50),
       backdrop(4, 4, 1.5f, 12, rgb(120, 90, 90), 50),
       backdrop(-1, 11.5f, 12, 1.2f, rgb(120, 90, 90), 50), hill(14, 0, 24, rgb(110, 80, 80), 60)},
      {}};
}

ArenaLayout cristaux() {  // 18
  Palette p{rgb(120, 90, 200), rgb(200, 170, 240), rgb(90, 66, 160)};
  return {18,
          "Cristaux",
          {ground(0, 0, 20, 3, p, "Socle"), diamond(-14, 1, 3, p), diamond(14, 1, 3, p),
           diamond(0, 7, 3, p), diamond(-7, 10, 2, p), diamond(7, 10, 2, p)},
          {backdrop(-10, 4, 3, 3, rgb(150, 120, 210, 0.6f), 50, 30),
           backdrop(11, 6, 4, 4, rgb(150, 120, 210, 0.6f), 50, 60),
           backdrop(0, -6, 20, 6, rgb(80, 60, 140), 20)},
          {}};
}

ArenaLayout canyon() {  // 19
  Palette p{rgb(150, 80, 50), rgb(200, 120, 80), rgb(120, 64, 40)};
  // Fills the gap between the mesas, x = -3 to 3, but 2.5 below their tops, which makes it a
  // trench to climb out of instead of a level crossing.
  ArenaBlock bridge = ground(0, -2.5f, 6, 0.4f, p, "Passerelle");
  bridge.color = rgb(110, 80, 55);
  bridge.rim = rgb(140, 105, 70);
  return {19,
          "Canyon",
          {ground(-12.5f, 0, 19, 14, p, "Mesa gauche"), ground(12.5f, 0, 19, 14, p, "Mesa droite"),
           bridge},
          {backdrop(0, -12, 6, 2, rgb(60, 120, 170), 3), hill(-14, 6, 20, rgb(170, 100, 80)),
           hill(16, 8, 24, rgb(160, 95, 75))},
          {zone("Rivière", 0, -11.5f, 6, 2)}};
}

ArenaLayout caverne() {  // 20
  Palette p{rgb(80, 70, 70), rgb(130, 110, 110), rgb(66, 58, 58)};
  // The ceiling's underside is at 8 - 1.5 = 6.5, and the stalactites, placed from their lower end
  // at 3.5 with a height of 3, reach exactly up to it. That leaves 3.5 units to pass beneath them.
  return {20,
          "Caverne",
          {ground(0, 0, 28, 3, p, "Sol"), ground(0, 8, 22, 1.5f, p, "Plafond"),
           wall(-10.5f, 3.5f, 1, 3, p, "Stalactite"), wall(10.5f, 3.5f, 1, 3, p, "Stalactite")},
          {backdrop(0, 4, 26, 9, rgb(50, 44, 44), 30), hill(0, 14, 30, rgb(120, 110, 110), 70)},
          {}};
}

ArenaLayout fosse() {  // 22: made for health bars
  Palette p{rgb(60, 90, 70), rgb(100, 170, 110), rgb(50, 70, 60)};
  ArenaLayout l{22,
                "Fosse",
                {ground(0, 0, 26, 3, p, "Fond"), wall(-14, -3, 2, 16, p, "Paroi"),
                 wall(14, -3, 2, 16, p, "Paroi"), platform(-8, 5, 5, p), platform(8, 5, 5, p),
                 platform(0, 9.5f, 4, p)},
                {backdrop(0, 5, 26, 16, rgb(40, 60, 50), 30), hill(-16, 16, 20, rgb(70, 130, 90)),
                 hill(16, 15, 20, rgb(70, 130, 90))},
                {}};
  // Electric strips against both walls: a fighter driven into one falls
  // through the floor into the pit below.
  l.hazards.electric = {{{-11.8f, 0.2f}, {2.2f, 0.4f}}, {{11.8f, 0.2f}, {2.2f, 0.4f}}};
  // Covers the whole width between the walls' outer faces, from y = -11 to -7. The floor's
  // underside is at -3, so nobody standing on it touches the zone.
  l.zones.push_back(zone("Fosse", 0, -9, 30, 4));
  return l;
}

ArenaLayout archipel() {  // 23
  Palette p{rgb(60, 70, 110), rgb(90, 200, 180), rgb(50, 58, 90)};
  ArenaLayout l{23,
                "Archipel",
                {ground(-4, 0, 4, 1, p, "Îlot"), ground(4, 0, 4, 1, p, "Îlot"),
                 ground(-11, 2, 4, 1, p, "Îlot"), ground(11, 2, 4, 1, p, "Îlot"),
                 ground(0, 4, 3, 1, p, "Îlot"), ground(-17, -2, 4, 1, p, "Îlot"),
                 ground(17, -2, 4, 1, p, "Îlot"), ground(0, -4, 5, 1, p, "Îlot")},
                {hill(-14, -4, 24, rgb(40, 120, 130)), hill(14, -6, 28, rgb(40, 130, 130))},
                {}};
  // Two units below the underside of the lowest islet, which is at -5.
  l.hazards.waves = {{{0, -7.0f}, {70, 1.0f}, rgb(60, 170, 200, 0.75f)}};
  return l;
}

ArenaLayout trampolines() {  // 24
  Palette p{rgb(90, 80, 140), rgb(150, 140, 200), rgb(70, 62, 110), rgb(255, 90, 150)};
  // The outer bumpers are 1 high instead of 0.5 and lie 2 below the floor, with a gap of 2 units
  // between them and its edges at x = -8 and 8. They throw back someone who has just left the
  // floor.
  return {24,
          "Trampolines",
          {ground(0, 0, 16, 2, p), bumper(-13, -2, 6, p, 1), bumper(13, -2, 6, p, 1),
           bumper(0, kPad, 2.5f, p), platform(-6, 7, 4, p), platform(6, 7, 4, p),
           platform(-16, 9, 4, p), platform(16, 9, 4, p)},
          {hill(0, -4, 40, rgb(120, 110, 170), 60)},
          {}};
}

ArenaLayout zigzag() {  // 25
  Palette p{rgb(60, 30, 90), rgb(0, 220, 230), rgb(45, 22, 70)};
  // The lower slopes start at the floor's edges, x = -6 and 6, and end at the outer grounds' inner
  // edges, x = -13 and 13, at y = 4. The thinner upper pair is not attached to anything.
  return {25,
          "Zigzag",
          {ground(0, 0, 12, 2, p), slope({-13, 4}, {-6, 0}, 2, p), slope({6, 0}, {13, 4}, 2, p),
           ground(-16, 4, 6, 2, p), ground(16, 4, 6, 2, p), slope({-12, 8}, {-5, 10}, 0.8f, p),
           slope({5, 10}, {12, 8}, 0.8f, p), platform(0, 13, 4, p)},
          {backdrop(-10, 2, 0.2f, 30, rgb(0, 200, 220, 0.5f), 50, 30),
           backdrop(10, 2, 0.2f, 30, rgb(0, 200, 220, 0.5f), 50, -30),
           backdrop(0, -5, 30, 0.2f, rgb(200, 60, 230, 0.6f), 50)},
          {}};
}

ArenaLayout prairie() {  // 26
  Palette p{rgb(80, 140, 60), rgb(130, 200, 90), rgb(66, 116, 50)};
  Color trunk = rgb(100, 70, 40), leaves = rgb(50, 120, 50);
  // The middle mound is a circle of radius 2 centred 1.5 below the surface, so a bump half a unit
  // high and about 2.65 wide shows above the meadow. The side hills peak at y = 1 and overlap the
  // floor's ends.
  return {26,
          "Prairie",
          {ground(0, 0, 22, 4, p, "Pré"), boulder(-14, -5, 12, p, "Colline"),
           boulder(14, -5, 12, p, "Colline"), boulder(0, -1.5f, 4, p, "Butte")},
          {backdrop(-8, 2, 0.6f, 4, trunk, 5), disc(-8, 4.5f, 3.5f, leaves, 5),
           backdrop(9, 2, 0.6f, 4, trunk, 5), disc(9, 4.5f, 3, leaves, 5),
           hill(-6, 2, 40, rgb(100, 160, 90), 70), hill(18, 1, 30, rgb(90, 150, 80), 70)},
          {}};
}

ArenaLayout nuages() {  // 27
  Palette p{rgb(235, 240, 250), rgb(255, 255, 255), rgb(210, 215, 230)};
  Color puff = rgb(245, 248, 255);
  // The discs are decor without colliders, so the flat platform inside each cloud is what carries
  // a fighter. The middle cloud climbs 3 units in 150 steps, one unit a second, and has a longer
  // pause of 80.
  return {27,
          "Nuages",
          {ground(-5, 0, 8, 1.2f, p, "Nuage"), ground(5, 0, 8, 1.2f, p, "Nuage"),
           kind(platform(-15, 4, 5, p, "Nuage"), BlockKind::Shrinking),
           kind(platform(15, 4, 5, p, "Nuage"), BlockKind::Shrinking),
           lift(platform(0, 7, 5, p, "Nuage"), 3.0f, 150, 80)},
          {disc(-7, -0.6f, 3, puff, 2), disc(-3, -0.8f, 2.5f, puff, 2),
           disc(3, -0.8f, 2.5f, puff, 2), disc(7, -0.6f, 3, puff, 2), disc(-15, 3.4f, 2, puff, 2),
           disc(15, 3.4f, 2, puff, 2), disc(0, 6.4f, 2, puff, 2)},
          {}};
}

ArenaLayout tour() {  // 28: a closed tower, nobody falls out
  Palette p{rgb(90, 100, 130), rgb(170, 180, 210), rgb(70, 80, 105), rgb(255, 170, 60)};
  // The pieces close on one another: the floor fills x = -12 to 34 between the walls' inner faces,
  // the walls rise from -4 to 88, and the roof's underside is at 88. A change to one size needs
  // the others adjusted, or the tower opens.
  std::vector<ArenaBlock> b{ground(11, 0, 46, 4, p, "Rez"),
                            wall(-13, -4, 2, 92, p, "Muraille"),
                            wall(35, -4, 2, 92, p, "Muraille"),
                            ground(11, 90, 50, 2, p, "Toit"),
                            pad(-10.5f, kPad, 3, p),
                            pad(32.5f, kPad, 3, p)};
  // Ledges climb the tower in a zigzag: both sides, then the middle.
  for (int floor = 0; floor < 13; ++floor) {
    // The 13 levels have their tops at 7, 13 and so on up to 79, which leaves 9 units under the
    // roof. Even levels have two ledges touching the walls; odd ones have a single ledge in the
    // middle with a pad resting on it.
    const float top = 7.0f + 6.0f * static_cast<float>(floor);
    if (floor % 2 == 0) {
      b.push_back(ground(-7, top, 10, 1, p, "Corniche"));
      b.push_back(ground(29, top, 10, 1, p, "Corniche"));
    } else {
      b.push_back(ground(11, top, 10, 1, p, "Corniche"));
      b.push_back(pad(11, top + kPad, 2.5f, p));
    }
  }
  ArenaLayout l{28, "Tour", b, {backdrop(11, 43, 46, 94, rgb(60, 70, 95), 30)}, {}};
  // The tower's only way out: electric strips in the floor, as far from
  // each start spot, over a pit inside the walls.
  l.hazards.electric = {{{-7.5f, 0.2f}, {2.4f, 0.4f}}, {{7.5f, 0.2f}, {2.4f, 0.4f}}};
  // As wide as the floor and 4 units below its underside, with the walls ending at -4 above it.
  // The strips have to let a fighter through the floor for the zone to be reached.
  l.zones.push_back(zone("Oubliette", 11, -10, 46, 4));
  return l;
}

ArenaLayout cage() {  // 29: a closed cave, nobody falls out
  Palette p{rgb(70, 45, 60), rgb(130, 90, 110), rgb(55, 35, 50)};
  // Sealed like a box: the floor spans x = -18 to 18 between the walls' inner faces, and the
  // vault's underside at y = 21 meets the walls' upper ends.
  ArenaLayout l{29,
                "Cage",
                {ground(0, 0, 36, 3, p, "Sol"), wall(-19, -3, 2, 24, p, "Paroi"),
                 wall(19, -3, 2, 24, p, "Paroi"), ground(0, 22.5f, 40, 1.5f, p, "Voûte"),
                 platform(-9, 6, 6, p), platform(9, 6, 6, p), platform(0, 11, 6, p),
                 platform(-13, 16, 5, p), platform(13, 16, 5, p)},
                {backdrop(0, 9.5f, 36, 19, rgb(45, 28, 40), 30)},
                {}};
  // The cage's only way out: electric strips at both ends of the floor.
  l.hazards.electric = {{{-11.0f, 0.2f}, {3.0f, 0.4f}}, {{11.0f, 0.2f}, {3.0f, 0.4f}}};
  // Covers y = -12 to -8 below a floor whose underside is at -3, so the zone stays out of reach
  // from inside the cage.
  l.zones.push_back(zone("Oubliette", 0, -10, 36, 4));
  return l;
}

ArenaLayout temple() {  // 30
  Palette p{rgb(170, 130, 90), rgb(210, 175, 120), rgb(140, 106, 72)};
  Color stone = rgb(150, 110, 90);
  // The steps touch one another: the court ends at x = 10, the first step runs to 14 and the
  // second to 17, each 1.5 lower than the last. The altar's top equals its height, so it stands on
  // the court.
  return {30,
          "Temple",
          {ground(0, 0, 20, 3, p, "Parvis"), ground(0, 1.2f, 3, 1.2f, p, "Autel"),
           ground(-12, -1.5f, 4, 3, p, "Marche"), ground(12, -1.5f, 4, 3, p, "Marche"),
           ground(-15.5f, -3, 3, 3, p, "Marche"), ground(15.5f, -3, 3, 3, p, "Marche")},
          {backdrop(-7, 4, 1.4f, 8, stone, 20), backdrop(7, 4, 1.4f, 8, stone, 20),
           backdrop(0, 8.4f, 16, 1, stone, 20),
           shape({{-20, -3}, {-2, 15}, {2, 15}, {20, -3}}, rgb(120, 80, 70), 70)},
          {}};
}

ArenaLayout glace() {  // 31
  Palette p{rgb(170, 210, 240), rgb(230, 245, 255), rgb(140, 180, 210)};
  Color icicle = rgb(200, 230, 250, 0.9f);
  // slippery() changes the friction and kind() the behaviour, so the outer floes have both while
  // the main ice sheet is slippery but stays.
  return {31,
          "Glace",
          {slippery(ground(0, 0, 30, 2, p, "Banquise")),
           kind(slippery(platform(-19, -2, 5, p, "Floe")), BlockKind::Shrinking),
           kind(slippery(platform(19, -2, 5, p, "Floe")), BlockKind::Shrinking)},
          {backdrop(-8, -2.5f, 1, 1, icicle, 2, 45), backdrop(-2, -2.6f, 1.2f, 1.2f, icicle, 2, 45),
           backdrop(6, -2.5f, 1, 1, icicle, 2, 45), hill(-12, 0, 26, rgb(220, 230, 245), 60),
           hill(14, -2, 30, rgb(210, 222, 240), 60)},
          {}};
}

ArenaLayout survie() {  // -1: the starting floor; the track joins at x = 17.66
  Palette p{rgb(90, 90, 90), rgb(150, 150, 150), rgb(70, 70, 70)};
  // The floor runs from x = -40 to 18, a little past the point where the track joins, so that no
  // crack opens at the seam. The wall's inner face at -40 closes the other end.
  return {kSurvivalArena,
          "Survie",
          {ground(-11, 0, 58, 4, p, "Départ"), wall(-41, -4, 2, 30, p, "Butée")},
          {hill(-20, 2, 30, rgb(200, 200, 200), 70)},
          {}};
}

// Built on the first call and not modified afterwards. Map entries do not move, so the pointers
// that arenaLayout() gives out stay valid while the program runs.
const std::map<int, ArenaLayout>& table() {
  static const std::map<int, ArenaLayout> t = [] {
    std::map<int, ArenaLayout> m;
    for (ArenaLayout (*make)() :
         {survie,      plaine,   iles,        deuxRives, escaliers, pont,      remparts, ressorts,
          vallee,      colonnes, troisEtages, puits,     volcan,    terrasses, rochers,  usine,
          pontCeleste, lac,      ruines,      cristaux,  canyon,    caverne,   fosse,    archipel,
          trampolines, zigzag,   prairie,     nuages,    tour,      cage,      temple,   glace}) {
      ArenaLayout l = make();
      // The key comes from the layout itself, so the order of the list above does not matter.
      // emplace() keeps the first entry of a number, which means a second arena with the same
      // number would silently be left out.
      m.emplace(l.number, std::move(l));
    }
    return m;
  }();
  return t;
}

// ----------------------------------------------------------- objects

constexpr float kBlockDepth = 1.0f;

void addBlockBehaviour(GameObject& o, const ArenaBlock& b) {
  switch (b.kind) {
    case BlockKind::Plain:
      break;
    case BlockKind::Shrinking:
      o.add<chutebloc>();
      break;
    case BlockKind::Breakable: {
      auto& des = o.add<BlockDes>();
      // Looks up a sprite on the object, so the sprites must have been added before this function
      // runs.
      des.AppBlock = Ref<Sprite>(o.get<Sprite>());
      des.Block = true;
      des.CoupArme1 = des.CoupArme2 = des.CoupArme3 = Clip::Clash;
      break;
    }
    case BlockKind::Bumper:
      o.add<blockrepul>();
      break;
  }
  // Independent of the kind, so a shrinking or bouncing block could be made to travel as well.
  // Zero steps means that the block stays put and gets no body.
  if (b.shuttle.legSteps > 0) {
    // Carried by a kinematic body, so that fighters ride it.
    o.add<Rigidbody>().setBodyType(BodyType::Kinematic);
    auto& m = o.add<MovibleObject>();
    m.Moove1 = b.shuttle.leg;
    // The return leg has the opposite velocity and the same number of steps, so the block comes
    // back to where it started.
    m.Moove2 = b.shuttle.leg * -1.0f;
    m.time1Max = m.time2Max = b.shuttle.legSteps;
    m.timePauseMax = b.shuttle.pauseSteps;
  }
}

void buildBlock(World& w, GameObject& parent, const ArenaBlock& b) {
  GameObject& o = w.create(b.name, &parent);
  o.setLayer(layers::kScenery);
  o.setTag(b.tag);
  o.setLocalPosition({b.position, kBlockDepth});
  o.setLocalRotation(b.rotation);
  const bool circle = b.shape == BlockShape::Circle;
  // A breakable block darkens from white: its colour is drawn by a tint.
  const bool breakable = b.kind == BlockKind::Breakable;
  // On a breakable block this white sprite is the one to be tinted. The face over it covers 86% of
  // the size at 55% opacity, so darkening the white below shows through as well as around the
  // edge.
  o.add<Sprite>(circle ? Shape::Circle : Shape::Rect, b.size,
                breakable ? Color(1, 1, 1, 1) : b.color);
  if (breakable) {
    Sprite& face = o.add<Sprite>(circle ? Shape::Circle : Shape::Rect, b.size * 0.86f,
                                 b.color.withAlpha(0.55f));
    face.sortingOrder = 1;
    Sprite& crack = o.add<Sprite>(Shape::Rect, Vec2{b.size.x * 0.06f, b.size.y * 0.7f},
                                  lerp(b.color, {0, 0, 0, 1}, 0.5f));
    crack.sortingOrder = 2;
  }
  if (!circle && b.rim.a > 0.0f) {
    // A platform 0.8 high gets a rim of min(0.35, 0.32) = 0.32, while a block 4 high gets the full
    // 0.35. Without the 40% limit the rim would cover most of a pad.
    const float h = std::min(kRim, b.size.y * 0.4f);
    Sprite& rim = o.add<Sprite>(Shape::Rect, Vec2{b.size.x, h}, b.rim);
    // Shifts the strip so that its upper edge meets the block's. For a height of 0.8 that is 0.4 -
    // 0.16 = 0.24 above the centre.
    rim.pivot = {0, b.size.y * 0.5f - h * 0.5f};
    rim.sortingOrder = 1;
  }
  Collider* c = nullptr;
  if (circle) {
    auto& cc = o.add<CircleCollider>();
    // The radius comes from the width alone, so a circle's two sizes must be equal, as boulder()
    // makes them.
    cc.setRadius(b.size.x * 0.5f);
    c = &cc;
  } else {
    auto& bc = o.add<BoxCollider>();
    bc.setSize(b.size);
    c = &bc;
  }
  c->setFriction(b.friction);
  c->setBounciness(b.bounciness);
  // Comes last because the breakable case needs the sprites added above.
  addBlockBehaviour(o, b);
}

// Adds a sprite but no collider, so decor cannot be stood on or run into, whatever its depth.
void buildDecor(World& w, GameObject& parent, const ArenaDecor& d) {
  GameObject& o = w.create("Décor", &parent);
  o.setLayer(layers::kScenery);
  o.setLocalPosition({d.position, d.z});
  o.setLocalRotation(d.rotation);
  auto& s =
      o.add<Sprite>(d.shape == BlockShape::Circle ? Shape::Circle : Shape::Rect, d.size, d.color);
  if (!d.points.empty()) {
    s.shape = Shape::Polygon;
    s.points = d.points;
  }
  s.drawingLayer = "Background";
}

// ----------------------------------------------------------- hazards

constexpr int kGrenadeComesBack = 600;  // steps after it went off
constexpr int kGripEffectSteps = 75;    // as long as the grip holds

// Creates just the placed object. The caller has to add the collider and mark it as a trigger,
// since without that the hazard would block fighters or not notice them.
GameObject& trigger(World& w, GameObject& parent, const char* name, Vec2 at, int layer) {
  GameObject& o = w.create(name, &parent);
  o.setLayer(layer);
  o.setLocalPosition({at, 0.5f});
  return o;
}

// The grenade's blast: a growing circle that shoves both fighters away,
// then turns into a puff of smoke.
GameObject& buildGrenadeBlast(World& w, GameObject& root) {
  // Made before the blast because the blast keeps a reference to it. It starts inactive, so its
  // burst of particles waits until it is switched on.
  GameObject& smoke = w.create("Fumée", &root);
  smoke.setActive(false);
  auto& p = smoke.add<ParticleEmitter>();
  p.burst = 18;
  p.rate = 6.0f;
  p.lifetime = 0.9f;
  p.speed = 1.2f;
  p.size = 0.9f;
  p.endSize = 2.2f;
  p.gravity = -1.5f;
  p.startColor = {0.35f, 0.32f, 0.3f, 0.7f};
  p.endColor = {0.6f, 0.58f, 0.55f, 0.0f};
  p.drawingLayer = "Foreground";
  smoke.add<DestroyInTime>().timeToDesactive = 60;

  GameObject& blast = w.create("Explosion", &root);
  blast.setActive(false);
  blast.setLayer(layers::kScenery);
  blast.add<Rigidbody>().setBodyType(BodyType::Kinematic);
  // A solid collider on a kinematic body pushes dynamic bodies without being pushed back. Its
  // radius of 0.15 matches the fire sprite's diameter of 0.3, so the drawn and the solid circle
  // start at the same size.
  blast.add<CircleCollider>().setRadius(0.15f);
  Sprite& fire = blast.add<Sprite>(Shape::Circle, Vec2{0.3f, 0.3f}, Color(1, 0.6f, 0.15f, 0.85f));
  fire.drawingLayer = "Foreground";
  Sprite& core = blast.add<Sprite>(Shape::Circle, Vec2{0.18f, 0.18f}, Color(1, 0.95f, 0.6f, 0.9f));
  core.drawingLayer = "Foreground";
  core.sortingOrder = 1;
  blast.add<explosion>().taille = 1.0f;
  blast.add<appTimeOrCol>().ObjectApparaitre = ObjectRef(smoke);
  return blast;
}

void buildGrenade(World& w, GameObject& root, const ArenaGrenade& g) {
  // Built first, since the trap below has to point at it.
  GameObject& blast = buildGrenadeBlast(w, root);
  // The layout gives the spot on the ground. Raising it by the collider's radius of 0.3 makes the
  // grenade rest on the floor instead of sinking halfway into it.
  GameObject& grenade = trigger(w, root, "Grenade", g.position + Vec2{0, 0.3f}, layers::kScenery);
  auto& body = grenade.add<Sprite>(Shape::Circle, Vec2{0.6f, 0.6f}, Color(1, 1, 1, 1));
  body.sortingOrder = 3;
  Sprite& shell =
      grenade.add<Sprite>(Shape::Circle, Vec2{0.46f, 0.46f}, Color(0.25f, 0.35f, 0.2f, 0.8f));
  shell.sortingOrder = 4;
  Sprite& pin = grenade.add<Sprite>(Shape::Rect, Vec2{0.12f, 0.22f}, Color(0.7f, 0.7f, 0.65f, 1));
  pin.pivot = {0, 0.33f};
  pin.sortingOrder = 4;
  auto& c = grenade.add<CircleCollider>();
  c.setRadius(0.3f);
  c.setTrigger(true);
  auto& trap = grenade.add<Trap>();
  trap.piege = ObjectRef(grenade);
  trap.ColorGrenade = {1, 0.15f, 0.1f, 1};
  trap.Explose = ObjectRef(blast);
  trap.PowerAbility = Clip::Clash;
  // The respawn component sits on an object of its own, so it does not depend on the grenade being
  // active while it waits to bring it back.
  GameObject& keeper = w.create("Retour grenade", &root);
  auto& back = keeper.add<Respawn>();
  back.target = ObjectRef(grenade);
  back.delay = kGrenadeComesBack;
}

void buildElectric(World& w, GameObject& root, const ArenaElectric& e) {
  GameObject& o = trigger(w, root, "Champ électrique", e.position, layers::kScenery);
  auto& glow = o.add<Sprite>(Shape::Rect, e.size, Color(0.3f, 0.9f, 1.0f, 0.45f));
  glow.sortingOrder = 3;
  Sprite& core =
      o.add<Sprite>(Shape::Rect, Vec2{e.size.x, e.size.y * 0.3f}, Color(0.85f, 1, 1, 0.9f));
  core.sortingOrder = 4;
  auto& sparks = o.add<ParticleEmitter>();
  sparks.rate = 14.0f;
  sparks.lifetime = 0.25f;
  sparks.speed = 3.0f;
  sparks.size = 0.14f;
  sparks.endSize = 0.02f;
  sparks.spread = 120.0f;
  sparks.startColor = {0.8f, 1, 1, 1};
  sparks.endColor = {0.3f, 0.6f, 1, 0};
  auto& box = o.add<BoxCollider>();
  // The same size as the glow, so the strip hurts exactly where it is drawn; change both together.
  box.setSize(e.size);
  box.setTrigger(true);
  o.add<electricity>().PowerAbility1 = Clip::Laser;
}

void buildGrip(World& w, GameObject& root, const ArenaGrip& g) {
  // The coil's layer decides whose weapon it counts as, so `red` sets more than the tint: the red
  // coil sits with red's weapons and the blue one with blue's.
  const int layer = g.red ? layers::kRedWeapons : layers::kBlueWeapons;
  const Color tint = g.red ? Color(1, 0.45f, 0.3f, 1) : Color(0.35f, 0.7f, 1, 1);
  GameObject& coil = trigger(w, root, g.red ? "Bobine rouge" : "Bobine bleue", g.position, layer);
  auto& post = coil.add<Sprite>(Shape::Rect, Vec2{0.35f, 1.6f}, Color(0.3f, 0.3f, 0.35f, 1));
  post.pivot = {0, -0.8f};
  post.sortingOrder = 2;
  for (int i = 0; i < 3; ++i) {
    Sprite& ring = coil.add<Sprite>(Shape::Capsule, Vec2{0.7f, 0.16f}, tint);
    // The rings sit 0.5, 0.9 and 1.3 above the coil's position, and the ball at 1.85 tops them.
    ring.pivot = {0, 0.5f + 0.4f * static_cast<float>(i)};
    ring.sortingOrder = 3;
  }
  Sprite& ball = coil.add<Sprite>(Shape::Circle, Vec2{0.5f, 0.5f}, tint);
  ball.pivot = {0, 1.85f};
  ball.sortingOrder = 3;

  GameObject& effect = w.create("Lien électrique", &coil);
  // Inactive until the grip component, which holds a reference to it, has a use for it. As a child
  // of the coil it keeps its place near the ball.
  effect.setActive(false);
  effect.setLocalPosition({0, 1.8f, 0});
  auto& arcs = effect.add<ParticleEmitter>();
  arcs.burst = 30;
  arcs.rate = 40.0f;
  arcs.lifetime = 0.3f;
  arcs.speed = 6.0f;
  arcs.size = 0.18f;
  arcs.endSize = 0.02f;
  arcs.startColor = tint;
  arcs.endColor = {1, 1, 1, 0};
  arcs.drawingLayer = "Foreground";
  effect.add<DestroyInTime>().timeToDesactive = kGripEffectSteps;

  auto& area = coil.add<CircleCollider>();
  area.setRadius(1.1f);
  // Raised so that the circle follows the coil's visible height: with a radius of 1.1 it reaches
  // from 0.2 below the base to 2 above it.
  area.setOffset({0, 0.9f});
  area.setTrigger(true);
  auto& grip = coil.add<disemblr>();
  grip.EffetLier = ObjectRef(effect);
  grip.PowerAbility = Clip::Laser;
}

void buildWave(World& w, GameObject& root, const ArenaWave& wave) {
  // Turned upright so that the breathing width is the wave's height.
  GameObject& o = w.create("Vague", &root);
  o.setLayer(layers::kScenery);
  o.setLocalPosition({wave.position, 0.45f});
  o.setLocalRotation(90.0f);
  o.setLocalScale({0.04f, 1, 1});
  // The width is divided by the 0.04 scale set above, so the two cancel out: 0.9 / 0.04 = 22.5,
  // drawn 0.9 high. The length goes into the second size, because local y lies along the world's x
  // after the quarter turn.
  auto& s = o.add<Sprite>(Shape::Rect, Vec2{wave.size.y / 0.04f, wave.size.x}, wave.color);
  s.drawingLayer = "Foreground";
  o.add<waveModulation>();
}

GameObject& buildTrain(World& w, GameObject& parent, const char* name, float bottom,
                       float direction, const ArenaStation& st, Color paint) {
  constexpr float kLength = 26.0f, kHeight = 3.0f, kFar = 130.0f;
  GameObject& t = w.create(name, &parent);
  t.setLayer(layers::kScenery);
  t.setTag("mur");
  // Starts 130 units out on the side it comes from: direction 1 begins at x = -130 and heads
  // right. That is far beyond the platform's ends, so the train waits out of the way between runs.
  t.setLocalPosition({-direction * kFar, bottom + kHeight * 0.5f, 0.8f});
  t.add<Sprite>(Shape::Rect, Vec2{kLength, kHeight}, paint);
  Sprite& stripe = t.add<Sprite>(Shape::Rect, Vec2{kLength, 0.35f}, Color(1, 1, 1, 0.85f));
  stripe.pivot = {0, 0.2f};
  stripe.sortingOrder = 1;
  for (int i = 0; i < 6; ++i) {
    Sprite& window = t.add<Sprite>(Shape::Rect, Vec2{2.2f, 0.9f}, Color(0.75f, 0.9f, 1, 0.9f));
    // The first window is at -13 + 2.6 = -10.4 and the last at 10.6, so all six stay within the 26
    // units of the train.
    window.pivot = {-kLength * 0.5f + 2.6f + 4.2f * static_cast<float>(i), 0.75f};
    window.sortingOrder = 1;
  }
  t.add<BoxCollider>().setSize({kLength, kHeight});
  t.add<Rigidbody>().setBodyType(BodyType::Kinematic);
  auto& m = t.add<MovibleObject>();
  m.Moove1 = {direction * st.speed, 0};
  m.Moove2 = {-direction * st.speed, 0};
  // The steps needed to cross 260 units: at a speed of 20 that is 13 s, or 650 steps. The speed
  // must not be zero. Rounding down shortens both legs equally, so the train does not drift from
  // run to run.
  m.time1Max = m.time2Max = static_cast<int>(2.0f * kFar / st.speed * 50.0f);
  m.timePauseMax = st.pauseSteps;
  return t;
}

GameObject& buildLamp(World& w, GameObject& parent, const char* name, Vec2 at) {
  GameObject& post = w.create("Poteau", &parent);
  // The post is 3 high and its centre is 1.5 below the lamp, so its top ends at the lamp's centre.
  // The lamp's depth of 2.9 differs slightly from the post's 3 to keep the two apart.
  post.setLocalPosition({at.x, at.y - 1.5f, 3});
  post.add<Sprite>(Shape::Rect, Vec2{0.2f, 3}, Color(0.25f, 0.25f, 0.3f, 1)).drawingLayer =
      "Background";
  GameObject& lamp = w.create(name, &parent);
  lamp.setLocalPosition({at, 2.9f});
  lamp.add<Sprite>(Shape::Circle, Vec2{1.1f, 1.1f}, Color(0, 0.2f, 0, 0.3f));
  // The wider disc gives a halo: where the two overlap the lamp is about 51% opaque, outside that
  // 30%.
  lamp.add<Sprite>(Shape::Circle, Vec2{2.2f, 2.2f}, Color(0, 0.2f, 0, 0.3f));
  return lamp;
}

void buildStation(World& w, GameObject& root, const ArenaStation& st) {
  GameObject& gare = w.create("Gare", &root);
  auto& g = gare.add<GareManager>();
  // The trains run in opposite directions, the upper one from the left and the lower one from the
  // right.
  g.Train1 = ObjectRef(
      buildTrain(w, gare, "Train 1", st.upperTrack, 1.0f, st, Color(0.85f, 0.2f, 0.2f, 1)));
  g.Train2 = ObjectRef(
      buildTrain(w, gare, "Train 2", st.lowerTrack, -1.0f, st, Color(0.2f, 0.45f, 0.85f, 1)));
  // One light for each track, on both ends of the platform.
  GameObject& up = buildLamp(w, gare, "Alarme haut", {-19, st.upperTrack + 6});
  // Placed from the upper track too, because both lamps have to be seen from the deck; the lower
  // track's height would put this one under it.
  GameObject& down = buildLamp(w, gare, "Alarme bas", {19, st.upperTrack + 6});
  g.AlarmeHaut = ObjectRef(up);
  g.AlarmeBas = ObjectRef(down);
}

void buildDecorLayers(World& w, GameObject& root, const ArenaLayout& layout) {
  const ArenaHazards& h = layout.hazards;
  GameObject* far = nullptr;
  for (const ArenaDecor& d : layout.decor) {
    // A parallax depth of zero turns the effect off. Otherwise the limit itself counts as distant:
    // with a depth of 60, a piece at z = 60 joins the group and one at 50 does not.
    const bool distant = h.parallaxDepth > 0.0f && d.z >= h.parallaxDepth;
    if (distant && !far) {
      // Created at the first distant piece, so an arena without any gets no empty group.
      far = &w.create("Lointain", &root);
      auto& p = far->add<Parralax>();
      p.Speed = h.parallaxSpeed;
      // The sky is looked up by name and has to exist before the arena is built; otherwise the
      // background reference stays unset.
      if (GameObject* sky = w.find("Ciel"))
        p.Background = Ref<LineRenderer>(sky->get<LineRenderer>());
    }
    buildDecor(w, distant ? *far : root, d);
  }
}

void fill(World& w, GameObject& root, const ArenaLayout& layout) {
  buildDecorLayers(w, root, layout);
  for (const ArenaBlock& b : layout.blocks) buildBlock(w, root, b);
  for (const ArenaZone& z : layout.zones) buildBoundaryZone(w, &root, z.name, z.position, z.size);
  const ArenaHazards& h = layout.hazards;
  for (const ArenaGrenade& g : h.grenades) buildGrenade(w, root, g);
  for (const ArenaElectric& e : h.electric) buildElectric(w, root, e);
  for (const ArenaGrip& g : h.grips) buildGrip(w, root, g);
  for (const ArenaWave& wave : h.waves) buildWave(w, root, wave);
  if (h.station) buildStation(w, root, h.stationLayout);
  // Runs last, so the hook can find and change whatever was built above. A layout without a hook
  // skips it.
  if (layout.dress) layout.dress(w, root);
}

}  // namespace

std::vector<int> duelArenaNumbers() {
  std::vector<int> out;
  // Starts at 0 and so leaves out the survival arena. The numbers come in ascending order and are
  // not checked against the table here.
  for (int n = 0; n <= kLastArena; ++n)
    if (n != kRandomArena) out.push_back(n);
  return out;
}

const ArenaLayout* arenaLayout(int number) {
  auto it = table().find(number);
  // An unknown number gives nullptr, so callers must check. The layout belongs to the static table
  // and must not be freed.
  return it == table().end() ? nullptr : &it->second;
}

GameObject& buildBoundaryZone(World& w, GameObject* parent, const std::string& name, Vec2 centre,
                              Vec2 size) {
  GameObject& o = w.create(name, parent);
  o.setLayer(layers::kScenery);
  o.setLocalPosition({centre, 0});
  auto& c = o.add<BoxCollider>();
  c.setSize(size);
  // A trigger reports the touch without stopping the body, so a fighter falls into the zone
  // instead of landing on it.
  c.setTrigger(true);
  attachEndgame(o);
  return o;
}

GameObject& buildArenaTemplate(World& w, const ArenaLayout& layout,
                               const std::string& templateName) {
  // Shares fill() with buildArenaObjects(), so a change to any builder reaches templates and
  // directly built arenas alike.
  GameObject& root = w.createTemplate(templateName);
  fill(w, root, layout);
  return root;
}

GameObject& buildArenaObjects(World& w, const ArenaLayout& layout, const std::string& name,
                              GameObject* parent) {
  GameObject& root = w.create(name, parent);
  fill(w, root, layout);
  return root;
}

}  // namespace fm
