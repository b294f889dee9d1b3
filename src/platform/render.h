// Drawing: sprites made of simple shapes, lines, text labels, particle
// emitters, the orthographic camera and screen overlays, and the
// renderers that turn a World into pixels (a window or an offscreen
// surface that writes PNG screenshots).
//
// Draw order: overlays last (each overlay's items together, overlays by
// their order then scene order); inside the world or one overlay, by
// drawing layer ("Background" < "Default" < "Foreground" < "UI"), then
// sortingOrder ascending, then z descending (larger z is farther and
// drawn first), then scene order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core.h"
#include "platform/math.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace fm {

class Painter;

// Rank of a drawing layer name: "Background" -1, "Default" or "" 0,
// "Foreground" 1, "UI" 2; any other name counts as "Default".
int drawingLayerRank(std::string_view name);

// Base of everything the renderer draws. Shown = Component::enabled and
// the object shown in the hierarchy.
class Drawable : public Component {
 public:
  int sortingOrder = 0;
  std::string drawingLayer = "Default";

  bool drawn() const { return enabled(); }
  void setDrawn(bool on) { setEnabled(on); }

  // Emits this item's geometry; called by the renderer only.
  virtual void paint(Painter& p) const = 0;

 protected:
  // Registers "drawn", "order" and "layer".
  void describeDrawable(Fields& f);
};

enum class Shape { Rect, Circle, Capsule, Polygon };

// A flat-coloured shape in the object's local units (before its scale).
// Rect: a box of `size`. Circle: an ellipse whose diameters are `size`.
// Capsule: a box of `size` whose shorter sides are half circles (round
// ends along the longer axis). Polygon: `points` (any simple polygon).
// `pivot` moves the shape off the object's origin; `mirrored` flips it
// about the object's origin along local x.
class Sprite final : public Drawable {
  FM_COMPONENT_NAMED(Sprite, "sprite")
 public:
  Sprite() = default;
  explicit Sprite(Shape s, Vec2 sz = {1, 1}, Color c = {}) : shape(s), size(sz), color(c) {}

  Shape shape = Shape::Rect;
  Vec2 size{1, 1};
  Vec2 pivot;
  std::vector<Vec2> points;
  Color color;
  bool mirrored = false;

  void describe(Fields& f) override;
  void paint(Painter& p) const override;
};

// A strip through numbered points. Widths and colours run from the
// start to the end by length along the strip. With useWorldSpace off the
// points and widths are in the object's own units (its whole transform
// applies, so its scale stretches the strip: a wide two-point line makes
// a gradient band).
class LineRenderer final : public Drawable {
  FM_COMPONENT_NAMED(LineRenderer, "line")
 public:
  std::vector<Vec2> points;
  Color startColor;
  Color endColor;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  bool useWorldSpace = true;
  bool roundEnds = true;

  int pointCount() const { return static_cast<int>(points.size()); }
  // Resizes, keeping the first points; new points repeat the last one.
  void setPointCount(int n);
  Vec2 point(int i) const;
  // Out-of-range indices are ignored. The depth is not kept (the
  // object's z orders the line).
  void setPoint(int i, Vec3 p);
  void setPoint(int i, Vec2 p) { setPoint(i, Vec3(p, 0)); }

  void describe(Fields& f) override;
  void paint(Painter& p) const override;
};

enum class TextAlign { Left, Center, Right };

// UTF-8 text drawn at the object's position. The line height is
// `size` × `characterSize` local units (so in an overlay whose reference
// half-height is half the screen's pixel height, size 29 is 29 pixels).
// Alignment is relative to the object's origin; lines are centred
// vertically on it.
// The largest `size` the field takes (a line as tall as a large screen).
constexpr float kMaxTextSize = 4096.0f;

class TextLabel final : public Drawable {
  FM_COMPONENT_NAMED(TextLabel, "text")
 public:
  TextLabel() = default;
  explicit TextLabel(std::string t, float sz = 24.0f, Color c = {})
      : text(std::move(t)), color(c), size(sz) {}

  std::string text;
  Color color;
  float size = 24.0f;
  float characterSize = 1.0f;
  TextAlign alignment = TextAlign::Center;

  void describe(Fields& f) override;
  void paint(Painter& p) const override;
};

// Small round particles in world space. `burst` particles come out each
// time the emitter is shown (earlier ones are cleared), `rate` per
// second while `emitting`. Directions spread `spread` degrees around the
// object's up. Uses its own generator seeded from its id, never the
// game's, so drawing never changes play. Simulated every frame with the
// scaled frame time (a time scale of 0 freezes it).
class ParticleEmitter final : public Drawable {
  FM_COMPONENT_NAMED(ParticleEmitter, "particles")
 public:
  Color startColor;
  Color endColor{1, 1, 1, 0};
  float rate = 10.0f;
  int burst = 0;
  float lifetime = 1.0f;
  float speed = 1.0f;
  float size = 0.2f;     // diameter at birth, world units
  float endSize = 0.2f;  // diameter at the end of life
  float spread = 360.0f;
  float gravity = 0.0f;  // world units/s², pulls down
  int maxParticles = 500;
  bool emitting = true;

  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0.0f;
    Color start;
  };

  // Emits n particles now (capped by maxParticles).
  void emit(int n);
  void clear() { particles_.clear(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Advances the particles by dt seconds (onFrame does this).
  void simulate(float dt);

  void describe(Fields& f) override;
  void onCreate() override;
  void onSceneBuilt() override;
  void onShow() override;
  void onFrame() override;
  void paint(Painter& p) const override;

 private:
  float nextUnit();
  std::vector<Particle> particles_;
  float carry_ = 0.0f;  // fraction of a particle owed by `rate`
  std::uint64_t rng_ = 0x9e3779b97f4a7c15ull;
};

// An orthographic camera looking down the view axis from its object.
// Pixels: origin top-left, y down, in the screen size of
// services().input.screenSize().
class Camera final : public Component {
  FM_COMPONENT_NAMED(Camera, "camera")
 public:
  float halfHeight = 5.0f;
  Color background{0, 0, 0, 1};

  Vec2 screenToWorld(Vec2 pixel) const;
  Vec2 worldToScreen(Vec2 world) const;
  // The same for an explicit screen size in pixels (renderers).
  Vec2 screenToWorld(Vec2 pixel, Vec2 screen) const;
  Vec2 worldToScreen(Vec2 world, Vec2 screen) const;
  float pixelsPerUnit(Vec2 screen) const;
  Vec2 screenSize() const;

  void describe(Fields& f) override;

 protected:
  void onAttach() override { world().noteCamera(*this); }
};

// The first shown camera on an object named "Main Camera", else the
// first shown camera; null when there is none.
Camera* mainCamera(World& w);

// Keeps its object, and so its children, fixed on screen: after every
// frame it moves to the camera's position and scales uniformly by
// camera half-height / referenceHalfHeight. Children therefore have real
// world positions (menu colliders are hit in world space). Without a
// camera it follows the main camera. Its items are drawn after the world.
class ScreenOverlay final : public Component {
  FM_COMPONENT_NAMED(ScreenOverlay, "overlay")
 public:
  Ref<Camera> camera;
  float referenceHalfHeight = 360.0f;
  int sortingOrder = 0;

  Camera* boundCamera() const;
  // Moves and scales the object to the camera now.
  void place();

  void describe(Fields& f) override;
  void onShow() override { place(); }
  void onLateFrame() override { place(); }
};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

// What one frame's draw list holds.
struct DrawListStats {
  int items = 0;     // drawables drawn
  int vertices = 0;  // triangle corners built
  int triangles = 0;
  int batches = 0;  // geometry calls that would go to SDL
};

// Turns a World into pixels through its main camera. Text needs a CJK
// font (FRAYMARK_FONT, else the system's); without one text is skipped
// and one log line is written.
class Renderer {
 public:
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  virtual ~Renderer();

  // Draws the world and shows it (the window presents the frame).
  virtual void draw(World& w);
  // Writes what was drawn last as a PNG of the output size. False with
  // error() set on failure.
  virtual bool screenshot(const std::string& pngPath) = 0;

  bool ok() const { return sdl_ != nullptr; }
  const std::string& error() const { return error_; }
  // Output size in pixels.
  Vec2 outputSize() const;
  // A font was found, so text is drawn.
  bool hasFont() const;
  // Number of items drawn by the last draw (tests, diagnostics).
  int lastItemCount() const { return lastItems_; }
  // Builds the frame's triangles as draw() does without handing them to
  // SDL: the CPU side of a frame, before any rasteriser (benchmarks).
  DrawListStats buildDrawList(World& w);

  struct Backend;

 protected:
  Renderer();
  // Takes the SDL renderer to draw with (owned from here on).
  void attach(SDL_Renderer* r);
  // Frees the backend and the SDL renderer; derived destructors call it
  // before freeing what the renderer draws into.
  void detach();
  SDL_Renderer* sdl() const { return sdl_; }
  // Draws without presenting.
  void render(World& w);
  virtual void present() {}
  World* lastWorld() const { return lastWorld_; }
  // Reads the current target as opaque RGBA rows (w*h*4 bytes).
  bool readPixels(std::vector<std::uint8_t>& out, int& w, int& h);
  bool writePng(const std::string& path);
  std::string error_;

 private:
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Backend> backend_;
  World* lastWorld_ = nullptr;
  int lastItems_ = 0;
};

// Draws into a memory surface; needs no display.
class OffscreenRenderer : public Renderer {
 public:
  OffscreenRenderer(int width, int height);
  ~OffscreenRenderer() override;
  bool screenshot(const std::string& pngPath) override;
  // One pixel of the last drawing (tests); transparent black outside.
  Rgba pixel(int x, int y) const;
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  SDL_Surface* surface_ = nullptr;
  int w_ = 0;
  int h_ = 0;
};

// Writes RGBA rows (w*h*4 bytes) as a PNG; false with `error` set.
bool writePngRgba(const std::string& path, const std::vector<std::uint8_t>& rgba, int w, int h,
                  std::string& error);
// Reads a PNG into RGBA rows; false when it cannot be read.
bool readPng(const std::string& path, std::vector<std::uint8_t>& rgba, int& w, int& h);

}  // namespace fm
