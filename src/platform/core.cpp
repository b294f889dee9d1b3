/*
 * Runs a tree of game objects and the components on them: the world owns the objects, calls the
 * component hooks and advances time. frame() takes the fixed steps, then the frame hooks, timers
 * and late-frame hooks, and last frees what was marked for destruction and loads a pending scene.
 * Inside a batch onCreate and onShow are held back until the outermost endBatch(), so that they
 * meet a finished tree. Hooks may create, hide or destroy objects, so walks that call them keep
 * ids and look each one up again. Changes to the tree mark the scene order dirty, and order()
 * rebuilds it before the next pass.
 */
#include "platform/core.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/fields.h"
#include "platform/maths.h"
#include "platform/physics.h"
#include "platform/services.h"

namespace fm {

namespace {

// Ids start at 1, which leaves 0 free for "none": an ObjectRef made from null holds 0, and a timer
// with owner 0 is dead.
int nextObjectId = 1;
ComponentId nextComponentId = 1;

}  // namespace

namespace detail {}  // namespace detail

ObjectRef::ObjectRef(const GameObject* o) : id_(o ? o->id() : 0) {}
ObjectRef::ObjectRef(const GameObject& o) : id_(o.id()) {}

// ---------------------------------------------------------------- Component

Component::Component(const Component& other) : enabled_(other.enabled_) {}

// cid_ is set by attach(), so a component that never reached an object has no table entry to
// remove.
Component::~Component() {
  if (cid_) detail::componentTable.erase(cid_, nextComponentId);
}

bool Component::isActiveAndEnabled() const {
  return owner_ && enabled_ && !owner_->isTemplate() && owner_->activeInHierarchy();
}

// The flag changes in every case, but hooks run only for a created component outside a batch. For
// the others the flag is enough: runCreationHooks() and showHierarchy() read it when their turn
// comes. The shown mark is changed before the hook, so a hook that calls back in here finds the
// new state.
void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_) owner_->world_->lookupsChanged();
  if (!owner_ || owner_->isTemplate() || owner_->inBatch_ || !created_ || destroyed_) return;
  if (on && !shown_ && owner_->activeInHierarchy()) {
    owner_->world_->markShown(*this);
    onShow();
  } else if (!on && shown_) {
    owner_->world_->markHidden(*this);
    onHide();
  }
}

// An interval of 0 makes it fire once, since tickTimers() repeats only timers whose interval is
// above 0.
TimerId Component::after(float delay, std::function<void()> fn) {
  return repeat(delay, 0.0f, std::move(fn));
}

// The due time is on the game clock, so the timer waits while game time stands still. A negative
// first delay counts as 0. The timer belongs to this component and is dropped once the component
// is gone.
TimerId Component::repeat(float first, float every, std::function<void()> fn) {
  World& w = world();
  TimerId id = w.nextTimer_++;
  w.timers_.push_back({id, cid_, w.time_.gameTime + std::max(0.0f, first), every, std::move(fn)});
  return id;
}

// Only marks the entry. Erasing it here would shift the list under tickTimers(), which holds an
// index into it while a timer's function runs.
void Component::cancelTimer(TimerId id) {
  auto& t = world().timers_;
  for (auto& timer : t)
    if (timer.id == id) timer.owner = 0;  // pruned on the next tick
}

void Component::cancelAllTimers() {
  for (auto& timer : world().timers_)
    if (timer.owner == cid_) timer.owner = 0;
}

// --------------------------------------------------------------- GameObject

GameObject::GameObject(World& w, int id, std::string name)
    : world_(&w), id_(id), name_(std::move(name)) {
  detail::objectTable.add(static_cast<std::uint64_t>(id_), this);
}

GameObject::~GameObject() {
  detail::objectTable.erase(static_cast<std::uint64_t>(id_),
                            static_cast<std::uint64_t>(nextObjectId));
  // Components go first, newest first, while the object is still whole.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::setName(std::string n) {
  name_ = std::move(n);
  world_->lookupsChanged();
}

void GameObject::setLayer(int layer) {
  // Out-of-range layers are pulled in, so 40 becomes 31 and -1 becomes 0.
  layer = std::clamp(layer, 0, 31);
  if (layer_ == layer) return;
  layer_ = layer;
  if (!template_) world_->physics().onLayerChanged(*this);
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

// Hooks depend on the state of the whole chain, not on this flag alone. Switching on a child of a
// hidden parent changes its flag but not activeInHierarchy(), so nothing is called until the
// parent is shown.
void GameObject::setActive(bool on) {
  if (active_ == on) return;
  bool was = activeInHierarchy();
  active_ = on;
  world_->lookupsChanged();
  bool now = activeInHierarchy();
  if (template_ || inBatch_ || was == now) return;
  if (now)
    world_->showHierarchy(this);
  else
    world_->hideHierarchy(this);
}

void GameObject::setParent(GameObject* p, bool keepWorld) {
  if (p == parent_ || p == this) return;
  for (GameObject* a = p; a; a = a->parent_)
    if (a == this) return;  // would make a cycle
  // The world pose has to be read before the move, while the old parent still defines it.
  Vec3 pos = position();
  float rot = rotation();
  Vec3 scale = lossyScale();
  bool was = activeInHierarchy();
  auto& from = parent_ ? parent_->children_ : world_->roots_;
  from.erase(std::remove(from.begin(), from.end(), this), from.end());
  parent_ = p;
  transformChanged();
  // A new parent changes the world scale as well, so kept scales must count as out of date too.
  scaleChangedAt_ = changedAt_;
  (p ? p->children_ : world_->roots_).push_back(this);
  if (keepWorld) {
    setPosition(pos);
    setRotation(rot);
    Vec3 ps = p ? p->lossyScale() : Vec3{1, 1, 1};
    // Under a parent scaled by 2, a world scale of 6 becomes a local 3. A parent scale of 0 cannot
    // be divided out, so the world value is used as it stands.
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    setLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
  }
  world_->markOrderDirty();
  bool now = activeInHierarchy();
  if (template_ || inBatch_ || was == now) return;
  if (now)
    world_->showHierarchy(this);
  else
    world_->hideHierarchy(this);
}

GameObject* GameObject::child(std::string_view n) const {
  for (auto* c : children_)
    if (c->name_ == n) return c;
  return nullptr;
}

// Searches depth first: a match deep below the first child is returned before a direct second
// child of the same name.
GameObject* GameObject::descendant(std::string_view n) const {
  for (auto* c : children_) {
    if (c->name_ == n) return c;
    if (auto* d = c->descendant(n)) return d;
  }
  return nullptr;
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

// Needs a parent. Depth takes no part in the rotation: a parent at z 10 with z scale 2 and a local
// z of 3 give 10 + 3 * 2 = 16. The clock stamp lets later reads tell whether the kept value still
// holds.
Vec3 GameObject::workOutPosition() const {
  Vec2 p = parent_->toWorld(localPos_.xy());
  position_ = {p.x, p.y, parent_->position().z + localPos_.z * parent_->lossyScale().z};
  positionAt_ = ++transformClock_;
  return position_;
}

// The reverse of workOutPosition(): world z 16 under a parent at 10 with scale 2 gives (16 - 10) /
// 2 = 3. With a z scale of 0 the plain offset is stored.
void GameObject::setPosition(Vec3 p) {
  if (!parent_) {
    setLocalPosition(p);
    return;
  }
  Vec2 l = parent_->toLocal(p.xy());
  float pz = parent_->position().z;
  float sz = parent_->lossyScale().z;
  setLocalPosition({l.x, l.y, sz == 0.0f ? p.z - pz : (p.z - pz) / sz});
}

// Angles simply add up along the chain and the sum is not wrapped, so 350 under a parent at 20
// gives 370.
float GameObject::workOutRotation() const {
  float r = localRot_;
  for (const GameObject* o = parent_; o; o = o->parent_) r += o->localRot_;
  rotation_ = r;
  rotationAt_ = ++transformClock_;
  return r;
}

void GameObject::setRotation(float deg) {
  setLocalRotation(deg - (parent_ ? parent_->rotation() : 0.0f));
}

GameObject::Pose GameObject::setPose(Vec2 p, float deg) {
  if (!parent_) {
    setPosition(p);
    setRotation(deg);
    return {localPos_.xy(), localRot_};
  }
  // setPosition and setRotation, with each value up the chain read once.
  const GameObject& up = *parent_;
  const float pz = up.parent_ ? up.worldZ() : up.localPos_.z;
  const float sz = up.lossyScale().z;
  // The caller gives only x, y and the angle, so the world z must survive: it comes from the kept
  // position if that still holds, else from the chain, and is turned back into a local z below.
  const float z = positionAt_ && keptSince(positionAt_) ? position_.z : pz + localPos_.z * sz;
  const Vec2 l = up.parent_ ? up.toLocal(p) : up.intoLocal(p);
  const Vec3 lp{l.x, l.y, sz == 0.0f ? z - pz : (z - pz) / sz};
  const float lr = deg - up.rotation();
  // Compared bit for bit, so setting the same pose again does not make kept values out of date.
  // The change is noted before the new stamps are taken further down, so the values stored there
  // are newer than it.
  if (!sameBits(localPos_, lp) || !sameBits(localRot_, lr)) transformChanged();
  localPos_ = lp;
  localRot_ = lr;
  // What position() and rotation() would work out now, from the parent
  // values just read.
  const Vec2 w = up.parent_ ? up.toWorld(l) : up.fromLocal(l);
  float r = lr;
  for (const GameObject* o = parent_; o; o = o->parent_) r += o->localRot_;
  position_ = {w.x, w.y, pz + lp.z * sz};
  rotation_ = r;
  positionAt_ = rotationAt_ = ++transformClock_;
  return {w, r};
}

// Follows z alone up the chain, stopping at the first object whose kept position still holds, and
// so avoids working out x and y. It stores nothing, because the position kept with the stamp has
// to be complete.
float GameObject::worldZ() const {
  if (!parent_) return localPos_.z;
  if (positionAt_ && keptSince(positionAt_)) return position_.z;
  return parent_->worldZ() + localPos_.z * parent_->lossyScale().z;
}

// Multiplies axis by axis and leaves rotation out: local x scales of 0.5, 3 and 2 along the chain
// give 3.
Vec3 GameObject::workOutScale() const {
  Vec3 s = localScale_;
  for (const GameObject* o = parent_; o; o = o->parent_) {
    s.x *= o->localScale_.x;
    s.y *= o->localScale_.y;
    s.z *= o->localScale_.z;
  }
  scale_ = s;
  scaleAt_ = ++transformClock_;
  return s;
}

// The same numbers as Vec2::rotated(deg), without working out cos and
// sin again for the angle of last time.
Vec2 GameObject::Turn::apply(Vec2 v, float deg, const Turn& mirror) {
  if (!sameBits(deg, degrees)) {
    degrees = deg;
    // The mirror holds the turn for the opposite angle. Since cos(-a) = cos(a) and sin(-a) =
    // -sin(a), turning by -30 right after +30 needs only a change of sign. Angles that are not
    // finite take the other branch.
    if (sameBits(-deg, mirror.degrees) && std::isfinite(deg)) {
      c = mirror.c;
      s = -mirror.s;
    } else {
      maths::sincos(deg * kDegToRad, s, c);  // exactly sin and cos, from one reduction
    }
  }
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec2 GameObject::toWorld(Vec2 local) const {
  Vec2 v = fromLocal(local);
  return parent_ ? parent_->toWorld(v) : v;
}

// Undoes toWorld() in the opposite order: the recursion reaches the root first, and each level on
// the way back down takes off its own transform.
Vec2 GameObject::toLocal(Vec2 world) const {
  return intoLocal(parent_ ? parent_->toLocal(world) : world);
}

Vec2 GameObject::toWorldDirection(Vec2 local) const { return local.rotated(rotation()); }

// With selfAxes the delta is turned by the world rotation but not scaled, so its length stays in
// world units. At a rotation of 90 degrees, (1, 0) moves the object by (0, 1).
void GameObject::translate(Vec2 delta, bool selfAxes) {
  Vec2 d = selfAxes ? toWorldDirection(delta) : delta;
  Vec3 p = position();
  setPosition(Vec3{p.x + d.x, p.y + d.y, p.z});
}

Component* GameObject::componentByType(std::string_view typeName) const {
  for (auto& c : components_)
    if (!c->destroyed_ && typeName == c->typeName()) return c.get();
  return nullptr;
}

// Unloading looks at the flag on root objects only, so a child must become a root first or it
// would go with its parent.
void GameObject::keepAcrossLoads() {
  if (parent_) setParent(nullptr, true);
  persistent_ = true;
}

// Owner, world, id and hook bits are set before onAttach(), so that hook can already use them.
// What follows depends on the object: a template's component gets no further hooks, one in a batch
// waits for endBatch(), one on a hidden object waits for showHierarchy(), and otherwise it is
// created and shown at once.
void GameObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->world_ = world_;
  raw->cid_ = nextComponentId++;
  raw->hooks_ = raw->overriddenHooks();
  raw->typeKey_ = raw->typeKeyOf();
  detail::componentTable.add(raw->cid_, raw);
  components_.push_back(std::move(c));
  world_->markOrderDirty();
  raw->onAttach();
  if (template_) return;
  if (inBatch_ || world_->batchDepth_ > 0) {
    // An older object that gains a component during a batch joins the batch too;
    // runCreationHooks() passes over the components it has already created.
    if (!inBatch_) {
      inBatch_ = true;
      world_->batchCreated_.push_back(this);
    }
    return;
  }
  if (!activeInHierarchy()) return;  // created when first shown
  raw->created_ = true;
  raw->onCreate();
  // Everything is checked again because onCreate() may have disabled, shown or destroyed the
  // component, or hidden the object.
  if (raw->enabled_ && !raw->shown_ && !raw->destroyed_ && activeInHierarchy()) {
    world_->markShown(*raw);
    raw->onShow();
  }
}

// -------------------------------------------------------------------- World

World::World()
    : physics_(std::make_unique<PhysicsWorld>(*this)), services_(std::make_unique<Services>()) {
  // Showing and hiding nest (a hook that shows a panel hides its parts);
  // room for the usual depths and tree sizes, so a match's rarer steps
  // (its end) do not allocate.
  for (int i = 0; i < kScratchDepths; ++i) scratchIds_.emplace_back().reserve(kScratchIds);
  // Components that start repeating when first shown add theirs here.
  timers_.reserve(kTimerRoom);
  startQueue_.reserve(kStartRoom);
  startPass_.reserve(kStartRoom);
}

World::~World() {
  // Objects go before the physics world they may hold bodies in.
  pendingScene_ = -1;
  for (auto* r : std::vector<GameObject*>(roots_)) destroyNow(r);
  owned_.clear();
  roots_.clear();
  timers_.clear();
}

GameObject& World::create(std::string name, GameObject* parent) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this, nextObjectId++, std::move(name)));
  GameObject& o = *obj;
  // The object's place in owned_ is remembered so that destroyNow() can take it out without a
  // search.
  o.ownedAt_ = owned_.size();
  owned_.push_back(std::move(obj));
  if (parent) {
    o.parent_ = parent;
    // Whatever is made below a template is a template as well, and so stays out of the batch and
    // gets no creation hooks.
    o.template_ = parent->template_;
    parent->children_.push_back(&o);
  } else {
    roots_.push_back(&o);
  }
  if (batchDepth_ > 0 && !o.template_) {
    o.inBatch_ = true;
    batchCreated_.push_back(&o);
  }
  markOrderDirty();
  return o;
}

GameObject& World::createTemplate(std::string name, GameObject* parent) {
  GameObject& o = create(std::move(name), parent);
  o.template_ = true;
  lookupsChanged();
  // create() has just queued this object as the last of the batch, so pop_back() removes exactly
  // this one.
  if (o.inBatch_) {
    o.inBatch_ = false;
    batchCreated_.pop_back();
  }
  return o;
}

namespace {

// Points copied components at the copies of the objects they referred to. With a map of 5 to 12, a
// link to 5 becomes 12, while a link to 3, outside the copied tree, keeps pointing at the
// original.
void remapReferences(Component& c, const std::unordered_map<int, int>& map) {
  Fields f;
  c.describe(f);
  for (const auto& e : f.entries()) {
    if (e.readOnly || !e.set) continue;
    if (e.kind == FieldKind::Object) {
      Value v = e.get();
      auto* l = std::get_if<ObjectLink>(&v.v);
      if (!l) continue;
      auto it = map.find(l->id);
      if (it != map.end()) e.set(Value(ObjectLink{it->second}));
    } else if (e.kind == FieldKind::List && e.elementKind == FieldKind::Object) {
      Value v = e.get();
      auto* list = std::get_if<ValueList>(&v.v);
      if (!list) continue;
      bool changed = false;
      for (auto& el : *list) {
        auto* l = std::get_if<ObjectLink>(&el.v);
        if (!l) continue;
        auto it = map.find(l->id);
        if (it != map.end()) {
          l->id = it->second;
          changed = true;
        }
      }
      // The list was edited in a local value, so it has to be set again to take effect.
      if (changed) e.set(v);
    }
  }
}

}  // namespace

// Copies the tree first and mends references afterwards, since a component may refer to an object
// that is copied later than itself. The batch keeps onCreate and onShow back until both are done.
// Under a given parent the copy keeps the original's local pose; without one it takes the world
// pose.
GameObject& World::instantiate(const GameObject& original, GameObject* parent) {
  beginBatch();
  std::unordered_map<int, int> map;
  std::vector<GameObject*> copies;
  std::function<GameObject&(const GameObject&, GameObject*)> copyTree =
      [&](const GameObject& src, GameObject* dstParent) -> GameObject& {
    GameObject& dst = create(src.name_, dstParent);
    if (!dstParent || !dstParent->template_) {
      dst.template_ = false;
      if (!dst.inBatch_) {
        dst.inBatch_ = true;
        batchCreated_.push_back(&dst);
      }
    }
    dst.tag_ = src.tag_;
    dst.layer_ = src.layer_;
    dst.active_ = src.active_;
    dst.setLocalPosition(src.localPos_);
    dst.setLocalRotation(src.localRot_);
    dst.setLocalScale(src.localScale_);
    map[src.id_] = dst.id_;
    copies.push_back(&dst);
    // Components already marked destroyed are still in the list until the end of the frame and
    // must not be copied.
    for (auto& c : src.components_)
      if (!c->destroyed_) dst.attach(c->cloneComponent());
    for (auto* ch : src.children_) copyTree(*ch, &dst);
    return dst;
  };
  GameObject& root = copyTree(original, parent);
  if (!parent) {
    // Keep the original's world pose when it had a parent.
    root.setPosition(original.position());
    root.setRotation(original.rotation());
    root.setLocalScale(original.lossyScale());
  }
  for (auto* o : copies)
    for (auto& c : o->components_) remapReferences(*c, map);
  lookupsChanged();  // copied names and shown flags
  endBatch();
  return root;
}

GameObject& World::instantiate(const GameObject& original, Vec3 position, float rotation,
                               GameObject* parent) {
  // This outer batch keeps the inner instantiate() from running the hooks, so onCreate() already
  // sees the requested position and rotation.
  beginBatch();
  GameObject& root = instantiate(original, parent);
  root.setPosition(position);
  root.setRotation(rotation);
  endBatch();
  return root;
}

void World::endBatch() {
  if (--batchDepth_ > 0) return;
  std::vector<GameObject*> created;
  // The list is taken out first, so a hook that opens a batch of its own collects into an empty
  // one.
  created.swap(batchCreated_);
  runCreationHooks(std::move(created));
}

void World::runCreationHooks(std::vector<GameObject*> created) {
  // Ids, not pointers: a hook may destroy objects of the batch.
  std::vector<int> ids;
  ids.reserve(created.size());
  for (auto* o : created) {
    // Cleared for the whole batch before the first hook runs, so a hook that shows or hides a
    // later object takes the normal path.
    o->inBatch_ = false;
    ids.push_back(o->id_);
  }
  for (int id : ids) {
    GameObject* o = detail::lookupObject(id);
    // Hidden objects are left uncreated here; showHierarchy() creates their components when they
    // are first shown.
    if (!o || o->template_ || !o->activeInHierarchy()) continue;
    // Walked by index with the size read each time, because a hook may attach components to the
    // same object and move the list's storage.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      if (!c->created_) {
        c->created_ = true;
        c->onCreate();
      }
      if (c->enabled_ && !c->shown_ && !c->destroyed_ && o->activeInHierarchy()) {
        markShown(*c);
        c->onShow();
      }
    }
  }
}

namespace {

// Depth-first ids of a tree: `enter` decides whether an object (and so
// its subtree) is taken.
template <class Enter>
void collectIds(GameObject* o, std::vector<int>& ids, const Enter& enter) {
  if (!enter(o)) return;
  ids.push_back(o->id());
  for (auto* ch : o->children()) collectIds(ch, ids, enter);
}

}  // namespace

// Gives each nesting depth its own list, so a walk started from a hook does not overwrite the ids
// its caller is still going through. Every call must be matched by releaseScratchIds(), the
// innermost first.
std::vector<int>& World::scratchIds() {
  if (scratchDepth_ == static_cast<int>(scratchIds_.size())) scratchIds_.emplace_back();
  std::vector<int>& ids = scratchIds_[static_cast<std::size_t>(scratchDepth_++)];
  ids.clear();
  return ids;
}

void World::showHierarchy(GameObject* root) {
  // Ids: a hook may destroy or hide parts of the tree.
  std::vector<int>& ids = scratchIds();
  collectIds(root, ids, [](GameObject* o) { return o->active_; });
  for (std::size_t k = 0; k < ids.size(); ++k) {
    int id = ids[k];
    GameObject* o = detail::lookupObject(id);
    // An earlier hook may have hidden this object again after the ids were collected.
    if (!o || !o->activeInHierarchy()) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      if (!c->created_) {
        c->created_ = true;
        c->onCreate();
      }
      if (c->enabled_ && !c->shown_ && !c->destroyed_ && o->activeInHierarchy()) {
        markShown(*c);
        c->onShow();
      }
    }
  }
  releaseScratchIds();
}

void World::hideHierarchy(GameObject* root) {
  std::vector<int>& ids = scratchIds();
  // Hidden objects below are already hidden.
  collectIds(root, ids, [root](GameObject* o) { return o->active_ || o == root; });
  for (std::size_t k = 0; k < ids.size(); ++k) {
    int id = ids[k];
    GameObject* o = detail::lookupObject(id);
    // An earlier onHide() may have shown this part again; it then keeps its shown components.
    if (!o || o->activeInHierarchy()) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->shown_) {
        markHidden(*c);
        c->onHide();
      }
    }
  }
  releaseScratchIds();
}

// Only queues the object, so a hook can destroy its own object and still finish. The flag keeps a
// second call from queueing it twice.
void World::destroy(GameObject& o) {
  if (o.pendingDestroy_) return;
  o.pendingDestroy_ = true;
  pendingDestroy_.push_back(&o);
}

// Marked at once, so componentByType() no longer finds it, but kept in memory until endOfFrame()
// has called its last hooks.
void World::destroy(Component& c) {
  if (c.destroyed_) return;
  markDestroyed(c);
  lookupsChanged();
  pendingComponentDestroy_.push_back(&c);
}

// Works in three passes over the tree: every onHide(), then every onDestroy(), then the freeing.
// Hooks of one object can therefore still reach the others, and each pass looks the ids up again
// in case a hook freed something.
void World::destroyNow(GameObject* o) {
  // Hooks first, for the whole tree, then free it.
  std::vector<int>& ids = scratchIds();
  collectIds(o, ids, [](GameObject*) { return true; });
  for (std::size_t k = 0; k < ids.size(); ++k) {
    GameObject* x = detail::lookupObject(ids[k]);
    if (!x) continue;
    x->pendingDestroy_ = true;
    for (size_t i = 0; i < x->components_.size(); ++i) {
      Component* c = x->components_[i].get();
      if (c->shown_) {
        markHidden(*c);
        c->onHide();
      }
    }
  }
  for (std::size_t k = 0; k < ids.size(); ++k) {
    GameObject* x = detail::lookupObject(ids[k]);
    if (!x) continue;
    for (size_t i = 0; i < x->components_.size(); ++i) {
      Component* c = x->components_[i].get();
      bool wasCreated = c->created_;
      markDestroyed(*c);
      if (wasCreated) {
        // Cleared before the hook, so a nested destroy of the same tree cannot call onDestroy()
        // twice. Components that were never created get no onDestroy().
        c->created_ = false;
        c->onDestroy();
      }
    }
  }
  // Looked up once more: a hook may have destroyed the whole tree already, and then nothing is
  // left to unlink.
  GameObject* target = detail::lookupObject(ids.front());
  releaseScratchIds();
  if (!target) return;
  auto& from = target->parent_ ? target->parent_->children_ : roots_;
  from.erase(std::remove(from.begin(), from.end(), target), from.end());
  // Free children before parents so nobody points at a freed parent.
  // The list's storage is kept for the next time (taken, so a nested
  // call cannot share it).
  std::vector<GameObject*> order = std::move(freeOrder_);
  order.clear();
  collectChildrenFirst(target, order);
  for (auto* x : order) {
    x->children_.clear();
    std::size_t at = x->ownedAt_;
    if (at < owned_.size() && owned_[at].get() == x) {
      std::unique_ptr<GameObject> dead = std::move(owned_[at]);
      // The last entry fills the gap, so removal does not shift the list: taking place 2 out of 5
      // moves entry 4 to place 2 and corrects its ownedAt_. The object itself is freed at the end
      // of this block, when owned_ is consistent again.
      if (at + 1 != owned_.size()) {
        owned_[at] = std::move(owned_.back());
        owned_[at]->ownedAt_ = at;
      }
      owned_.pop_back();
    }
  }
  order.clear();
  freeOrder_ = std::move(order);
  markOrderDirty();
}

void World::collectChildrenFirst(GameObject* o, std::vector<GameObject*>& out) {
  for (auto* ch : o->children_) collectChildrenFirst(ch, out);
  out.push_back(o);
}

namespace {

// The first object in scene order below `o` (itself included) that
// matches; with `shownOnly` hidden subtrees are passed over, since
// nothing below a hidden object is shown.
template <class Match>
GameObject* firstInTree(GameObject* o, bool shownOnly, const Match& match) {
  if (shownOnly && !o->activeSelf()) return nullptr;
  if (match(*o)) return o;
  for (auto* ch : o->children())
    if (GameObject* hit = firstInTree(ch, shownOnly, match)) return hit;
  return nullptr;
}

template <class Visit>
void eachInTree(GameObject* o, bool shownOnly, const Visit& visit) {
  if (shownOnly && !o->activeSelf()) return;
  visit(o);
  for (auto* ch : o->children()) eachInTree(ch, shownOnly, visit);
}

}  // namespace

GameObject* World::find(std::string_view name) const {
  for (auto* r : roots_)
    if (!r->template_)
      if (auto* o = firstInTree(r, true, [&](const GameObject& x) { return x.name_ == name; }))
        return o;
  return nullptr;
}

GameObject* World::findIncludingHidden(std::string_view name) const {
  for (auto* r : roots_)
    if (!r->template_)
      if (auto* o = firstInTree(r, false, [&](const GameObject& x) { return x.name_ == name; }))
        return o;
  return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
  for (auto* r : roots_)
    if (!r->template_)
      if (auto* o = firstInTree(r, true, [&](const GameObject& x) { return x.tag_ == tag; }))
        return o;
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto* r : roots_)
    if (!r->template_)
      eachInTree(r, true, [&](GameObject* o) {
        if (o->tag_ == tag) out.push_back(o);
      });
  return out;
}

std::vector<GameObject*> World::allObjects() const {
  std::vector<GameObject*> out;
  for (auto* r : roots_)
    if (!r->template_) eachInTree(r, false, [&](GameObject* o) { out.push_back(o); });
  return out;
}

void World::noteCamera(const Component& camera) { cameras_.push_back(camera.componentId()); }

void World::forgetGoneCameras() {
  cameras_.erase(std::remove_if(cameras_.begin(), cameras_.end(),
                                [](ComponentId id) { return !detail::lookupComponent(id); }),
                 cameras_.end());
}

// ------------------------------------------------------------------- Scenes

void World::registerScene(int index, std::string name, SceneBuilder builder) {
  // A known index has its name and builder replaced, so each index stays in the list once.
  for (auto& s : scenes_)
    if (s.index == index) {
      s.name = std::move(name);
      s.builder = std::move(builder);
      return;
    }
  scenes_.push_back({index, std::move(name), std::move(builder)});
}

bool World::hasScene(int index) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.index == index; });
}

int World::sceneCount() const { return static_cast<int>(scenes_.size()); }

// Takes effect at the end of the frame, when no hook is running. An unknown index is ignored, and
// of several requests in a frame the last one wins.
void World::loadScene(int index) {
  if (hasScene(index)) pendingScene_ = index;
}

void World::reloadScene() {
  if (sceneIndex_ >= 0) pendingScene_ = sceneIndex_;
}

// The flag of a root decides for its whole tree. Templates are roots like the others here and go
// too unless they are persistent.
void World::unloadScene() {
  for (auto* r : std::vector<GameObject*>(roots_))
    if (!r->persistent_) destroyNow(r);
}

void World::loadSceneNow(int index) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.index == index; });
  if (it == scenes_.end()) return;
  // Cleared before anything runs, so a loadScene() call from the builder or a hook is kept as a
  // new request for the next frame's end.
  pendingScene_ = -1;
  unloadScene();
  sceneIndex_ = index;
  sceneName_ = it->name;
  SceneBuilder builder = it->builder;  // the builder may register scenes
  beginBatch();
  builder(*this);
  endBatch();
  // onSceneBuilt() goes to every object outside the template trees, including hidden ones and
  // those kept from the previous scene. It runs after endBatch(), so the creation hooks are done
  // by then.
  std::vector<int>& ids = scratchIds();
  for (auto* r : roots_)
    if (!r->template_) collectIds(r, ids, [](GameObject*) { return true; });
  for (std::size_t k = 0; k < ids.size(); ++k)
    if (GameObject* o = detail::lookupObject(ids[k]))
      for (std::size_t i = 0; i < o->components_.size(); ++i)
        if (!o->components_[i]->destroyed_) o->components_[i]->onSceneBuilt();
  releaseScratchIds();
}

// --------------------------------------------------------------------- Time

void World::appendOrder(GameObject* o) {
  for (auto& c : o->components_) {
    Component* p = c.get();
    // The place in scene order is stored on the component so that startPass() can sort by it
    // without searching.
    p->orderAt_ = static_cast<std::uint32_t>(order_.size());
    order_.push_back(p);
    for (int h = 0; h < kHookLists; ++h) {
      // hooks_ was filled in by attach(); a component joins only the lists of hooks its type
      // overrides.
      if (!(p->hooks_ & kHookListBits[h])) continue;
      p->hookAt_[h] = static_cast<std::uint32_t>(hookOrder_[h].size());
      hookOrder_[h].push_back({p, hookLive(*p, h)});
    }
  }
  for (auto* ch : o->children_) appendOrder(ch);
}

const std::vector<Component*>& World::order() {
  if (!orderDirty_) return order_;
  order_.clear();
  for (auto& list : hookOrder_) list.clear();
  for (auto* r : roots_)
    if (!r->template_) appendOrder(r);
  orderDirty_ = false;
  return order_;
}

// Calls the hook on every shown component of the list, in scene order.
// The list is only rebuilt by order(), which no hook can reach, so
// components made meanwhile wait for the next pass. Skipping the types
// that do not override the hook skips only no-ops.
void World::callEach(int list, void (Component::*hook)()) {
  // The live marks mirror hookLive() (kept by markShown, markHidden,
  // markDestroyed and the pauses), so the walk reads one compact list, not
  // every component's memory. A hook may change marks as it goes: each is
  // read when its turn comes.
  for (const HookEntry& e : hookOrder_[list])
    if (e.live) (e.c->*hook)();
}

void World::hookLiveChanged(Component& c) {
  for (int h = 0; h < kHookLists; ++h) {
    std::uint32_t at = c.hookAt_[h];
    // Stale places (the lists were made again without it) are passed over.
    if (at < hookOrder_[h].size() && hookOrder_[h][at].c == &c)
      hookOrder_[h][at].live = hookLive(c, h);
  }
}

void Component::setFixedPaused(bool paused) {
  if (fixedPaused_ == paused) return;
  fixedPaused_ = paused;
  if (world_) world_->hookLiveChanged(*this);
}

// Starts, in scene order, the shown components that wait for their
// onStart, so that each starts before its first step or frame. Only
// components shown since the last pass can be waiting, so a pass walks
// those, not the whole order. A component an onStart shows meanwhile
// starts in the same pass if it comes later in the order the pass began
// with; what it shows behind it, or makes, starts in a further pass.
void World::runStarts() {
  // A start that keeps making starters cannot hold the frame.
  constexpr int kMaxPasses = 8;
  for (int passes = 0; passes < kMaxPasses && !startQueue_.empty(); ++passes) startPass();
}

void World::startPass() {
  // Brings every orderAt_ up to date before the sort below relies on it.
  order();
  auto waiting = [](Component* c) { return c && c->shown_ && !c->started_ && !c->destroyed_; };
  std::vector<StartEntry>& pass = startPass_;
  pass.clear();
  for (ComponentId id : startQueue_)
    if (Component* c = detail::lookupComponent(id); waiting(c)) pass.push_back({c->orderAt_, id});
  // Emptied before the hooks run, so whatever is in the queue after an onStart() was added by it.
  startQueue_.clear();
  auto byOrder = [](const StartEntry& a, const StartEntry& b) { return a.at < b.at; };
  std::sort(pass.begin(), pass.end(), byOrder);
  for (std::size_t k = 0; k < pass.size(); ++k) {
    // A copy, because the insertion below may move the storage of the pass.
    const StartEntry e = pass[k];
    Component* c = detail::lookupComponent(e.id);
    // An earlier onStart() in this pass may have hidden or destroyed this component.
    if (!waiting(c)) continue;
    c->started_ = true;
    c->onStart();
    if (startQueue_.empty()) continue;
    std::size_t stay = 0;
    for (ComponentId id : startQueue_) {
      Component* s = detail::lookupComponent(id);
      // With the pass at place 4, a component now shown at place 7 is inserted behind the current
      // entry and still starts in this pass. One at place 2, or one without a place because it was
      // made after order() ran, stays queued for the next pass.
      if (s && s->orderAt_ != Component::kNoOrder && s->orderAt_ > e.at) {
        StartEntry later{s->orderAt_, id};
        pass.insert(std::upper_bound(pass.begin() + static_cast<std::ptrdiff_t>(k) + 1, pass.end(),
                                     later, byOrder),
                    later);
      } else {
        startQueue_[stay++] = id;
      }
    }
    startQueue_.resize(stay);
  }
  pass.clear();
}

void World::fixedStep() {
  inFixedStep_ = true;
  // Starts come first so that no component gets a fixed step before its onStart(), and the hooks
  // come before physics, so what they set is part of this step.
  runStarts();
  order();
  callEach(kFixedStepList, &Component::onFixedStep);
  physics_->step(time_.fixedStep);
  ++time_.stepCount;
  inFixedStep_ = false;
}

void World::tickTimers() {
  float dt = time_.scaledFrameDelta();
  // With no scaled time passing, the game clock stands still and no timer fires.
  if (dt <= 0.0f) return;
  time_.gameTime += dt;
  // Timers may add timers: walk by index, fire in order of due time.
  for (int guard = 0; guard < 1000; ++guard) {
    size_t best = timers_.size();
    for (size_t i = 0; i < timers_.size(); ++i) {
      const Timer& t = timers_[i];
      if (t.owner == 0 || t.due > time_.gameTime + 1e-6) continue;
      // The earliest due time goes first, and on a tie the lower id, which is the timer made
      // first.
      if (best == timers_.size() || t.due < timers_[best].due ||
          (t.due == timers_[best].due && t.id < timers_[best].id))
        best = i;
    }
    if (best == timers_.size()) break;
    Timer& t = timers_[best];
    Component* owner = detail::lookupComponent(t.owner);
    if (!owner || owner->destroyed_) {
      t.owner = 0;
      continue;
    }
    // Taken out while it runs: the timer list may grow meanwhile.
    std::function<void()> fn = std::move(t.fn);
    bool again = t.every > 0.0f;
    // The next due time counts from the last one, not from now, so no time is lost. A timer due at
    // 0.1 and repeating every 0.1 fires twice in a first frame of 0.25, and is then due at 0.3.
    if (again)
      t.due += t.every;
    else
      t.owner = 0;
    fn();
    // Goes through the index, since fn() may have added timers and left the reference t dangling.
    // The index still holds because entries are erased only after the loop.
    if (again) timers_[best].fn = std::move(fn);
  }
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [](const Timer& t) {
                                 return t.owner == 0 || !detail::lookupComponent(t.owner);
                               }),
                timers_.end());
}

// Saves up scaled time and spends it in fixed steps: with a step of 0.02, a frame of 0.05 at scale
// 1 runs two steps and carries 0.01 over. At a time scale of 0 the fixed steps stop, but the frame
// hooks still run.
void World::frame(float dt) {
  time_.frameDelta = dt;
  ++time_.frameCount;
  if (time_.timeScale > 0.0f) {
    time_.accumulator += static_cast<double>(dt) * time_.timeScale;
    int steps = 0;
    const double eps = 1e-7;
    // The small margin lets a sum that rounding left just short of a step still count as one. That
    // can leave the accumulator slightly below zero, which is put right after the loop.
    while (time_.accumulator + eps >= time_.fixedStep) {
      if (steps >= static_cast<int>(time_.maxStepsPerFrame)) {
        time_.accumulator = 0.0;  // drop the backlog of a stall
        break;
      }
      fixedStep();
      time_.accumulator -= time_.fixedStep;
      ++steps;
    }
    if (time_.accumulator < 0.0) time_.accumulator = 0.0;
  }
  runStarts();
  order();
  callEach(kFrameList, &Component::onFrame);
  tickTimers();
  // Frame hooks and timers may have changed the tree, so the lists are brought up to date for the
  // late pass.
  order();
  callEach(kLateFrameList, &Component::onLateFrame);
  endOfFrame();
}

void World::stepFrame() { frame(time_.fixedStep); }

void World::endOfFrame() {
  // The hooks below may destroy more, so it goes round until both queues are empty, but at most
  // 100 times.
  for (int guard = 0; guard < 100; ++guard) {
    if (pendingComponentDestroy_.empty() && pendingDestroy_.empty()) break;
    std::vector<Component*> comps = std::move(destroyingComponents_);
    comps.clear();
    comps.swap(pendingComponentDestroy_);
    // Single components go before whole objects, because freeing an object frees its components
    // and would leave these pointers dangling.
    for (Component* c : comps) {
      GameObject* o = c->owner_;
      if (c->shown_) {
        markHidden(*c);
        c->onHide();
      }
      if (c->created_) {
        c->created_ = false;
        c->onDestroy();
      }
      auto& v = o->components_;
      v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
      markOrderDirty();
    }
    comps.clear();
    destroyingComponents_ = std::move(comps);
    std::vector<int>& ids = scratchIds();
    // Turned into ids because destroying one object may free another on the list, such as its
    // child.
    for (auto* o : pendingDestroy_) ids.push_back(o->id_);
    pendingDestroy_.clear();
    for (std::size_t k = 0; k < ids.size(); ++k)
      if (GameObject* o = detail::lookupObject(ids[k])) destroyNow(o);
    releaseScratchIds();
  }
  // The scene changes last, after the frame's hooks and the destruction rounds.
  if (pendingScene_ >= 0) loadSceneNow(pendingScene_);
}

}  // namespace fm
