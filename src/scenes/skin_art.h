// The costumes (skins) of the stick fighter: 29 per side, numbered 0–28,
// kept as data — a table of pieces drawn with the engine's shapes — and
// built by two functions: one dresses a fighter of the fight scene (every
// costume, hidden until the match shows the chosen one), the other builds
// a menu preview of one costume.
//
// Costume units: the head's radius. Head pieces are placed around the
// head's centre, body pieces around the chest's centre (the fighter's
// proportions: the head centre is 2.05 head radii above the chest's
// centre, the chest is 1.43 wide and 2.19 tall). Art faces +x; the red
// side and a fighter looking left use the mirror image.
#pragma once

#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/math.h"
#include "platform/render.h"

namespace fm {

struct FighterRig;

enum class CostumeAnchor { Head, Chest };

// Where a piece is drawn relative to the fighter's own parts.
enum class CostumeLayer {
  BehindBody,  // behind the whole fighter (capes, wings, far ears)
  BehindHead,  // behind the head, in front of the body (hair, plumes)
  OverHead,    // on the head, under the eye (hats, masks, beards)
  OverFace,    // over the eye too (full helmets, glasses, noses)
  OverChest,   // on the chest, under the head (scarves, collars)
};

// The colour a piece takes.
enum class CostumePaint {
  Fixed,     // its own colour
  Side,      // the side's light accent (sky blue / salmon)
  SideDark,  // the side's deep accent (navy / crimson)
  Body,      // the fighter's body colour (the menu's preview takes it too)
};

enum class PieceShape { Rect, Circle, Capsule, Polygon, Ring };

struct CostumePiece {
  PieceShape shape = PieceShape::Rect;
  CostumeAnchor anchor = CostumeAnchor::Head;
  CostumeLayer layer = CostumeLayer::OverHead;
  CostumePaint paint = CostumePaint::Fixed;
  Vec2 at;             // centre (shapes) or ring centre; polygons use `points`
  Vec2 size;           // box, diameters, or ring radii ×2
  float width = 0.0f;  // ring stroke
  std::vector<Vec2> points;
  Color color;
  bool outline = true;  // a dark rim around the piece, as the fighter has

  CostumePiece& on(CostumeLayer l) {
    layer = l;
    return *this;
  }
  CostumePiece& onChest() {
    anchor = CostumeAnchor::Chest;
    return *this;
  }
  CostumePiece& painted(CostumePaint p) {
    paint = p;
    return *this;
  }
  CostumePiece& bare() {
    outline = false;
    return *this;
  }
};

struct Costume {
  std::string name;                  // the object name of the costume ("Spartan", "chapeau", ...)
  std::vector<CostumePiece> pieces;  // in draw order; the first is the main piece
};

// The table: entry n is skin n (kSkinCount entries).
const std::vector<Costume>& costumeTable();
// Skin n, or null outside 0..kSkinCount-1.
const Costume* costume(int num);

// The outline of a piece: its shape grown by `by` on every side
// (polygons by mitred offset, whatever their winding).
std::vector<Vec2> grownPolygon(const std::vector<Vec2>& points, float by);

// The colour a piece is drawn in for a side (`body` for Body pieces).
Color pieceColor(const CostumePiece& p, bool red, Color body);

// Sort orders for the layers.
struct CostumeOrders {
  int behindBody = 18;
  int behindHead = 28;
  int overHead = 29;
  int overFace = 31;
  int overChest = 28;
  int of(CostumeLayer l) const;
};
// The fight rig's: between its back arm (21), chest (27), head outline
// (28), head (29), eye (30) and weapon arm (33).
CostumeOrders fighterCostumeOrders();

// ------------------------------------------------------------ fight scene

struct FighterCostumes {
  // One entry per skin: the costume's object on the head (null when the
  // costume has no head piece) and on the chest (null without body pieces).
  std::vector<ObjectRef> head;
  std::vector<ObjectRef> chest;
};

// Dresses a fighter with every costume of its side: for each skin n a
// hidden child of the head (and one of the chest when the costume has
// body pieces) carrying SkinBleu (blue) or SkinRouge (red) with num = n.
// Weapon assignment shows the chosen one. The costume turns with the
// face ("Visage" / "Visage d"); body-coloured pieces take the side's
// colour from the settings when shown.
FighterCostumes buildFighterCostumes(World& w, const FighterRig& rig, bool red);

// ------------------------------------------------------------- menu preview

// Where a preview goes: positions and sizes in the parent's units.
struct PreviewFrame {
  Vec2 head;          // the preview stickman's head centre
  float unit = 1.0f;  // its head radius
  Vec2 chest;         // its chest centre
  std::string drawingLayer = "UI";
  // The preview stickman draws its free arm at 6, legs at 8, body at 9–10,
  // head outline at 12, head at 13, eye at 14 and weapon arm from 19,
  // each part's outline one order behind it.
  CostumeOrders orders{4, 12, 13, 15, 11};
  Color body{0, 0, 1, 1};  // the start colour of Body pieces (the redraw repaints skin 1)

  // A frame for a stickman with the fight's proportions whose head has
  // centre `head` and radius `unit` (the orders above, body colour of
  // the side).
  static PreviewFrame stickman(Vec2 head, float unit, bool red);
};

// The first skins of each side that are free from the start.
constexpr int kFreeBlueSkins = 4;  // 0–3
constexpr int kFreeRedSkins = 5;   // 0–4

// A menu preview of skin `num` for a side: one object at the head
// ("Skin Bleu N" / "Skin Rouge N") carrying SkinBleu or SkinRouge with
// num, UnlockNum (1 for a skin that needs a video) and Accessible (the
// free skins), the `skin` marker and the main piece's sprite, which the
// menu redraw switches; the other pieces are children that follow it
// (CopieSprite). Starts not drawn. Red previews face left.
GameObject& buildSkinPreview(World& w, GameObject& parent, int num, bool red,
                             const PreviewFrame& frame);
// All previews of a side, in increasing skin number.
std::vector<GameObject*> buildSkinPreviews(World& w, GameObject& parent, bool red,
                                           const PreviewFrame& frame);

}  // namespace fm
