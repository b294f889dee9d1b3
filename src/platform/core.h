// The engine's object model: objects with a transform and a hierarchy,
// components with lifecycle hooks, safe handles, scenes, game time and
// timers. See docs/engine.md for the lifecycle order.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/math.h"

namespace fm {

class World;
class GameObject;
class Component;
class Fields;
struct Contact;

using ComponentId = std::uint64_t;

namespace detail {
// Live objects and components by id: what makes handles safe. Ids only
// grow, so the table is in pages of consecutive ids: a look-up is two
// index reads, and a page goes once every id in it has come and gone.
template <class T>
class Registry {
 public:
  T* find(std::uint64_t id) const {
    std::uint64_t page = id >> kPageBits;
    if (page >= pages_.size() || !pages_[page]) return nullptr;
    return pages_[page]->slots[id & kPageMask];
  }
  void add(std::uint64_t id, T* p) {
    std::uint64_t page = id >> kPageBits;
    if (page >= pages_.size()) pages_.resize(page + 1);
    if (!pages_[page]) {
      pages_[page] = std::make_unique<Page>();
      // The page before may have emptied while ids were still being given in it.
      if (page > 0 && pages_[page - 1] && pages_[page - 1]->live == 0) pages_[page - 1].reset();
    }
    T*& slot = pages_[page]->slots[id & kPageMask];
    if (!slot) ++pages_[page]->live;
    slot = p;
  }
  void erase(std::uint64_t id, std::uint64_t nextId) {
    std::uint64_t page = id >> kPageBits;
    if (page >= pages_.size() || !pages_[page]) return;
    Page& pg = *pages_[page];
    T*& slot = pg.slots[id & kPageMask];
    if (!slot) return;
    slot = nullptr;
    // No id of a page that the counter has passed comes back.
    if (--pg.live == 0 && ((page + 1) << kPageBits) <= nextId) pages_[page].reset();
  }

 private:
  static constexpr unsigned kPageBits = 10;
  static constexpr std::uint64_t kPageMask = (std::uint64_t{1} << kPageBits) - 1;
  struct Page {
    T* slots[std::size_t{1} << kPageBits] = {};
    std::size_t live = 0;
  };
  std::vector<std::unique_ptr<Page>> pages_;
};

inline Registry<GameObject> objectTable;
inline Registry<Component> componentTable;
inline GameObject* lookupObject(int id) {
  return id > 0 ? objectTable.find(static_cast<std::uint64_t>(id)) : nullptr;
}
inline Component* lookupComponent(ComponentId id) { return componentTable.find(id); }

// Bits of Component::overriddenHooks(): which per-step and event hooks a
// component type overrides, so the world calls only those.
enum HookBit : unsigned {
  kHookStart = 1u << 0,
  kHookFixedStep = 1u << 1,
  kHookFrame = 1u << 2,
  kHookLateFrame = 1u << 3,
  kHookContactBegin = 1u << 4,
  kHookContactEnd = 1u << 5,
  kHookTriggerEnter = 1u << 6,
  kHookTriggerStay = 1u << 7,
  kHookTriggerExit = 1u << 8,
  kAllHooks = ~0u,
};

// A hook is overridden when its member pointer no longer names
// Component's own (empty) hook.
template <class Hook, class Base>
constexpr unsigned hookBitIf(unsigned bit) {
  return std::is_same_v<Hook, Base> ? 0u : bit;
}
}  // namespace detail

// A handle to an object: reads as null once the object is destroyed.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  ObjectRef(const GameObject* o);
  ObjectRef(const GameObject& o);

  GameObject* get() const { return id_ ? detail::lookupObject(id_) : nullptr; }
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  int id() const { return id_; }
  bool operator==(const ObjectRef& o) const { return id_ == o.id_; }

 private:
  int id_ = 0;
};

// A handle to a component of type T: reads as null once the component
// or its object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* c);
  Ref(const T& c) : Ref(&c) {}

  T* get() const;
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  ComponentId id() const { return id_; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }

 private:
  ComponentId id_ = 0;
};

using TimerId = std::uint64_t;

// Base of every behaviour. Hooks are called by the engine on the main
// thread. Game components declare FM_COMPONENT(Name) in their body.
class Component {
 public:
  Component() = default;
  // A copy is a fresh, unattached component with the same field values.
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject& object() const { return *owner_; }
  // Kept at attach: a hook reaching the world does not read its object.
  World& world() const { return *world_; }
  ComponentId componentId() const { return cid_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, and its object is shown in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual const char* typeName() const = 0;
  virtual std::unique_ptr<Component> cloneComponent() const = 0;
  // Registers the public fields for the runner, dumps and copies.
  virtual void describe(Fields&) {}

  // Lifecycle hooks.
  virtual void onCreate() {}
  virtual void onShow() {}
  virtual void onHide() {}
  virtual void onStart() {}
  virtual void onFixedStep() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onDestroy() {}
  // Physics events, delivered after the physics step.
  virtual void onContactBegin(const Contact&) {}
  virtual void onContactEnd(const Contact&) {}
  virtual void onTriggerEnter(const Contact&) {}
  virtual void onTriggerStay(const Contact&) {}
  virtual void onTriggerExit(const Contact&) {}

  // Which hooks the component's type overrides (detail::HookBit). Set by
  // FM_COMPONENT; a type without it, or a subclass that has no
  // FM_COMPONENT of its own, counts as overriding every hook.
  virtual unsigned overriddenHooks() const { return detail::kAllHooks; }
  // The key of the component's exact type (FM_COMPONENT), or null.
  virtual const void* typeKeyOf() const { return nullptr; }
  // typeKeyOf(), read once at attach: a type check without typeid.
  const void* typeKey() const { return typeKey_; }
  // The type overrides one of these hooks (bits of detail::HookBit).
  bool overrides(unsigned hookBits) const { return (hooks_ & hookBits) != 0; }

  // For a component whose fixed steps would do nothing until something
  // changes it: the world leaves it out of them until resumeFixedStep(),
  // or until the runner writes one of its fields. Nothing else changes
  // (its other hooks and events go on).
  void pauseFixedStep() { setFixedPaused(true); }
  void resumeFixedStep() { setFixedPaused(false); }
  bool fixedStepPaused() const { return fixedPaused_; }
  // Destroyed, or waiting for the end of the frame to be.
  bool isDestroyed() const { return destroyed_; }

  // Timers in game seconds (scaled time). `every` <= 0 means once.
  // Timers keep running while the object is hidden; they end with the
  // component. Returns an id for cancelTimer.
  TimerId after(float delay, std::function<void()> fn);
  TimerId repeat(float first, float every, std::function<void()> fn);
  void cancelTimer(TimerId id);
  void cancelAllTimers();

  // Engine internals.
  struct Internal;

 private:
  friend class GameObject;
  friend class World;
  friend struct Internal;
  GameObject* owner_ = nullptr;
  World* world_ = nullptr;
  ComponentId cid_ = 0;
  bool enabled_ = true;
  bool created_ = false;  // onCreate ran
  bool shown_ = false;    // onShow ran without a matching onHide
  bool started_ = false;  // onStart ran
  // Place in the world's scene order as last worked out; kNoOrder for a
  // component attached since.
  static constexpr std::uint32_t kNoOrder = ~std::uint32_t{0};
  std::uint32_t orderAt_ = kNoOrder;
  // Likewise in the world's per-hook lists (fixed step, frame, late frame).
  std::uint32_t hookAt_[3] = {kNoOrder, kNoOrder, kNoOrder};
  bool destroyed_ = false;    // onDestroy ran or pending
  bool fixedPaused_ = false;  // pauseFixedStep()
  void setFixedPaused(bool paused);
  unsigned hooks_ = detail::kAllHooks;  // overriddenHooks(), read once at attach
  const void* typeKey_ = nullptr;

 protected:
  // Called once the component is on its object, before any other hook
  // (templates and copies included). Engine components use it to make
  // themselves known to the world.
  virtual void onAttach() {}
  // Called on every component of a scene just built, hidden ones
  // included, once its creation hooks have run: storage a component will
  // need while the scene runs is made here, not mid-match.
  virtual void onSceneBuilt() {}
};

// The body of overriddenHooks() for the component type Name.
#define FM_DETAIL_HOOKS(Name)                                                               \
  unsigned overriddenHooks() const override {                                               \
    using Self_ = Name;                                                                     \
    using Plain_ = void (::fm::Component::*)();                                             \
    using Event_ = void (::fm::Component::*)(const ::fm::Contact&);                         \
    if (typeid(*this) != typeid(Self_)) return ::fm::detail::kAllHooks;                     \
    namespace d_ = ::fm::detail;                                                            \
    return d_::hookBitIf<decltype(&Self_::onStart), Plain_>(d_::kHookStart) |               \
           d_::hookBitIf<decltype(&Self_::onFixedStep), Plain_>(d_::kHookFixedStep) |       \
           d_::hookBitIf<decltype(&Self_::onFrame), Plain_>(d_::kHookFrame) |               \
           d_::hookBitIf<decltype(&Self_::onLateFrame), Plain_>(d_::kHookLateFrame) |       \
           d_::hookBitIf<decltype(&Self_::onContactBegin), Event_>(d_::kHookContactBegin) | \
           d_::hookBitIf<decltype(&Self_::onContactEnd), Event_>(d_::kHookContactEnd) |     \
           d_::hookBitIf<decltype(&Self_::onTriggerEnter), Event_>(d_::kHookTriggerEnter) | \
           d_::hookBitIf<decltype(&Self_::onTriggerStay), Event_>(d_::kHookTriggerStay) |   \
           d_::hookBitIf<decltype(&Self_::onTriggerExit), Event_>(d_::kHookTriggerExit);    \
  }

// A key of the component type Name, the same in every translation unit
// (the address of one static), and typeKeyOf(), which gives it only to an
// object of exactly that type (a subclass without FM_COMPONENT of its own
// gets none).
#define FM_DETAIL_TYPE_KEY(Name)                                  \
  using FmKeyed_ = Name;                                          \
  static const void* fmTypeKey() {                                \
    static const char key = 0;                                    \
    return &key;                                                  \
  }                                                               \
  const void* typeKeyOf() const override {                        \
    return typeid(*this) == typeid(Name) ? fmTypeKey() : nullptr; \
  }

#define FM_COMPONENT(Name)                                           \
 public:                                                             \
  static constexpr const char* kTypeName = #Name;                    \
  const char* typeName() const override { return kTypeName; }        \
  std::unique_ptr<::fm::Component> cloneComponent() const override { \
    return std::make_unique<Name>(*this);                            \
  }                                                                  \
  FM_DETAIL_HOOKS(Name)                                              \
  FM_DETAIL_TYPE_KEY(Name)

// Same as FM_COMPONENT but with a type name for the runner that differs
// from the class name (engine components: "body", "sprite", ...).
#define FM_COMPONENT_NAMED(Name, Label)                              \
 public:                                                             \
  static constexpr const char* kTypeName = Label;                    \
  const char* typeName() const override { return kTypeName; }        \
  std::unique_ptr<::fm::Component> cloneComponent() const override { \
    return std::make_unique<Name>(*this);                            \
  }                                                                  \
  FM_DETAIL_HOOKS(Name)                                              \
  FM_DETAIL_TYPE_KEY(Name)

namespace detail {
// T has a type key of its own (FM_COMPONENT in T itself).
template <class T>
concept KeyedType = std::is_same_v<typename T::FmKeyed_, T>;
// The component as a T, or null. A final class has no subclasses, so its
// exact type answers what dynamic_cast would, for much less.
template <class T>
T* componentAs(Component* c) {
  if constexpr (std::is_final_v<T> && KeyedType<T>)
    return c->typeKey() == T::fmTypeKey() ? static_cast<T*>(c) : nullptr;
  else if constexpr (std::is_final_v<T>)
    return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}
}  // namespace detail

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  World& world() const { return *world_; }
  // Unique per live object in this process; never reused.
  int id() const { return id_; }

  const std::string& name() const { return name_; }
  void setName(std::string n);
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool hasTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  // Shows or hides the object; shown hooks run again on every show.
  void setActive(bool on);
  bool isTemplate() const { return template_; }
  bool pendingDestroy() const { return pendingDestroy_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // keepWorld: the world pose stays where it is.
  void setParent(GameObject* p, bool keepWorld = true);
  GameObject* child(std::string_view name) const;       // direct child
  GameObject* descendant(std::string_view name) const;  // depth first
  std::string path() const;                             // "Root/Child"

  // Transform: local values relative to the parent.
  Vec3 localPosition() const { return localPos_; }
  void setLocalPosition(Vec3 p) {
    if (!sameBits(localPos_, p)) transformChanged();
    localPos_ = p;
  }
  float localRotation() const { return localRot_; }
  void setLocalRotation(float deg) {
    if (!sameBits(localRot_, deg)) transformChanged();
    localRot_ = deg;
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    if (!sameBits(localScale_, s)) {
      transformChanged();
      scaleChangedAt_ = changedAt_;
    }
    localScale_ = s;
  }

  // World forms.
  // Roots and kept poses answer inline; the rest is worked out.
  Vec3 position() const {
    if (!parent_) return localPos_;
    if (positionAt_ && keptSince(positionAt_)) return position_;
    return workOutPosition();
  }
  void setPosition(Vec3 p);
  void setPosition(Vec2 p) { setPosition(Vec3(p, position().z)); }
  float rotation() const {
    if (!parent_) return localRot_;
    if (rotationAt_ && keptSince(rotationAt_)) return rotation_;
    return workOutRotation();
  }
  void setRotation(float deg);
  // setPosition(p) then setRotation(deg), reading the parent's pose once.
  // Returns the world pose as position() and rotation() read it back then.
  struct Pose {
    Vec2 position;
    float rotation = 0.0f;
  };
  Pose setPose(Vec2 p, float deg);
  Vec3 lossyScale() const {
    if (!parent_) return localScale_;
    if (scaleKeptSince(scaleAt_)) return scale_;
    return workOutScale();
  }
  // Local point of this object to world and back (scale included).
  Vec2 toWorld(Vec2 local) const;
  Vec2 toLocal(Vec2 world) const;
  // World direction of a local direction (rotation only).
  Vec2 toWorldDirection(Vec2 local) const;
  Vec2 up() const { return toWorldDirection({0, 1}); }
  Vec2 right() const { return toWorldDirection({1, 0}); }
  // A stamp of the transform clock, and whether no local value up the
  // parent chain has changed since it was taken (the world pose then
  // reads the same as it did then).
  static std::uint64_t transformStamp() { return ++transformClock_; }
  bool poseKeptSince(std::uint64_t stamp) const { return stamp && keptSince(stamp); }
  // Only this object's own local values are unchanged since the stamp.
  bool localKeptSince(std::uint64_t stamp) const { return stamp && changedAt_ < stamp; }
  // No scale (and no parent) up the chain has changed since the stamp.
  bool scaleKeptSince(std::uint64_t stamp) const {
    if (!stamp) return false;
    for (const GameObject* o = this; o; o = o->parent_)
      if (o->scaleChangedAt_ >= stamp) return false;
    return true;
  }
  // Moves by delta along the object's own axes (selfAxes) or world axes.
  void translate(Vec2 delta, bool selfAxes);

  // Components.
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = detail::componentAs<T>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = detail::componentAs<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  // This object first, then descendants depth first.
  template <class T>
  T* getInChildren(bool includeHidden = false) const {
    if (!includeHidden && !activeInHierarchy()) return nullptr;
    if (auto* t = get<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->getInChildren<T>(includeHidden)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAllInChildren(bool includeHidden = true) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeHidden);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* getInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->get<T>()) return t;
    return nullptr;
  }
  Component* componentByType(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Survives scene loads (moves the object to the root level).
  void keepAcrossLoads();
  bool keptAcrossLoads() const { return persistent_; }

 private:
  friend class World;
  friend class Component;
  GameObject(World& w, int id, std::string name);
  void attach(std::unique_ptr<Component> c);
  template <class T>
  T* firstInChildren(bool includeHidden) const {
    if (!includeHidden && !activeInHierarchy()) return nullptr;
    for (auto& c : components_)
      if (auto* t = detail::componentAs<T>(c.get()); t && !c->destroyed_) return t;
    for (auto* ch : children_)
      if (T* t = ch->firstInChildren<T>(includeHidden)) return t;
    return nullptr;
  }
  // World poses are kept until this object or an ancestor changes: every
  // change of a local value takes a new stamp from one clock, and a kept
  // pose is good while it is newer than every stamp up its parent chain.
  void transformChanged() { changedAt_ = ++transformClock_; }
  bool keptSince(std::uint64_t stamp) const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (o->changedAt_ >= stamp) return false;
    return true;
  }
  Vec3 workOutPosition() const;
  // position().z without working out x and y.
  float worldZ() const;
  float workOutRotation() const;
  Vec3 workOutScale() const;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeHidden) const {
    if (!includeHidden && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = detail::componentAs<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (auto* ch : children_) ch->collectInChildren<T>(out, includeHidden);
  }

  // The transform first: the physics step and the pose caches read these
  // for many objects each step, so they share the object's first lines.
  GameObject* parent_ = nullptr;
  Vec3 localPos_;
  float localRot_ = 0.0f;
  Vec3 localScale_{1, 1, 1};
  bool active_ = true;
  inline static std::uint64_t transformClock_ = 0;
  std::uint64_t changedAt_ = 0;       // last change of a local value or the parent
  std::uint64_t scaleChangedAt_ = 0;  // last change of the local scale or the parent
  mutable std::uint64_t positionAt_ = 0, rotationAt_ = 0, scaleAt_ = 0;
  mutable Vec3 position_;
  mutable float rotation_ = 0.0f;
  mutable Vec3 scale_;
  // cos and sin of the angles toWorld and toLocal turn by (the local
  // rotation and its negative), kept while the angle is the same.
  // Each takes its numbers from the other when that holds the negated
  // angle: for a finite angle, sin(-a) is -sin(a) and cos(-a) is cos(a)
  // bit for bit.
  struct Turn {
    float degrees = 0.0f, c = 1.0f, s = 0.0f;
    Vec2 apply(Vec2 v, float deg, const Turn& mirror);
  };
  mutable Turn turn_, unturn_;

  World* world_;
  int id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool template_ = false;
  bool persistent_ = false;
  bool pendingDestroy_ = false;
  bool inBatch_ = false;     // created in a build or copy whose hooks have not run yet
  std::size_t ownedAt_ = 0;  // index in the world's list of owned objects
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // One level of toWorld and toLocal: from this object's frame to its
  // parent's, and back.
  Vec2 fromLocal(Vec2 v) const {
    return turn_.apply(Vec2(v.x * localScale_.x, v.y * localScale_.y), localRot_, unturn_) +
           localPos_.xy();
  }
  Vec2 intoLocal(Vec2 v) const {
    v = unturn_.apply(v - localPos_.xy(), -localRot_, turn_);
    return {localScale_.x == 0.0f ? 0.0f : v.x / localScale_.x,
            localScale_.y == 0.0f ? 0.0f : v.y / localScale_.y};
  }
};

// The first T on an object, kept between calls and looked up again only
// when asked about another object or when the kept one is gone or
// destroyed. Components are only added after the others, so the first
// one found stays the first while it lives.
template <class T>
class KeptComponent {
 public:
  T* of(GameObject& o) {
    T* t = kept_.get();
    if (objectId_ != o.id() || !t || t->isDestroyed()) [[unlikely]]
      return find(o);
    return t;
  }

 private:
  // Apart, so that the kept answer above stays a short call.
  [[gnu::noinline]] T* find(GameObject& o) {
    T* t = o.get<T>();
    kept_ = Ref<T>(t);
    objectId_ = o.id();
    return t;
  }
  int objectId_ = 0;
  Ref<T> kept_;
};

// Game time. All durations in seconds.
struct Time {
  float fixedStep = 0.02f;     // length of one physics step (setting)
  float frameDelta = 0.0f;     // real duration of the current frame
  float timeScale = 1.0f;      // 0 stops physics steps and timers
  float maxStepsPerFrame = 8;  // a stall cannot spiral
  std::int64_t stepCount = 0;  // physics steps run so far
  std::int64_t frameCount = 0;
  double gameTime = 0.0;  // scaled time, drives timers
  double accumulator = 0.0;
  // Scaled duration of the current frame.
  float scaledFrameDelta() const { return frameDelta * timeScale; }
};

using SceneBuilder = std::function<void(World&)>;

class PhysicsWorld;
struct Services;

// Owns every object, the scenes, game time and timers. One per run.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  PhysicsWorld& physics() { return *physics_; }
  Services& services() { return *services_; }

  // Objects. Hooks of objects created outside a scene build or a copy
  // run at once (onCreate, then onShow when shown).
  GameObject& create(std::string name, GameObject* parent = nullptr);
  // An object that is never stepped, shown or found: a template to copy.
  GameObject& createTemplate(std::string name, GameObject* parent = nullptr);
  // Copies an object with its children, components and field values;
  // references into the original point into the copy.
  GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject& instantiate(const GameObject& original, Vec3 position, float rotation,
                          GameObject* parent = nullptr);
  // Takes effect at the end of the frame.
  void destroy(GameObject& o);
  void destroy(Component& c);

  // Lookups among loaded (non-template) objects, in scene order.
  GameObject* find(std::string_view name) const;  // first shown
  GameObject* findIncludingHidden(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;                  // first shown
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;  // shown
  std::vector<GameObject*> allObjects() const;  // scene order, hidden included
  template <class T>
  std::vector<T*> all(bool includeHidden = true) const {
    std::vector<T*> out;
    for (auto* r : roots_)
      if (!r->template_) r->collectInChildren<T>(out, includeHidden);
    return out;
  }
  // The same as all<T>() into a list the caller keeps (cleared first), so
  // a lookup made often reuses its storage.
  template <class T>
  void collect(std::vector<T*>& out, bool includeHidden = true) const {
    out.clear();
    for (auto* r : roots_)
      if (!r->template_) r->collectInChildren<T>(out, includeHidden);
  }
  template <class T>
  T* first(bool includeHidden = false) const {
    for (auto* r : roots_)
      if (!r->template_)
        if (T* t = r->firstInChildren<T>(includeHidden)) return t;
    return nullptr;
  }
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Live objects, templates included.
  std::size_t objectCount() const { return owned_.size(); }

  // Scenes.
  void registerScene(int index, std::string name, SceneBuilder builder);
  bool hasScene(int index) const;
  int sceneCount() const;
  // Takes effect at the end of the frame.
  void loadScene(int index);
  void reloadScene();
  // Loads at once (start-up, tests).
  void loadSceneNow(int index);
  const std::string& sceneName() const { return sceneName_; }
  int sceneIndex() const { return sceneIndex_; }
  bool sceneLoadPending() const { return pendingScene_ >= 0; }

  // One frame of `dt` real seconds: fixed steps from the accumulator,
  // frame hooks, timers, after-frame hooks, then end-of-frame work.
  void frame(float dt);
  // One frame of exactly one fixed step (scripted runs, tests).
  void stepFrame();
  // Runs only one physics step with its hooks (used by frame()).
  void fixedStep();

  // Called when a component or object changes in a way that changes the
  // scene order; internal.
  void markOrderDirty() {
    orderDirty_ = true;
    ++lookupVersion_;
  }
  // Changes whenever what a lookup by name, tag or type could find may
  // have changed (objects made, moved in the tree, shown, hidden, renamed
  // or destroyed; components added, enabled, disabled or destroyed).
  // Lookups that are kept between frames compare it.
  std::uint64_t lookupVersion() const { return lookupVersion_; }
  void lookupsChanged() { ++lookupVersion_; }
  // Cameras attached so far (some may be gone or hidden): what
  // mainCamera() chooses from without walking every object.
  const std::vector<ComponentId>& cameras() const { return cameras_; }
  void noteCamera(const Component& camera);
  void forgetGoneCameras();
  // The main camera chosen at lookupVersion() `version` (render.h).
  struct CameraChoice {
    std::uint64_t version = ~std::uint64_t{0};
    ComponentId camera = 0;
  };
  CameraChoice& mainCameraChoice() { return mainCameraChoice_; }
  struct Internal;

 private:
  friend class GameObject;
  friend class Component;
  friend struct Internal;

  void runCreationHooks(std::vector<GameObject*> created);
  void beginBatch() { ++batchDepth_; }
  void endBatch();
  void runHooksOn(Component& c);
  void endOfFrame();
  void destroyNow(GameObject* o);
  static void collectChildrenFirst(GameObject* o, std::vector<GameObject*>& out);
  void unloadScene();
  void runStarts();
  void startPass();
  const std::vector<Component*>& order();
  void appendOrder(GameObject* o);
  void callEach(int list, void (Component::*hook)());
  std::vector<int>& scratchIds();
  void releaseScratchIds() { --scratchDepth_; }
  void tickTimers();
  void showHierarchy(GameObject* o);
  void hideHierarchy(GameObject* o);

  Time time_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Services> services_;
  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> order_;
  // The components of order_ whose type overrides each hook, each with
  // whether it is to be called now (hookLive()).
  struct HookEntry {
    Component* c;
    bool live;
  };
  static constexpr int kHookLists = 3;
  static constexpr int kFixedStepList = 0, kFrameList = 1, kLateFrameList = 2;
  static constexpr unsigned kHookListBits[kHookLists] = {detail::kHookFixedStep, detail::kHookFrame,
                                                         detail::kHookLateFrame};
  std::vector<HookEntry> hookOrder_[kHookLists];
  static bool hookLive(const Component& c, int list) {
    return c.shown_ && !c.destroyed_ && !(list == kFixedStepList && c.fixedPaused_);
  }
  void hookLiveChanged(Component& c);
  void markShown(Component& c) {
    c.shown_ = true;
    noteShown(c);
    hookLiveChanged(c);
  }
  void markHidden(Component& c) {
    c.shown_ = false;
    hookLiveChanged(c);
  }
  void markDestroyed(Component& c) {
    c.destroyed_ = true;
    hookLiveChanged(c);
  }
  // Components shown since the last start pass whose type has an
  // onStart, and the pass's own list (storage kept between passes).
  struct StartEntry {
    std::uint32_t at;
    ComponentId id;
  };
  std::vector<ComponentId> startQueue_;
  std::vector<StartEntry> startPass_;
  void noteShown(const Component& c) {
    if ((c.hooks_ & detail::kHookStart) && !c.started_) startQueue_.push_back(c.cid_);
  }
  // Id lists for tree walks whose hooks may change the tree (a deque:
  // a nested walk adding a list leaves the outer ones in place).
  static constexpr int kScratchDepths = 6;
  static constexpr std::size_t kTimerRoom = 256;
  static constexpr std::size_t kStartRoom = 512;
  static constexpr std::size_t kScratchIds = 512;
  std::deque<std::vector<int>> scratchIds_;
  int scratchDepth_ = 0;
  bool orderDirty_ = true;
  std::uint64_t lookupVersion_ = 0;
  std::vector<ComponentId> cameras_;
  CameraChoice mainCameraChoice_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  std::vector<Component*> destroyingComponents_;  // storage kept between frames
  std::vector<GameObject*> freeOrder_;            // likewise
  int batchDepth_ = 0;
  std::vector<GameObject*> batchCreated_;

  struct SceneEntry {
    int index;
    std::string name;
    SceneBuilder builder;
  };
  std::vector<SceneEntry> scenes_;
  std::string sceneName_;
  int sceneIndex_ = -1;
  int pendingScene_ = -1;

  struct Timer {
    TimerId id;
    ComponentId owner;
    double due;
    float every;
    std::function<void()> fn;
  };
  std::vector<Timer> timers_;
  TimerId nextTimer_ = 1;
  bool inFixedStep_ = false;
};

template <class T>
Ref<T>::Ref(const T* c) : id_(c ? static_cast<const Component*>(c)->componentId() : 0) {}

template <class T>
T* Ref<T>::get() const {
  if (!id_) return nullptr;
  Component* c = detail::lookupComponent(id_);
  return c ? static_cast<T*>(c) : nullptr;
}

}  // namespace fm
