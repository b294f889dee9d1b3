// Delivery of incoming host calls to the components that answer them.
#include <algorithm>
#include <vector>

#include "platform/runner.h"

namespace fm {

namespace {

struct Listener {
  ComponentId owner;
  std::string method;
  HostInbox::Handler fn;
};

// Process-wide: every call runs on the main thread. Entries of
// destroyed components are dropped as they are met (component ids are
// never reused, so a stale entry can never reach a new component).
std::vector<Listener>& listeners() {
  static std::vector<Listener> v;
  return v;
}

}  // namespace

void HostInbox::listen(Component& owner, std::string method, Handler fn) {
  if (!fn) return;
  listeners().push_back({owner.componentId(), std::move(method), std::move(fn)});
}

void HostInbox::forget(const Component& owner) {
  auto& v = listeners();
  ComponentId id = owner.componentId();
  v.erase(std::remove_if(v.begin(), v.end(), [id](const Listener& l) { return l.owner == id; }),
          v.end());
}

int HostInbox::deliver(World& world, const HostMessage& message) {
  auto& v = listeners();
  v.erase(std::remove_if(v.begin(), v.end(),
                         [](const Listener& l) { return !detail::lookupComponent(l.owner); }),
          v.end());
  // Copies: a handler may register or drop handlers while it runs.
  std::vector<Listener> targets;
  for (const auto& l : v) {
    if (l.method != message.method) continue;
    Component* c = detail::lookupComponent(l.owner);
    if (&c->world() != &world) continue;
    if (!message.object.empty() && c->object().name() != message.object) continue;
    targets.push_back(l);
  }
  int taken = 0;
  for (auto& l : targets) {
    // An earlier handler may have destroyed this one's component.
    if (!detail::lookupComponent(l.owner)) continue;
    l.fn(message.argument);
    ++taken;
  }
  if (taken == 0) {
    std::string line = "host call " + message.method;
    if (!message.object.empty()) line += " for " + message.object;
    world.services().log.write(line + " has no receiver");
  }
  return taken;
}

void HostInbox::deliverPending(World& world) {
  HostBridge* host = world.services().host.get();
  if (!host) return;
  for (auto& m : host->takeInbox()) deliver(world, m);
}

}  // namespace fm
