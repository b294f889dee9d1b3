// Drawing components, the camera, overlays and the shared SDL drawing
// code: every item becomes triangles in pixel space (with a half-pixel
// fading rim so edges look smooth) and goes out through
// SDL_RenderGeometry, the same for the window and offscreen backends.
#include "platform/render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/fields.h"
#include "platform/font.h"
#include "platform/maths.h"
#include "platform/quote.h"
#include "platform/services.h"

namespace fm {

// Unknown and empty names rank 0, between the background and the foreground. render() sorts by
// this rank.
int drawingLayerRank(std::string_view name) {
  if (name == "Background") return -1;
  if (name == "Foreground") return 1;
  if (name == "UI") return 2;
  return 0;
}

namespace {

constexpr float kFeather = 0.5f;  // half the width of the fading rim, pixels

SDL_Color toSdl(const Color& c) {
  auto ch = [](float v) {
    if (!(v > 0.0f)) return Uint8{0};  // also NaN
    if (v >= 1.0f) return Uint8{255};
    // Rounds to the nearest step: 0.5 gives 127.5 and becomes 128.
    return static_cast<Uint8>(std::lround(v * 255.0f));
  };
  return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Twice the signed area of the triangle the two vectors span; its sign tells which way b turns
// from a.
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Enough segments that a circle of radius r pixels looks round: the
// chord stays within 0.3 px of the arc.
int circleSegments(float r) {
  // Written so that NaN also takes this way out.
  if (!(r > 1.0f)) return 8;
  // A chord of n segments strays r * (1 - cos(pi / n)) from the arc; this is that formula solved
  // for n. For r = 30, c is 0.99, its arc cosine 0.1415, and n comes to 23. From a radius of about
  // 1000 pixels the cap of 128 decides.
  float c = 1.0f - std::min(0.3f / r, 1.0f);
  int n = static_cast<int>(std::ceil(kPi / maths::acos(c)));
  return std::clamp(n, 8, 128);
}

// World transform of an object, taken once per item.
struct Xform {
  Vec2 pos;
  float c = 1, s = 0;
  Vec2 scale{1, 1};
  float rotationDeg = 0;

  static Xform of(const GameObject& o) {
    Xform x;
    x.pos = o.position().xy();
    x.rotationDeg = o.rotation();
    float r = x.rotationDeg * kDegToRad;
    x.c = maths::cos(r);
    x.s = maths::sin(r);
    Vec3 sc = o.lossyScale();
    x.scale = {sc.x, sc.y};
    return x;
  }
  // Scales, then rotates, then moves. With scale 2, a turn of 90 degrees and position (5, 0), the
  // point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
  Vec2 apply(Vec2 l) const {
    float x = l.x * scale.x, y = l.y * scale.y;
    return {pos.x + x * c - y * s, pos.y + x * s + y * c};
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Backend state shared by both renderers.

struct Renderer::Backend {
  explicit Backend(SDL_Renderer* r) : sdl(r), text(r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0 && info.name &&
        std::string_view(info.name) == "software") {
      // SDL's software rasteriser lands half a pixel off from GPUs: shift
      // so both cover the same pixels.
      pixelOffset = 0.5f;
      // It blends through a scratch surface per triangle, so opaque
      // triangles go out apart without blending (much faster).
      splitOpaque = true;
    }
  }
  // Borrowed: Renderer::detach() destroys it, after this backend is gone.
  SDL_Renderer* sdl;
  float pixelOffset = 0.0f;
  bool splitOpaque = false;
  // Build the triangles but hand nothing to SDL (buildDrawList).
  bool dryRun = false;
  DrawListStats stats;
  // Holds indices into the same vertices as `indices` below, for triangles whose three corners are
  // solid.
  std::vector<int> opaque;
  TextCache text;
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;
  // Scratch lists shared by the drawing methods and kept between items so their memory is reused.
  // fillConvex() overwrites `normals`, and disc() overwrites `rim`, so a caller cannot keep its
  // own data in them across those calls.
  std::vector<Vec2> rim, normals, work;
  std::vector<float> widths;
  std::vector<Color> colours;
  std::vector<int> ear;

  struct Item {
    const Drawable* d;
    int overlay;  // 0 world, 1 overlay
    int overlayOrder;
    int overlaySeq;
    int layer;
    int order;
    float z;
    // Unique within a frame. It breaks the last ties in the sort, so equal items keep scene order.
    int seq;
  };
  std::vector<Item> items;
  bool warnedNoFont = false;
};

// ---------------------------------------------------------------------------
// Painter: turns items into triangles for one draw.

namespace {

// A convex polygon with texture coordinates; clipping a quad by four
// edges gives at most eight corners.
struct TexturedPolygon {
  static constexpr int kMax = 8;
  struct Corner {
    Vec2 at;
    Vec2 uv;
  };
  Corner p[kMax];
  int n = 0;
};

// Sutherland-Hodgman against each side of an axis-aligned box.
void clipToRect(TexturedPolygon& poly, Vec2 lo, Vec2 hi) {
  // Walks the edges a to b: a corner inside is kept, and an edge that changes sides adds the point
  // where it crosses. The texture coordinates are cut at the same fraction, so the picture does
  // not shift.
  auto clipSide = [&poly](auto inside, auto cross) {
    TexturedPolygon out;
    for (int i = 0; i < poly.n && out.n < TexturedPolygon::kMax; ++i) {
      const auto& a = poly.p[i];
      const auto& b = poly.p[(i + 1) % poly.n];
      const bool ina = inside(a.at), inb = inside(b.at);
      if (ina) out.p[out.n++] = a;
      if (ina != inb && out.n < TexturedPolygon::kMax) {
        // The two corners lie on different sides here, so the division in `cross` is not by zero.
        // Clipping at x = -2 an edge that runs from -10 to 30 gives 8 / 40 = 0.2.
        const float t = cross(a.at, b.at);
        out.p[out.n++] = {a.at + (b.at - a.at) * t, a.uv + (b.uv - a.uv) * t};
      }
    }
    // The next side clips what this one left.
    poly = out;
  };
  clipSide([&](Vec2 q) { return q.x >= lo.x; },
           [&](Vec2 a, Vec2 b) { return (lo.x - a.x) / (b.x - a.x); });
  clipSide([&](Vec2 q) { return q.x <= hi.x; },
           [&](Vec2 a, Vec2 b) { return (hi.x - a.x) / (b.x - a.x); });
  clipSide([&](Vec2 q) { return q.y >= lo.y; },
           [&](Vec2 a, Vec2 b) { return (lo.y - a.y) / (b.y - a.y); });
  clipSide([&](Vec2 q) { return q.y <= hi.y; },
           [&](Vec2 a, Vec2 b) { return (hi.y - a.y) / (b.y - a.y); });
}

}  // namespace

class Painter {
 public:
  Painter(Renderer::Backend& b, World& w, const Camera& cam, Vec2 screen) : b_(b), world_(w) {
    camPos_ = cam.object().position().xy();
    camRotDeg_ = cam.object().rotation();
    // The negative angle turns the world against the camera's rotation.
    float r = -camRotDeg_ * kDegToRad;
    cc_ = maths::cos(r);
    cs_ = maths::sin(r);
    ppu_ = cam.pixelsPerUnit(screen);
    half_ = screen * 0.5f + Vec2{b.pixelOffset, b.pixelOffset};
  }

  // World to pixels, with y flipped because pixel rows count downwards. For a camera at the
  // origin, a screen of 1280 x 720 and 72 pixels per unit, the point (1, 2) lands at (712, 216)
  // before any pixel offset. Camera::worldToScreen() does the same sum without the offset, so the
  // two must change together.
  Vec2 project(Vec2 w) const {
    Vec2 d = w - camPos_;
    Vec2 r{d.x * cc_ - d.y * cs_, d.x * cs_ + d.y * cc_};
    return {half_.x + r.x * ppu_, half_.y - r.y * ppu_};
  }
  float ppu() const { return ppu_; }

  void sprite(const Sprite& s);
  void line(const LineRenderer& l);
  void text(const TextLabel& t);
  void particles(const ParticleEmitter& e);

  // Sends what is queued. With opaque triangles kept apart this runs
  // after every item, so draw order holds.
  void flush() {
    int nv = static_cast<int>(b_.verts.size());
    // Counted before the dry run returns, so buildDrawList() reports the same work as a real draw.
    if (nv > 0) {
      b_.stats.vertices += nv;
      b_.stats.triangles += static_cast<int>((b_.opaque.size() + b_.indices.size()) / 3);
      b_.stats.batches += (b_.opaque.empty() ? 0 : 1) + (b_.indices.empty() ? 0 : 1);
    }
    if (b_.dryRun) {
      b_.verts.clear();
      b_.indices.clear();
      b_.opaque.clear();
      return;
    }
    // Both lists point into the same vertices. Solid triangles go first, without blending; within
    // one item that puts the fill before its fading rim, and endItem() keeps items apart. Blending
    // is switched back on because the rest of the drawing relies on it.
    if (!b_.opaque.empty()) {
      SDL_SetRenderDrawBlendMode(b_.sdl, SDL_BLENDMODE_NONE);
      SDL_RenderGeometry(b_.sdl, nullptr, b_.verts.data(), nv, b_.opaque.data(),
                         static_cast<int>(b_.opaque.size()));
      SDL_SetRenderDrawBlendMode(b_.sdl, SDL_BLENDMODE_BLEND);
    }
    if (!b_.indices.empty())
      SDL_RenderGeometry(b_.sdl, nullptr, b_.verts.data(), nv, b_.indices.data(),
                         static_cast<int>(b_.indices.size()));
    b_.verts.clear();
    b_.indices.clear();
    b_.opaque.clear();
  }
  void endItem() {
    if (b_.splitOpaque) flush();
  }

 private:
  int vertex(Vec2 p, SDL_Color c) {
    // Far-off points stay within what rasterisers convert safely.
    constexpr float kLimit = 1e6f;
    SDL_Vertex v;
    v.position = {std::clamp(p.x, -kLimit, kLimit), std::clamp(p.y, -kLimit, kLimit)};
    v.color = c;
    v.tex_coord = {0, 0};
    b_.verts.push_back(v);
    return static_cast<int>(b_.verts.size()) - 1;
  }
  void tri(int a, int b, int c) {
    auto& v = b_.verts;
    auto solid = [&](int i) { return v[static_cast<std::size_t>(i)].color.a == 255; };
    // One corner that is not fully opaque is enough to need blending, so rims land in `indices`.
    auto& out = b_.splitOpaque && solid(a) && solid(b) && solid(c) ? b_.opaque : b_.indices;
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
  }
  // Keeps the colour and drops only the alpha, so a rim fades out without darkening towards black.
  static SDL_Color clear(SDL_Color c) { return SDL_Color{c.r, c.g, c.b, 0}; }
  // False when every point lies off one side of the screen.
  bool onScreen(const std::vector<Vec2>& pts) const {
    constexpr float m = 2.0f;
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (Vec2 p : pts) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    return x1 >= -m && y1 >= -m && x0 <= 2 * half_.x + m && y0 <= 2 * half_.y + m;
  }

  void fillConvex(std::vector<Vec2>& pts, Color colour);
  void fillPolygon(std::vector<Vec2>& pts, Color colour);
  void disc(Vec2 centre, float r, Color colour);
  // Outward unit-miter normals of a closed outline (either winding).
  static void outlineNormals(const std::vector<Vec2>& pts, float sign, std::vector<Vec2>& out);
  static void dedupe(std::vector<Vec2>& pts);

  Renderer::Backend& b_;
  World& world_;
  Vec2 camPos_;
  float camRotDeg_ = 0;
  float cc_ = 1, cs_ = 0;
  float ppu_ = 1;
  Vec2 half_;
};

// Works in place: drops points that are not finite and points within 0.001 pixel of the one kept
// before. The closing point is also compared with the first. Without this an edge could have no
// length and so no direction for its normal.
void Painter::dedupe(std::vector<Vec2>& pts) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (!finite(pts[i])) continue;
    if (n > 0 && (pts[i] - pts[n - 1]).lengthSquared() < 1e-6f) continue;
    pts[n++] = pts[i];
  }
  while (n > 1 && (pts[n - 1] - pts[0]).lengthSquared() < 1e-6f) --n;
  pts.resize(n);
}

// `sign` is the sign of the outline's area in cross() terms. For a positive one, an edge running
// along (1, 0) gets the normal (0, -1), which points out; the sign flips it for the other winding.
void Painter::outlineNormals(const std::vector<Vec2>& pts, float sign, std::vector<Vec2>& out) {
  std::size_t n = pts.size();
  out.resize(n);
  auto edgeNormal = [&](std::size_t i) {
    Vec2 e = (pts[(i + 1) % n] - pts[i]).normalized();
    return Vec2{e.y, -e.x} * sign;
  };
  Vec2 prev = edgeNormal(n - 1);
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 next = edgeNormal(i);
    Vec2 m = prev + next;
    float len = m.length();
    // The two edges fold straight back, so their normals cancel and have no usable middle.
    if (len < 1e-4f) {
      m = next;
    } else {
      m = m / len;
      // Miter so the rim keeps its width at corners; sharp tips are capped.
      m = m * (1.0f / std::max(m.dot(next), 0.33f));
    }
    out[i] = m;
    prev = next;
  }
}

// Fills with a fan and adds one quad per edge as the rim. The vertices lie in two rings of n: the
// inner one solid and pulled in by f, the outer one transparent and pushed out by f, so the shape
// keeps its size. `pts` is changed by dedupe().
void Painter::fillConvex(std::vector<Vec2>& pts, Color colour) {
  dedupe(pts);
  std::size_t n = pts.size();
  if (n < 3 || !(colour.a > 0.0f) || !onScreen(pts)) return;
  float area = 0, perimeter = 0;
  for (std::size_t i = 0; i < n; ++i) {
    area += cross(pts[i], pts[(i + 1) % n]);
    perimeter += distance(pts[i], pts[(i + 1) % n]);
  }
  area *= 0.5f;
  // Points on one line enclose nothing, and their winding cannot be told.
  if (std::fabs(area) < 1e-6f) return;
  float sign = area > 0 ? 1.0f : -1.0f;
  outlineNormals(pts, sign, b_.normals);
  // A shape thinner than the rim shrinks its rim so it stays visible.
  float inradius = 2.0f * std::fabs(area) / std::max(perimeter, 1e-6f);
  float f = std::min(kFeather, inradius * 0.5f);
  SDL_Color c = toSdl(colour);
  int base = static_cast<int>(b_.verts.size());
  for (std::size_t i = 0; i < n; ++i) vertex(pts[i] - b_.normals[i] * f, c);
  for (std::size_t i = 0; i < n; ++i) vertex(pts[i] + b_.normals[i] * f, clear(c));
  int in = base, out = base + static_cast<int>(n);
  // A fan from the first corner stays inside the shape because the shape is convex.
  for (std::size_t i = 1; i + 1 < n; ++i)
    tri(in, in + static_cast<int>(i), in + static_cast<int>(i + 1));
  for (std::size_t i = 0; i < n; ++i) {
    int j = static_cast<int>((i + 1) % n), k = static_cast<int>(i);
    tri(in + k, in + j, out + j);
    tri(in + k, out + j, out + k);
  }
}

// Like fillConvex(), but for outlines that may have dents. A convex one is passed on, as the fan
// is cheaper than looking for ears.
void Painter::fillPolygon(std::vector<Vec2>& pts, Color colour) {
  dedupe(pts);
  std::size_t n = pts.size();
  if (n < 3 || !(colour.a > 0.0f) || !onScreen(pts)) return;
  float area = 0;
  for (std::size_t i = 0; i < n; ++i) area += cross(pts[i], pts[(i + 1) % n]);
  if (std::fabs(area) < 1e-6f) return;
  float sign = area > 0 ? 1.0f : -1.0f;
  bool convex = true;
  for (std::size_t i = 0; i < n && convex; ++i) {
    Vec2 a = pts[i], b = pts[(i + 1) % n], c = pts[(i + 2) % n];
    // A corner that turns against the winding of the whole outline is a dent.
    if (cross(b - a, c - b) * sign < -1e-6f) convex = false;
  }
  if (convex) {
    fillConvex(pts, colour);
    return;
  }
  // Ear clipping; a self-crossing outline stops clipping where no ear is
  // left and draws what it has.
  SDL_Color c = toSdl(colour);
  int base = static_cast<int>(b_.verts.size());
  // The solid part keeps the full outline here, not an inset one, because the ears are cut from
  // the original corners. The rim below therefore lies wholly outside and is twice kFeather, one
  // pixel, wide.
  for (auto& p : pts) vertex(p, c);
  auto& ear = b_.ear;
  ear.resize(n);
  // Positions of the corners not cut off yet. They index both `pts` and, with `base` added, the
  // vertices.
  for (std::size_t i = 0; i < n; ++i) ear[i] = static_cast<int>(i);
  // True when p is on the inner side of the three edges. Points on an edge count as inside, so a
  // corner that touches a candidate ear blocks it.
  auto inside = [](Vec2 p, Vec2 a, Vec2 b, Vec2 q, float s) {
    return cross(b - a, p - a) * s >= 0 && cross(q - b, p - b) * s >= 0 &&
           cross(a - q, p - q) * s >= 0;
  };
  // A bound on the passes. Each pass cuts one corner or leaves the loop.
  std::size_t guard = n * n + 8;
  while (ear.size() > 3 && guard-- > 0) {
    bool clipped = false;
    std::size_t m = ear.size();
    for (std::size_t i = 0; i < m; ++i) {
      int ia = ear[(i + m - 1) % m], ib = ear[i], ic = ear[(i + 1) % m];
      Vec2 a = pts[ia], bb = pts[ib], cc = pts[ic];
      // A dent or a straight corner cannot be an ear.
      if (cross(bb - a, cc - bb) * sign <= 0) continue;
      bool any = false;
      for (std::size_t k = 0; k < m && !any; ++k) {
        int ik = ear[k];
        if (ik == ia || ik == ib || ik == ic) continue;
        any = inside(pts[ik], a, bb, cc, sign);
      }
      if (any) continue;
      tri(base + ia, base + ib, base + ic);
      // Cutting a corner gives its neighbours new angles, so the search starts again from the
      // shortened list.
      ear.erase(ear.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;
  }
  if (ear.size() == 3) tri(base + ear[0], base + ear[1], base + ear[2]);
  // Fading rim outside the outline.
  outlineNormals(pts, sign, b_.normals);
  int out = static_cast<int>(b_.verts.size());
  for (std::size_t i = 0; i < n; ++i) vertex(pts[i] + b_.normals[i] * (2 * kFeather), clear(c));
  for (std::size_t i = 0; i < n; ++i) {
    int j = static_cast<int>((i + 1) % n), k = static_cast<int>(i);
    tri(base + k, base + j, out + j);
    tri(base + k, out + j, out + k);
  }
}

void Painter::disc(Vec2 centre, float r, Color colour) {
  // Also stops NaN. A radius of 0.05 pixel or less would leave nothing to see.
  if (!(r > 0.05f) || !finite(centre)) return;
  int n = circleSegments(r);
  auto& rim = b_.rim;
  rim.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
    rim[static_cast<std::size_t>(i)] = centre + Vec2{maths::cos(a), maths::sin(a)} * r;
  }
  fillConvex(rim, colour);
}

// Builds the outline in the sprite's own units and projects each point to pixels. Mirroring or a
// negative scale reverses the winding, which the fill methods accept.
void Painter::sprite(const Sprite& s) {
  Xform xf = Xform::of(s.object());
  float mirror = s.mirrored ? -1.0f : 1.0f;
  auto toPixel = [&](Vec2 l) {
    Vec2 q = l + s.pivot;
    // Mirrors after the pivot is added, so the sprite flips about the object's origin and not
    // about its own middle: with pivot 1 and half width 0.5, the right edge at 1.5 goes to -1.5.
    q.x *= mirror;
    return project(xf.apply(q));
  };
  auto& rim = b_.rim;
  rim.clear();
  float w = s.size.x, h = s.size.y;
  switch (s.shape) {
    case Shape::Rect:
      rim.push_back(toPixel({-w / 2, -h / 2}));
      rim.push_back(toPixel({w / 2, -h / 2}));
      rim.push_back(toPixel({w / 2, h / 2}));
      rim.push_back(toPixel({-w / 2, h / 2}));
      fillConvex(rim, s.color);
      break;
    case Shape::Circle: {
      float rx = w / 2, ry = h / 2;
      // The larger half axis in pixels sets the segment count, so a stretched ellipse stays smooth
      // along its long side.
      float rpx = std::max(std::fabs(rx * xf.scale.x), std::fabs(ry * xf.scale.y)) * ppu_;
      int n = circleSegments(rpx);
      for (int i = 0; i < n; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        rim.push_back(toPixel({rx * maths::cos(a), ry * maths::sin(a)}));
      }
      fillConvex(rim, s.color);
      break;
    }
    case Shape::Capsule: {
      // The shorter side gives the radius and the rest is straight. A size of 3 x 1 has radius 0.5
      // and `reach` 1, so the round ends are centred at x = 1 and x = -1.
      bool alongX = std::fabs(w) >= std::fabs(h);
      float r = (alongX ? std::fabs(h) : std::fabs(w)) / 2;
      float reach = (alongX ? std::fabs(w) : std::fabs(h)) / 2 - r;
      float rpx = r * std::max(std::fabs(xf.scale.x), std::fabs(xf.scale.y)) * ppu_;
      int half = std::max(4, circleSegments(rpx) / 2);
      // Two half circles, each followed by the straight side to the other.
      for (int end = 0; end < 2; ++end) {
        // The first arc faces right, or up for an upright capsule, and the second starts half a
        // turn later. Both run the same way round, so the outline does not cross itself.
        float base = alongX ? (end == 0 ? -kPi / 2 : kPi / 2) : (end == 0 ? 0.0f : kPi);
        Vec2 centre =
            alongX ? Vec2{end == 0 ? reach : -reach, 0} : Vec2{0, end == 0 ? reach : -reach};
        // Both ends of the arc are included, which is what makes the straight sides. When the
        // sides are equal, `reach` is 0 and the arcs share points, which dedupe() drops.
        for (int i = 0; i <= half; ++i) {
          float a = base + kPi * static_cast<float>(i) / static_cast<float>(half);
          rim.push_back(toPixel(centre + Vec2{maths::cos(a), maths::sin(a)} * r));
        }
      }
      fillConvex(rim, s.color);
      break;
    }
    case Shape::Polygon:
      for (Vec2 p : s.points) rim.push_back(toPixel(p));
      fillPolygon(rim, s.color);
      break;
  }
}

// Draws the points as a strip with four vertices per point. A first pass measures lengths, a
// second sets half widths and colours, then normals are found at the joins, and last the edges are
// projected and joined by triangles.
void Painter::line(const LineRenderer& l) {
  std::size_t n = l.points.size();
  if (n < 2 || !(l.startColor.a > 0.0f || l.endColor.a > 0.0f)) return;
  Xform xf = Xform::of(l.object());
  bool local = !l.useWorldSpace;
  auto toPixel = [&](Vec2 src) { return project(local ? xf.apply(src) : src); };
  // The strip is built where the points live (world, or the object's
  // own units so its scale stretches widths too), then projected.
  auto& pts = b_.work;
  auto& widths = b_.widths;
  auto& colours = b_.colours;
  pts.clear();
  widths.clear();
  colours.clear();
  // Colours and widths follow the length along the strip, in world units.
  float total = 0;
  Vec2 prevWorld;
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 w = local ? xf.apply(l.points[i]) : l.points[i];
    // One point that is not finite makes the whole line disappear.
    if (!finite(w)) return;
    if (i > 0) total += distance(w, prevWorld);
    prevWorld = w;
    widths.push_back(total);  // cumulative length for now
  }
  std::size_t m = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The share of the total length reached at this point. Points at x = 0, 1 and 4 give 0, 0.25
    // and 1; with widths from 2 to 0 the half widths are 1, 0.75 and 0. When the points all but
    // coincide, their place in the list is used instead.
    float t = total > 1e-6f ? widths[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
    Vec2 p = l.points[i];
    // A point on top of the previous one adds nothing.
    if (m > 0 && distance(p, pts[m - 1]) < 1e-5f) continue;
    pts.push_back(p);
    // Reuses the list that still holds the lengths. m does not run ahead of i, and length i was
    // read above, so no length is lost before its use.
    widths[m] = std::max(0.0f, l.startWidth + (l.endWidth - l.startWidth) * t) * 0.5f;
    colours.push_back(lerp(l.startColor, l.endColor, t));
    ++m;
  }
  if (m < 2) return;
  // Mitred joins, so a translucent line never covers itself.
  auto& normals = b_.normals;
  normals.resize(m);
  auto segNormal = [&](std::size_t i) {
    Vec2 d = (pts[i + 1] - pts[i]).normalized();
    return Vec2{-d.y, d.x};
  };
  for (std::size_t i = 0; i < m; ++i) {
    // An end has one segment, so its edge is square to that segment.
    if (i == 0 || i == m - 1) {
      normals[i] = segNormal(i == 0 ? 0 : m - 2);
      continue;
    }
    Vec2 a = segNormal(i - 1), b = segNormal(i);
    Vec2 mid = a + b;
    float len = mid.length();
    if (len < 1e-4f) {
      normals[i] = b;  // folds straight back
    } else {
      mid = mid / len;
      // The dot is the cosine of half the turn: 0.71 at a right angle, for a length of 1.41. The
      // cap takes over once the line turns by more than 120 degrees.
      normals[i] = mid * (1.0f / std::max(mid.dot(b), 0.5f));  // miter, capped at 2×
    }
  }
  // Per point: the two edges in pixels, each with a fading rim.
  int first = static_cast<int>(b_.verts.size());
  for (std::size_t i = 0; i < m; ++i) {
    SDL_Color c = toSdl(colours[i]);
    Vec2 left = toPixel(pts[i] + normals[i] * widths[i]);
    Vec2 right = toPixel(pts[i] - normals[i] * widths[i]);
    // Measured after projection, so the rim is in pixels however the object's scale stretches the
    // strip.
    Vec2 across = left - right;
    float len = across.length();
    Vec2 u = len > 1e-4f ? across / len : Vec2{0, 0};
    float f = std::min(kFeather, len * 0.25f);
    // The order is transparent, solid, solid, transparent from left to right. The loop below
    // counts on it.
    vertex(left + u * f, clear(c));
    vertex(left - u * f, c);
    vertex(right + u * f, c);
    vertex(right - u * f, clear(c));
  }
  for (std::size_t i = 0; i + 1 < m; ++i) {
    int v = first + static_cast<int>(i) * 4;
    // Three bands between neighbouring points: fade, body, fade, with two triangles in each.
    for (int k = 0; k < 3; ++k) {
      tri(v + k, v + k + 1, v + 4 + k + 1);
      tri(v + k, v + 4 + k + 1, v + 4 + k);
    }
  }
  if (!l.roundEnds) return;
  // Half-round ends, in the same space as the strip.
  for (int end = 0; end < 2; ++end) {
    std::size_t i = end == 0 ? 0 : m - 1;
    float h = widths[i];
    Vec2 nrm = segNormal(end == 0 ? 0 : m - 2);
    // For a line running right, the normal is (0, 1) and this gives (-1, 0) at the start and (1,
    // 0) at the end.
    Vec2 back = Vec2{-nrm.y, nrm.x} * (end == 0 ? 1.0f : -1.0f);  // away from the strip
    Vec2 centre = toPixel(pts[i]);
    // Radius of the cap in pixels, measured from centre to edge, which sets how many steps the
    // half circle needs.
    float rpx = distance(toPixel(pts[i] + nrm * h), centre);
    if (!(rpx > 0.05f)) continue;
    int steps = std::max(2, circleSegments(rpx) / 2);
    SDL_Color c = toSdl(colours[i]);
    float f = std::min(kFeather, rpx * 0.5f);
    int centreIdx = vertex(centre, c);
    int rimFirst = static_cast<int>(b_.verts.size());
    for (int k = 0; k <= steps; ++k) {
      float a = kPi * static_cast<float>(k) / static_cast<float>(steps);
      // Goes from one edge of the strip, round through `back`, to the other edge, so the cap meets
      // the strip at both corners.
      Vec2 rim = toPixel(pts[i] + (nrm * maths::cos(a) + back * maths::sin(a)) * h);
      Vec2 dir = (rim - centre).normalized();
      // Solid and transparent rim points alternate, hence the steps of two in the indices below.
      vertex(rim - dir * f, c);
      vertex(rim + dir * f, clear(c));
    }
    for (int k = 0; k < steps; ++k) {
      int in0 = rimFirst + 2 * k, out0 = in0 + 1, in1 = in0 + 2, out1 = in0 + 3;
      tri(centreIdx, in0, in1);
      tri(in0, in1, out1);
      tri(in0, out1, out0);
    }
  }
}

// Draws the label as one textured quad, cut to the screen. The cache supplies the texture at a
// whole pixel size, and the quad is scaled to the exact size.
void Painter::text(const TextLabel& t) {
  if (t.text.empty() || !(t.color.a > 0.0f)) return;
  if (!b_.text.hasFont()) {
    // Said once for each backend, not on each frame.
    if (!b_.warnedNoFont) {
      b_.warnedNoFont = true;
      world_.services().log.write(
          "no font found for text (set FRAYMARK_FONT to a font file that covers Chinese)");
    }
    return;
  }
  Xform xf = Xform::of(t.object());
  // Height of the letters in pixels. The vertical scale sets the size for both directions; the
  // horizontal scale only contributes its sign further down.
  float em = t.size * t.characterSize * std::fabs(xf.scale.y) * ppu_;
  // Letters under 1.5 pixels cannot be read, and an infinite or NaN size cannot be rounded.
  if (!std::isfinite(em) || em < 1.5f) return;
  int px = std::clamp(static_cast<int>(std::lround(em)), 2, 256);
  int align = t.alignment == TextAlign::Left ? 0 : t.alignment == TextAlign::Right ? 2 : 1;
  const TextCache::Entry* e = b_.text.get(t.text, px, align);
  if (!e) return;
  // Makes up for the rounding and the limits of px: an em of 400 uses the 256 pixel texture drawn
  // 1.5625 times as large.
  float k = em / static_cast<float>(px);
  float w = static_cast<float>(e->width) * k, h = static_cast<float>(e->height) * k;
  // Left starts the block at the object, right ends it there, and centre straddles it.
  float x0 = align == 0 ? 0.0f : align == 2 ? -w : -w / 2;
  float theta = (xf.rotationDeg - camRotDeg_) * kDegToRad;
  // Pixel y points down, so a counter-clockwise turn has a negative sine here. A negative scale
  // mirrors the text along that axis.
  Vec2 right = Vec2{maths::cos(theta), -maths::sin(theta)} * (xf.scale.x < 0 ? -1.0f : 1.0f);
  Vec2 down = Vec2{maths::sin(theta), maths::cos(theta)} * (xf.scale.y < 0 ? -1.0f : 1.0f);
  Vec2 anchor = project(xf.pos);
  if (!finite(anchor)) return;
  SDL_Color c = toSdl(t.color);
  // u and v run from the top left of the block. Taking off h / 2 centres it vertically on the
  // object.
  auto corner = [&](float u, float v) { return anchor + right * (x0 + u) + down * (v - h / 2); };
  TexturedPolygon quad;
  quad.n = 4;
  quad.p[0] = {corner(0, 0), {0, 0}};
  quad.p[1] = {corner(w, 0), {1, 0}};
  quad.p[2] = {corner(w, h), {1, 1}};
  quad.p[3] = {corner(0, h), {0, 1}};
  for (int i = 0; i < quad.n; ++i)
    if (!finite(quad.p[i].at)) return;
  // Only the part on the screen is handed over: a huge text's quad would
  // otherwise make the rasteriser allocate for all of it.
  constexpr float m = 2.0f;
  clipToRect(quad, {-m, -m}, {2 * half_.x + m, 2 * half_.y + m});
  if (quad.n < 3) return;
  // Text has its own texture and cannot join the queued triangles. They are sent first, or they
  // would end up on top of it.
  flush();
  SDL_Vertex v[TexturedPolygon::kMax];
  // A fan over n corners has n - 2 triangles, so eight corners need at most 18 indices.
  int idx[3 * (TexturedPolygon::kMax - 2)];
  for (int i = 0; i < quad.n; ++i) {
    v[i].position = {quad.p[i].at.x, quad.p[i].at.y};
    v[i].color = c;
    v[i].tex_coord = {quad.p[i].uv.x, quad.p[i].uv.y};
  }
  for (int i = 0; i + 2 < quad.n; ++i) {
    idx[3 * i] = 0;
    idx[3 * i + 1] = i + 1;
    idx[3 * i + 2] = i + 2;
  }
  b_.stats.vertices += quad.n;
  b_.stats.triangles += quad.n - 2;
  ++b_.stats.batches;
  if (!b_.dryRun) SDL_RenderGeometry(b_.sdl, e->texture, v, quad.n, idx, 3 * (quad.n - 2));
}

void Painter::particles(const ParticleEmitter& e) {
  // Keeps the division below from being by zero.
  float life = std::max(e.lifetime, 1e-4f);
  for (const auto& p : e.particles()) {
    float t = std::clamp(p.age / life, 0.0f, 1.0f);
    // The end colour is a tint that multiplies the start colour, and it begins as white, which
    // changes nothing. A start alpha of 0.8 with an end alpha of 0 is 0.4 at half life.
    Color over = lerp(Color{1, 1, 1, 1}, e.endColor, t);
    Color c{p.start.r * over.r, p.start.g * over.g, p.start.b * over.b, p.start.a * over.a};
    // The sizes are diameters in world units, so half of d is the radius. The emitter's own scale
    // plays no part.
    float d = e.size + (e.endSize - e.size) * t;
    disc(project(p.position), d * 0.5f * ppu_, c);
  }
}

// ---------------------------------------------------------------------------
// Components.

void Drawable::describeDrawable(Fields& f) {
  f.addProperty(
      "drawn", FieldKind::Bool, [this] { return Value(enabled()); },
      [this](const Value& v) -> std::string {
        // A setter answers with an empty text when it took the value, and otherwise with the
        // reason for refusing it. The other properties here do the same.
        auto* b = std::get_if<bool>(&v.v);
        if (!b) return "expected true or false";
        setEnabled(*b);
        return {};
      });
  f.add("order", sortingOrder);
  f.add("layer", drawingLayer);
}

namespace {
const char* shapeName(Shape s) {
  switch (s) {
    case Shape::Rect:
      return "rect";
    case Shape::Circle:
      return "circle";
    case Shape::Capsule:
      return "capsule";
    case Shape::Polygon:
      return "polygon";
  }
  return "rect";
}
}  // namespace

void Sprite::describe(Fields& f) {
  describeDrawable(f);
  f.add("color", color);
  f.add("mirrored", mirrored);
  f.add("size", size);
  f.add("pivot", pivot);
  f.addProperty(
      "shape", FieldKind::String, [this] { return Value(shapeName(shape)); },
      [this](const Value& v) -> std::string {
        auto* s = std::get_if<std::string>(&v.v);
        if (!s) return "expected a shape name";
        // Compares with the names the getter returns, so reading and writing cannot drift apart.
        for (Shape k : {Shape::Rect, Shape::Circle, Shape::Capsule, Shape::Polygon})
          if (*s == shapeName(k)) {
            shape = k;
            return {};
          }
        return "unknown shape " + quoteName(*s) + " (rect, circle, capsule, polygon)";
      });
}

void Sprite::paint(Painter& p) const { p.sprite(*this); }

void LineRenderer::setPointCount(int n) {
  // Bounded to 65536 points, since the number can come from a field.
  n = std::clamp(n, 0, 1 << 16);
  // New points start on the last one, so a growing line does not jump to the origin.
  // Painter::line() skips such repeats until they are moved.
  Vec2 last = points.empty() ? Vec2{} : points.back();
  points.resize(static_cast<std::size_t>(n), last);
}

Vec2 LineRenderer::point(int i) const {
  // A wrong index reads as the origin here, and setPoint() ignores it.
  if (i < 0 || i >= pointCount()) return {};
  return points[static_cast<std::size_t>(i)];
}

void LineRenderer::setPoint(int i, Vec3 p) {
  if (i < 0 || i >= pointCount()) return;
  points[static_cast<std::size_t>(i)] = p.xy();
}

void LineRenderer::describe(Fields& f) {
  describeDrawable(f);
  f.add("startColor", startColor);
  f.add("endColor", endColor);
  f.add("startWidth", startWidth);
  f.add("endWidth", endWidth);
  f.add("useWorldSpace", useWorldSpace);
  f.add("roundEnds", roundEnds);
  f.addProperty(
      "positionCount", FieldKind::Int, [this] { return Value(pointCount()); },
      [this](const Value& v) -> std::string {
        auto* i = std::get_if<int>(&v.v);
        if (!i || *i < 0) return "expected a whole number of at least 0";
        setPointCount(*i);
        return {};
      });
}

void LineRenderer::paint(Painter& p) const { p.line(*this); }

namespace {
const char* alignName(TextAlign a) {
  return a == TextAlign::Left ? "left" : a == TextAlign::Right ? "right" : "center";
}
}  // namespace

void TextLabel::describe(Fields& f) {
  describeDrawable(f);
  f.add("text", text);
  f.add("color", color);
  f.addProperty(
      "size", FieldKind::Float, [this] { return Value(size); },
      [this](const Value& v) -> std::string {
        const float* x = std::get_if<float>(&v.v);
        const int* i = std::get_if<int>(&v.v);
        // Whole numbers are accepted too. Any other type becomes -1, which the range test refuses
        // together with NaN.
        const float next = x ? *x : i ? static_cast<float>(*i) : -1.0f;
        if (!(next >= 0.0f && next <= kMaxTextSize))
          return "expected a text size from 0 to " + std::to_string(static_cast<int>(kMaxTextSize));
        size = next;
        return {};
      });
  f.add("characterSize", characterSize);
  f.addProperty(
      "alignment", FieldKind::String, [this] { return Value(alignName(alignment)); },
      [this](const Value& v) -> std::string {
        auto* s = std::get_if<std::string>(&v.v);
        if (!s) return "expected left, center or right";
        for (TextAlign a : {TextAlign::Left, TextAlign::Center, TextAlign::Right})
          if (*s == alignName(a)) {
            alignment = a;
            return {};
          }
        // Accepted when written; the getter gives back "center".
        if (*s == "centre") {
          alignment = TextAlign::Center;
          return {};
        }
        return "expected left, center or right";
      });
}

void TextLabel::paint(Painter& p) const { p.text(*this); }

// Returns a value from 0 up to but not including 1. The top 24 bits are divided by 2 to the 24th,
// which a float holds exactly.
float ParticleEmitter::nextUnit() {
  // splitmix64: tiny, and independent of the game's generator.
  std::uint64_t z = (rng_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleEmitter::onCreate() {
  // The component id varies the seed, so emitters differ from each other while the same id repeats
  // its sequence.
  rng_ = 0x51ed27a3c0ffee11ull ^ componentId();
  onSceneBuilt();  // for emitters made after their scene
}

// Room for the most particles at once, so emitting never grows the list.
// Pooled effects are first shown mid-match: their room is made with the scene.
void ParticleEmitter::onSceneBuilt() {
  particles_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 0, 4096)));
}

// Starts afresh on each showing: old particles and the leftover fraction go before the burst.
void ParticleEmitter::onShow() {
  clear();
  carry_ = 0;
  emit(burst);
}

void ParticleEmitter::onFrame() { simulate(world().time().scaledFrameDelta()); }

void ParticleEmitter::emit(int n) {
  if (n <= 0) return;
  // Particles beyond the limit are dropped, not queued. The limit can be lowered below the present
  // count, hence the floor of 0.
  int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  n = std::min(n, room);
  const GameObject& o = object();
  Vec2 origin = o.position().xy();
  // An angle of 0 points along x, so 90 degrees are added to make an unturned emitter shoot
  // upwards.
  float up = o.rotation() + 90.0f;
  for (int i = 0; i < n; ++i) {
    // `spread` is the full width of the cone: 60 means up to 30 degrees to either side.
    float angle = (up + (nextUnit() - 0.5f) * spread) * kDegToRad;
    // Between half and full speed, so the particles do not travel as one ring.
    float v = speed * (0.5f + 0.5f * nextUnit());
    Particle p;
    p.position = origin;
    p.velocity = Vec2{maths::cos(angle), maths::sin(angle)} * v;
    p.start = startColor;
    particles_.push_back(p);
  }
}

void ParticleEmitter::simulate(float dt) {
  if (!(dt > 0.0f)) return;
  dt = std::min(dt, 1.0f);  // a long stall does not explode the emitter
  // One pass: move each particle, and keep it (in order) while it lives.
  const float life = lifetime;
  // Survivors are moved down over the dead in place, and the tail is cut off after the loop.
  auto kept = particles_.begin();
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
    if (p.age >= life) continue;
    if (&*kept != &p) *kept = p;
    ++kept;
  }
  particles_.erase(kept, particles_.end());
  // Comes after the move, so new particles are first drawn at the emitter. At a rate of 10 and a
  // dt of 0.016, the carry grows by 0.16 a frame; the seventh frame reaches 1.12, emits one and
  // keeps 0.12.
  if (emitting && rate > 0.0f) {
    carry_ += rate * dt;
    int n = static_cast<int>(carry_);
    carry_ -= static_cast<float>(n);
    emit(n);
  }
}

void ParticleEmitter::describe(Fields& f) {
  describeDrawable(f);
  f.add("startColor", startColor);
  f.add("endColor", endColor);
  f.add("rate", rate);
  f.add("burst", burst);
  f.add("lifetime", lifetime);
  f.add("speed", speed);
  f.add("size", size);
  f.add("endSize", endSize);
  f.add("spread", spread);
  f.add("gravity", gravity);
  f.add("maxParticles", maxParticles);
  f.add("emitting", emitting);
  // Has no setter, as the count follows from the simulation.
  f.addProperty("count", FieldKind::Int,
                [this] { return Value(static_cast<int>(particles_.size())); });
}

void ParticleEmitter::paint(Painter& p) const { p.particles(*this); }

Vec2 Camera::screenSize() const {
  Vec2 s = world().services().input.screenSize();
  // Stands in while the input reports no usable size, NaN included.
  if (!(s.x >= 1.0f) || !(s.y >= 1.0f)) return {1280, 720};
  return s;
}

float Camera::pixelsPerUnit(Vec2 screen) const {
  // The floor keeps a zero, negative or NaN half height from breaking the division. A half height
  // of 5 on 720 pixels gives 72.
  float hh = halfHeight > 1e-4f ? halfHeight : 1e-4f;
  return std::max(screen.y, 1.0f) / (2.0f * hh);
}

Vec2 Camera::worldToScreen(Vec2 w, Vec2 screen) const {
  Vec2 d = (w - object().position().xy()).rotated(-object().rotation());
  float ppu = pixelsPerUnit(screen);
  return {screen.x * 0.5f + d.x * ppu, screen.y * 0.5f - d.y * ppu};
}

// Undoes worldToScreen() step by step: pixels to units with y flipped, then the camera's turn,
// then its position.
Vec2 Camera::screenToWorld(Vec2 pixel, Vec2 screen) const {
  float ppu = pixelsPerUnit(screen);
  Vec2 d{(pixel.x - screen.x * 0.5f) / ppu, (screen.y * 0.5f - pixel.y) / ppu};
  return object().position().xy() + d.rotated(object().rotation());
}

Vec2 Camera::worldToScreen(Vec2 w) const { return worldToScreen(w, screenSize()); }
Vec2 Camera::screenToWorld(Vec2 p) const { return screenToWorld(p, screenSize()); }

void Camera::describe(Fields& f) {
  f.add("halfHeight", halfHeight);
  f.add("background", background);
}

namespace {

int depthOf(const GameObject* o) {
  int d = 0;
  for (; o->parent(); o = o->parent()) ++d;
  return d;
}

std::ptrdiff_t indexIn(const std::vector<GameObject*>& list, const GameObject* o) {
  return std::find(list.begin(), list.end(), o) - list.begin();
}

// `a` comes before `b` in scene order (a depth-first walk of the roots).
bool sceneBefore(const World& w, const GameObject* a, const GameObject* b) {
  if (a == b) return false;
  const GameObject* x = a;
  const GameObject* y = b;
  int dx = depthOf(x), dy = depthOf(y);
  for (; dx > dy; --dx) x = x->parent();
  for (; dy > dx; --dy) y = y->parent();
  // They met, so one is above the other. If x is still a, then a was not lifted and is the
  // ancestor.
  if (x == y) return x == a;  // an ancestor comes before its descendants
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  // Two roots both have a null parent, which also ends the loop above; their order is in the
  // world's list.
  const auto& siblings = x->parent() ? x->parent()->children() : w.roots();
  return indexIn(siblings, x) < indexIn(siblings, y);
}

bool componentBefore(const World& w, const Component* a, const Component* b) {
  // On different objects the objects decide; on the same object the component list does.
  if (&a->object() != &b->object()) return sceneBefore(w, &a->object(), &b->object());
  for (const auto& c : a->object().components()) {
    if (c.get() == a) return true;
    if (c.get() == b) return false;
  }
  return false;
}

bool underTemplateRoot(const GameObject& o) {
  const GameObject* r = &o;
  while (r->parent()) r = r->parent();
  return r->isTemplate();
}

}  // namespace

// Chosen again only when the world's lookups may have changed, from the
// cameras the world knows, so a frame costs nothing while the scene holds.
Camera* mainCamera(World& w) {
  World::CameraChoice& choice = w.mainCameraChoice();
  // A result of no camera is remembered as well. The id is kept, not a pointer, and is looked up
  // again at each call.
  if (choice.version == w.lookupVersion())
    return choice.camera ? static_cast<Camera*>(detail::lookupComponent(choice.camera)) : nullptr;
  w.forgetGoneCameras();
  Camera* named = nullptr;
  Camera* firstShown = nullptr;
  for (ComponentId id : w.cameras()) {
    auto* c = static_cast<Camera*>(detail::lookupComponent(id));
    if (!c || c->isDestroyed() || !c->isActiveAndEnabled() || underTemplateRoot(c->object()))
      continue;
    if (!firstShown || componentBefore(w, c, firstShown)) firstShown = c;
    // The name wins over scene order; among several with that name, the first in the scene is
    // taken.
    if (c->object().name() == "Main Camera" && (!named || componentBefore(w, c, named))) named = c;
  }
  Camera* chosen = named ? named : firstShown;
  choice.version = w.lookupVersion();
  choice.camera = chosen ? chosen->componentId() : 0;
  return chosen;
}

Camera* ScreenOverlay::boundCamera() const {
  if (Camera* c = camera.get()) return c;
  return mainCamera(world());
}

// Lays the overlay over the camera's view: same position and turn, its own z, and a scale that
// follows the zoom. A half height of 10 against a reference of 5 gives scale 2, so the contents
// keep their size on the screen.
void ScreenOverlay::place() {
  Camera* cam = boundCamera();
  if (!cam) return;
  GameObject& o = object();
  GameObject& co = cam->object();
  Vec2 p = co.position().xy();
  o.setPosition(Vec3(p, o.position().z));
  o.setRotation(co.rotation());
  float k = (cam->halfHeight > 1e-4f ? cam->halfHeight : 1e-4f) /
            (referenceHalfHeight > 1e-4f ? referenceHalfHeight : 1e-4f);
  Vec3 parentScale{1, 1, 1};
  if (GameObject* parent = o.parent()) parentScale = parent->lossyScale();
  // The wanted scale is in world terms, so the parent's is divided out. A parent scaled to almost
  // nothing is ignored.
  auto div = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
  o.setLocalScale(Vec3(div(k, parentScale.x), div(k, parentScale.y), o.localScale().z));
}

void ScreenOverlay::describe(Fields& f) {
  f.add("camera", camera);
  f.add("referenceHalfHeight", referenceHalfHeight);
  f.add("order", sortingOrder);
}

// ---------------------------------------------------------------------------
// Renderer.

Renderer::Renderer() = default;

Renderer::~Renderer() { detach(); }

// Takes ownership of r: detach() destroys it. Null just leaves the renderer detached, and then
// drawing does nothing.
void Renderer::attach(SDL_Renderer* r) {
  detach();
  sdl_ = r;
  if (!sdl_) return;
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  backend_ = std::make_unique<Backend>(sdl_);
}

void Renderer::detach() {
  backend_.reset();  // textures go before their renderer
  if (sdl_) SDL_DestroyRenderer(sdl_);
  sdl_ = nullptr;
}

Vec2 Renderer::outputSize() const {
  int w = 0, h = 0;
  if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
  // A window may draw into a part of its output (a letterbox).
  SDL_Rect view{0, 0, 0, 0};
  if (sdl_) SDL_RenderGetViewport(sdl_, &view);
  // The viewport wins when it has a size, since that is the area drawn into and read back.
  if (view.w > 0 && view.h > 0) {
    w = view.w;
    h = view.h;
  }
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool Renderer::hasFont() const { return backend_ && backend_->text.hasFont(); }

void Renderer::draw(World& w) {
  render(w);
  present();
}

// Runs the full render() with SDL calls for clearing and geometry left out, so the counts match a
// real frame.
DrawListStats Renderer::buildDrawList(World& w) {
  if (!sdl_) return {};
  backend_->dryRun = true;
  render(w);
  backend_->dryRun = false;
  return backend_->stats;
}

void Renderer::render(World& w) {
  lastWorld_ = &w;
  lastItems_ = 0;
  if (!sdl_) return;
  Backend& b = *backend_;
  b.stats = {};
  Camera* cam = mainCamera(w);
  if (!b.dryRun) {
    // Without a camera the screen is still cleared, to black, so an old frame does not linger.
    SDL_Color bg = toSdl(cam ? cam->background : Color{0, 0, 0, 1});
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(sdl_);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  }
  if (!cam) {
    if (!b.dryRun) SDL_RenderFlush(sdl_);
    return;
  }

  // Collect what is shown, in scene order, with the overlay it sits in.
  b.items.clear();
  int seq = 0;
  struct Visit {
    Backend& b;
    int& seq;
    void operator()(const GameObject* o, const ScreenOverlay* overlay, int overlaySeq) {
      // Returning here leaves out the children as well.
      if (!o->activeSelf() || o->isTemplate() || o->pendingDestroy()) return;
      // Overlays are looked for before drawables are collected, so one applies to its whole object
      // whatever the order of components. The arguments are copies: an inner overlay replaces the
      // outer one for its subtree, and siblings are not affected.
      for (const auto& c : o->components()) {
        if (auto* ov = dynamic_cast<const ScreenOverlay*>(c.get()); ov && ov->enabled()) {
          overlay = ov;
          overlaySeq = seq++;
        }
      }
      float z = o->position().z;
      if (!std::isfinite(z)) z = 0;  // keeps the sort's ordering strict
      for (const auto& c : o->components()) {
        auto* d = dynamic_cast<const Drawable*>(c.get());
        if (!d || !d->enabled()) continue;
        b.items.push_back({d, overlay ? 1 : 0, overlay ? overlay->sortingOrder : 0, overlaySeq,
                           drawingLayerRank(d->drawingLayer), d->sortingOrder, z, seq++});
      }
      for (const GameObject* ch : o->children()) (*this)(ch, overlay, overlaySeq);
    }
  } visit{b, seq};
  for (const GameObject* r : w.roots()) visit(r, nullptr, 0);

  // The world comes before overlays, and the overlay number keeps each overlay's items together
  // even when two share an order. Then come layer, order and z, with the larger z drawn first and
  // so behind. std::sort does not keep ties in place, so seq settles them.
  std::sort(b.items.begin(), b.items.end(), [](const Backend::Item& x, const Backend::Item& y) {
    if (x.overlay != y.overlay) return x.overlay < y.overlay;
    if (x.overlayOrder != y.overlayOrder) return x.overlayOrder < y.overlayOrder;
    if (x.overlaySeq != y.overlaySeq) return x.overlaySeq < y.overlaySeq;
    if (x.layer != y.layer) return x.layer < y.layer;
    if (x.order != y.order) return x.order < y.order;
    if (x.z != y.z) return x.z > y.z;
    return x.seq < y.seq;
  });

  Vec2 screen = outputSize();
  Painter painter(b, w, *cam, screen);
  for (const auto& item : b.items) {
    item.d->paint(painter);
    painter.endItem();
  }
  // Sends what is still queued when endItem() did not flush.
  painter.flush();
  lastItems_ = static_cast<int>(b.items.size());
  b.stats.items = lastItems_;
  b.text.endFrame();
  if (!b.dryRun) SDL_RenderFlush(sdl_);
}

bool Renderer::readPixels(std::vector<std::uint8_t>& out, int& w, int& h) {
  if (!sdl_) {
    error_ = "no renderer";
    return false;
  }
  const Vec2 size = outputSize();  // the viewport: what is read back
  w = static_cast<int>(size.x);
  h = static_cast<int>(size.y);
  if (w <= 0 || h <= 0) {
    error_ = "empty output";
    return false;
  }
  // Four bytes per pixel and no padding between rows, matching the row length passed below.
  out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) != 0) {
    error_ = std::string("cannot read pixels: ") + SDL_GetError();
    return false;
  }
  // The screen is opaque; blending leaves alpha slightly below full.
  for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return true;
}

bool Renderer::writePng(const std::string& path) {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  if (!readPixels(rgba, w, h)) return false;
  return writePngRgba(path, rgba, w, h, error_);
}

// ---------------------------------------------------------------------------
// Offscreen.

OffscreenRenderer::OffscreenRenderer(int width, int height) {
  w_ = std::clamp(width, 1, 8192);
  h_ = std::clamp(height, 1, 8192);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) {
    error_ = std::string("cannot create a surface: ") + SDL_GetError();
    // attach() is not reached, so the renderer stays detached and render() returns early; error_
    // holds the reason.
    return;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface_);
  if (!r) {
    error_ = std::string("cannot create a software renderer: ") + SDL_GetError();
    return;
  }
  attach(r);
}

OffscreenRenderer::~OffscreenRenderer() {
  detach();  // the software renderer draws into the surface
  if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenRenderer::screenshot(const std::string& pngPath) { return writePng(pngPath); }

// Reads the surface directly and gives an empty value outside it. Alpha is reported as full, as in
// readPixels().
Rgba OffscreenRenderer::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= w_ || y >= h_) return {};
  // Rows are `pitch` bytes apart, which can be more than four times the width.
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface_->pitch;
  const std::uint8_t* p = row + x * 4;
  return {p[0], p[1], p[2], 255};
}

}  // namespace fm
