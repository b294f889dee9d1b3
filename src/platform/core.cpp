#include "platform/core.h"

#include <algorithm>
#include <unordered_map>

#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/services.h"

namespace fm {

namespace {

// Live objects and components by id: what makes handles safe.
std::unordered_map<int, GameObject*>& objectRegistry() {
  static std::unordered_map<int, GameObject*> m;
  return m;
}
std::unordered_map<ComponentId, Component*>& componentRegistry() {
  static std::unordered_map<ComponentId, Component*> m;
  return m;
}
int nextObjectId = 1;
ComponentId nextComponentId = 1;

}  // namespace

namespace detail {
GameObject* lookupObject(int id) {
  auto& m = objectRegistry();
  auto it = m.find(id);
  return it == m.end() ? nullptr : it->second;
}
Component* lookupComponent(ComponentId id) {
  auto& m = componentRegistry();
  auto it = m.find(id);
  return it == m.end() ? nullptr : it->second;
}
}  // namespace detail

ObjectRef::ObjectRef(const GameObject* o) : id_(o ? o->id() : 0) {}
ObjectRef::ObjectRef(const GameObject& o) : id_(o.id()) {}

// ---------------------------------------------------------------- Component

Component::Component(const Component& other) : enabled_(other.enabled_) {}

Component::~Component() {
  if (cid_) componentRegistry().erase(cid_);
}

World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const {
  return owner_ && enabled_ && !owner_->isTemplate() && owner_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!owner_ || owner_->isTemplate() || owner_->inBatch_ || !created_ || destroyed_) return;
  if (on && !shown_ && owner_->activeInHierarchy()) {
    shown_ = true;
    onShow();
  } else if (!on && shown_) {
    shown_ = false;
    onHide();
  }
}

TimerId Component::after(float delay, std::function<void()> fn) {
  return repeat(delay, 0.0f, std::move(fn));
}

TimerId Component::repeat(float first, float every, std::function<void()> fn) {
  World& w = world();
  TimerId id = w.nextTimer_++;
  w.timers_.push_back({id, cid_, w.time_.gameTime + std::max(0.0f, first), every, std::move(fn)});
  return id;
}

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
  objectRegistry()[id_] = this;
}

GameObject::~GameObject() {
  objectRegistry().erase(id_);
  // Components go first, newest first, while the object is still whole.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::setLayer(int layer) {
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

void GameObject::setActive(bool on) {
  if (active_ == on) return;
  bool was = activeInHierarchy();
  active_ = on;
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
  Vec3 pos = position();
  float rot = rotation();
  Vec3 scale = lossyScale();
  bool was = activeInHierarchy();
  auto& from = parent_ ? parent_->children_ : world_->roots_;
  from.erase(std::remove(from.begin(), from.end(), this), from.end());
  parent_ = p;
  (p ? p->children_ : world_->roots_).push_back(this);
  if (keepWorld) {
    setPosition(pos);
    setRotation(rot);
    Vec3 ps = p ? p->lossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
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

GameObject* GameObject::descendant(std::string_view n) const {
  for (auto* c : children_) {
    if (c->name_ == n) return c;
    if (auto* d = c->descendant(n)) return d;
  }
  return nullptr;
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

Vec3 GameObject::position() const {
  if (!parent_) return localPos_;
  Vec2 p = parent_->toWorld(localPos_.xy());
  return {p.x, p.y, parent_->position().z + localPos_.z * parent_->lossyScale().z};
}

void GameObject::setPosition(Vec3 p) {
  if (!parent_) {
    localPos_ = p;
    return;
  }
  Vec2 l = parent_->toLocal(p.xy());
  float pz = parent_->position().z;
  float sz = parent_->lossyScale().z;
  localPos_ = {l.x, l.y, sz == 0.0f ? p.z - pz : (p.z - pz) / sz};
}

float GameObject::rotation() const {
  float r = localRot_;
  for (const GameObject* o = parent_; o; o = o->parent_) r += o->localRot_;
  return r;
}

void GameObject::setRotation(float deg) {
  localRot_ = deg - (parent_ ? parent_->rotation() : 0.0f);
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* o = parent_; o; o = o->parent_) {
    s.x *= o->localScale_.x;
    s.y *= o->localScale_.y;
    s.z *= o->localScale_.z;
  }
  return s;
}

Vec2 GameObject::toWorld(Vec2 local) const {
  Vec2 v =
      Vec2(local.x * localScale_.x, local.y * localScale_.y).rotated(localRot_) + localPos_.xy();
  return parent_ ? parent_->toWorld(v) : v;
}

Vec2 GameObject::toLocal(Vec2 world) const {
  Vec2 v = parent_ ? parent_->toLocal(world) : world;
  v = (v - localPos_.xy()).rotated(-localRot_);
  return {localScale_.x == 0.0f ? 0.0f : v.x / localScale_.x,
          localScale_.y == 0.0f ? 0.0f : v.y / localScale_.y};
}

Vec2 GameObject::toWorldDirection(Vec2 local) const { return local.rotated(rotation()); }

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

void GameObject::keepAcrossLoads() {
  if (parent_) setParent(nullptr, true);
  persistent_ = true;
}

void GameObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->cid_ = nextComponentId++;
  componentRegistry()[raw->cid_] = raw;
  components_.push_back(std::move(c));
  world_->markOrderDirty();
  if (template_) return;
  if (inBatch_ || world_->batchDepth_ > 0) {
    if (!inBatch_) {
      inBatch_ = true;
      world_->batchCreated_.push_back(this);
    }
    return;
  }
  if (!activeInHierarchy()) return;  // created when first shown
  raw->created_ = true;
  raw->onCreate();
  if (raw->enabled_ && !raw->shown_ && !raw->destroyed_ && activeInHierarchy()) {
    raw->shown_ = true;
    raw->onShow();
  }
}

// -------------------------------------------------------------------- World

World::World()
    : physics_(std::make_unique<PhysicsWorld>(*this)), services_(std::make_unique<Services>()) {}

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
  owned_.push_back(std::move(obj));
  if (parent) {
    o.parent_ = parent;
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
  if (o.inBatch_) {
    o.inBatch_ = false;
    batchCreated_.pop_back();
  }
  return o;
}

namespace {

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
      if (changed) e.set(v);
    }
  }
}

}  // namespace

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
    dst.localPos_ = src.localPos_;
    dst.localRot_ = src.localRot_;
    dst.localScale_ = src.localScale_;
    map[src.id_] = dst.id_;
    copies.push_back(&dst);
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
    root.localScale_ = original.lossyScale();
  }
  for (auto* o : copies)
    for (auto& c : o->components_) remapReferences(*c, map);
  endBatch();
  return root;
}

GameObject& World::instantiate(const GameObject& original, Vec3 position, float rotation,
                               GameObject* parent) {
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
  created.swap(batchCreated_);
  runCreationHooks(std::move(created));
}

void World::runCreationHooks(std::vector<GameObject*> created) {
  // Ids, not pointers: a hook may destroy objects of the batch.
  std::vector<int> ids;
  ids.reserve(created.size());
  for (auto* o : created) {
    o->inBatch_ = false;
    ids.push_back(o->id_);
  }
  for (int id : ids) {
    GameObject* o = detail::lookupObject(id);
    if (!o || o->template_ || !o->activeInHierarchy()) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      if (!c->created_) {
        c->created_ = true;
        c->onCreate();
      }
      if (c->enabled_ && !c->shown_ && !c->destroyed_ && o->activeInHierarchy()) {
        c->shown_ = true;
        c->onShow();
      }
    }
  }
}

void World::showHierarchy(GameObject* root) {
  // Ids: a hook may destroy or hide parts of the tree.
  std::vector<int> ids;
  std::function<void(GameObject*)> collect = [&](GameObject* o) {
    if (!o->active_) return;
    ids.push_back(o->id_);
    for (auto* ch : o->children_) collect(ch);
  };
  collect(root);
  for (int id : ids) {
    GameObject* o = detail::lookupObject(id);
    if (!o || !o->activeInHierarchy()) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      if (!c->created_) {
        c->created_ = true;
        c->onCreate();
      }
      if (c->enabled_ && !c->shown_ && !c->destroyed_ && o->activeInHierarchy()) {
        c->shown_ = true;
        c->onShow();
      }
    }
  }
}

void World::hideHierarchy(GameObject* root) {
  std::vector<int> ids;
  std::function<void(GameObject*)> collect = [&](GameObject* o) {
    if (!o->active_ && o != root) return;  // already hidden below
    ids.push_back(o->id_);
    for (auto* ch : o->children_) collect(ch);
  };
  collect(root);
  for (int id : ids) {
    GameObject* o = detail::lookupObject(id);
    if (!o || o->activeInHierarchy()) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->shown_) {
        c->shown_ = false;
        c->onHide();
      }
    }
  }
}

void World::destroy(GameObject& o) {
  if (o.pendingDestroy_) return;
  o.pendingDestroy_ = true;
  pendingDestroy_.push_back(&o);
}

void World::destroy(Component& c) {
  if (c.destroyed_) return;
  c.destroyed_ = true;
  pendingComponentDestroy_.push_back(&c);
}

void World::destroyNow(GameObject* o) {
  // Hooks first, for the whole tree, then free it.
  std::vector<int> ids;
  std::function<void(GameObject*)> collect = [&](GameObject* x) {
    ids.push_back(x->id_);
    for (auto* ch : x->children_) collect(ch);
  };
  collect(o);
  for (int id : ids) {
    GameObject* x = detail::lookupObject(id);
    if (!x) continue;
    x->pendingDestroy_ = true;
    for (size_t i = 0; i < x->components_.size(); ++i) {
      Component* c = x->components_[i].get();
      if (c->shown_) {
        c->shown_ = false;
        c->onHide();
      }
    }
  }
  for (int id : ids) {
    GameObject* x = detail::lookupObject(id);
    if (!x) continue;
    for (size_t i = 0; i < x->components_.size(); ++i) {
      Component* c = x->components_[i].get();
      bool wasCreated = c->created_;
      c->destroyed_ = true;
      if (wasCreated) {
        c->created_ = false;
        c->onDestroy();
      }
    }
  }
  GameObject* target = detail::lookupObject(ids.front());
  if (!target) return;
  auto& from = target->parent_ ? target->parent_->children_ : roots_;
  from.erase(std::remove(from.begin(), from.end(), target), from.end());
  // Free children before parents so nobody points at a freed parent.
  std::vector<GameObject*> order;
  std::function<void(GameObject*)> post = [&](GameObject* x) {
    for (auto* ch : x->children_) post(ch);
    order.push_back(x);
  };
  post(target);
  for (auto* x : order) {
    x->children_.clear();
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [x](const std::unique_ptr<GameObject>& p) { return p.get() == x; });
    if (it != owned_.end()) {
      std::unique_ptr<GameObject> dead = std::move(*it);
      *it = std::move(owned_.back());
      owned_.pop_back();
    }
  }
  markOrderDirty();
}

GameObject* World::find(std::string_view name) const {
  for (auto* o : allObjects())
    if (o->name_ == name && o->activeInHierarchy()) return o;
  return nullptr;
}

GameObject* World::findIncludingHidden(std::string_view name) const {
  for (auto* o : allObjects())
    if (o->name_ == name) return o;
  return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
  for (auto* o : allObjects())
    if (o->tag_ == tag && o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto* o : allObjects())
    if (o->tag_ == tag && o->activeInHierarchy()) out.push_back(o);
  return out;
}

std::vector<GameObject*> World::allObjects() const {
  std::vector<GameObject*> out;
  std::function<void(GameObject*)> walk = [&](GameObject* o) {
    out.push_back(o);
    for (auto* ch : o->children_) walk(ch);
  };
  for (auto* r : roots_)
    if (!r->template_) walk(r);
  return out;
}

// ------------------------------------------------------------------- Scenes

void World::registerScene(int index, std::string name, SceneBuilder builder) {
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

void World::loadScene(int index) {
  if (hasScene(index)) pendingScene_ = index;
}

void World::reloadScene() {
  if (sceneIndex_ >= 0) pendingScene_ = sceneIndex_;
}

void World::unloadScene() {
  for (auto* r : std::vector<GameObject*>(roots_))
    if (!r->persistent_) destroyNow(r);
}

void World::loadSceneNow(int index) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.index == index; });
  if (it == scenes_.end()) return;
  pendingScene_ = -1;
  unloadScene();
  sceneIndex_ = index;
  sceneName_ = it->name;
  SceneBuilder builder = it->builder;  // the builder may register scenes
  beginBatch();
  builder(*this);
  endBatch();
}

// --------------------------------------------------------------------- Time

const std::vector<Component*>& World::order() {
  if (!orderDirty_) return order_;
  order_.clear();
  std::function<void(GameObject*)> walk = [&](GameObject* o) {
    for (auto& c : o->components_) order_.push_back(c.get());
    for (auto* ch : o->children_) walk(ch);
  };
  for (auto* r : roots_)
    if (!r->template_) walk(r);
  orderDirty_ = false;
  return order_;
}

void World::runStarts() {
  iter_.assign(order().begin(), order().end());
  for (Component* c : iter_) {
    if (c->shown_ && !c->started_ && !c->destroyed_) {
      c->started_ = true;
      c->onStart();
    }
  }
}

void World::fixedStep() {
  inFixedStep_ = true;
  runStarts();
  iter_.assign(order().begin(), order().end());
  for (Component* c : iter_)
    if (c->shown_ && !c->destroyed_) c->onFixedStep();
  physics_->step(time_.fixedStep);
  ++time_.stepCount;
  inFixedStep_ = false;
}

void World::tickTimers() {
  float dt = time_.scaledFrameDelta();
  if (dt <= 0.0f) return;
  time_.gameTime += dt;
  // Timers may add timers: walk by index, fire in order of due time.
  for (int guard = 0; guard < 1000; ++guard) {
    size_t best = timers_.size();
    for (size_t i = 0; i < timers_.size(); ++i) {
      const Timer& t = timers_[i];
      if (t.owner == 0 || t.due > time_.gameTime + 1e-6) continue;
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
    std::function<void()> fn = t.fn;  // the timer list may grow while it runs
    if (t.every > 0.0f)
      t.due += t.every;
    else
      t.owner = 0;
    fn();
  }
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [](const Timer& t) {
                                 return t.owner == 0 || !detail::lookupComponent(t.owner);
                               }),
                timers_.end());
}

void World::frame(float dt) {
  time_.frameDelta = dt;
  ++time_.frameCount;
  if (time_.timeScale > 0.0f) {
    time_.accumulator += static_cast<double>(dt) * time_.timeScale;
    int steps = 0;
    const double eps = 1e-7;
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
  iter_.assign(order().begin(), order().end());
  for (Component* c : iter_)
    if (c->shown_ && !c->destroyed_) c->onFrame();
  tickTimers();
  iter_.assign(order().begin(), order().end());
  for (Component* c : iter_)
    if (c->shown_ && !c->destroyed_) c->onLateFrame();
  endOfFrame();
}

void World::stepFrame() { frame(time_.fixedStep); }

void World::endOfFrame() {
  for (int guard = 0; guard < 100; ++guard) {
    if (pendingComponentDestroy_.empty() && pendingDestroy_.empty()) break;
    std::vector<Component*> comps;
    comps.swap(pendingComponentDestroy_);
    for (Component* c : comps) {
      GameObject* o = c->owner_;
      if (c->shown_) {
        c->shown_ = false;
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
    std::vector<int> ids;
    for (auto* o : pendingDestroy_) ids.push_back(o->id_);
    pendingDestroy_.clear();
    for (int id : ids)
      if (GameObject* o = detail::lookupObject(id)) destroyNow(o);
  }
  if (pendingScene_ >= 0) loadSceneNow(pendingScene_);
}

}  // namespace fm
