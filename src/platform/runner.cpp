// The scripted runner: runs script commands between fixed-step frames.
#include "platform/runner.h"

#include <exception>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/app_services.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/quote.h"
#include "platform/render.h"

namespace fm {

namespace {

// A failed command: the message goes out as "script:LINE: message".
struct ScriptError {
  std::string message;
};

// Written straight to the stream: a plain call prints without building a
// line first.
void printHostCall(std::ostream& out, const std::string& method,
                   const std::vector<std::string>& args) {
  out << "host> " << method;
  for (const auto& a : args) {
    out << ' ';
    // Arguments stay readable as they are unless a space or quote would
    // make the line ambiguous.
    bool plain = !a.empty() && a.find_first_of(" \t\n\"\\") == std::string::npos;
    // An empty argument is quoted too, since bare it would leave nothing but a space. The
    // arguments `a b` and `c` print as `"a b" c`.
    if (plain)
      out << a;
    else
      out << quoteScriptString(a);
  }
  out << '\n';
}

// Where a tap on an object lands: its collider's centre (the collider's
// offset point, which moves and scales with the object), or its position.
Vec2 tapPoint(GameObject& o) {
  if (Collider* c = o.get<Collider>()) return o.toWorld(c->offset());
  return o.position().xy();
}

}  // namespace

// Carries out the commands and keeps what must last between them. The runner builds it before its
// own world_ and screen_, so the constructor may only store the reference to the runner; world()
// and services() work once world_ exists.
struct ScriptRunner::Impl {
  ScriptRunner& self;
  RunnerOptions options;
  std::ostream& out;
  std::ostream& err;
  std::vector<Touch> queued;   // begin in the next frame
  std::vector<Touch> carried;  // began last frame, end in the next
  // Counts up for the runner's whole life, so a touch that ends and one that begins in the same
  // frame have different ids.
  int nextTouchId = 1;
  // Made by the first screenshot and kept until the screen size changes; services().renderer only
  // borrows it.
  std::unique_ptr<OffscreenRenderer> renderer;

  Impl(ScriptRunner& s, RunnerOptions o, std::ostream& so, std::ostream& se)
      : self(s), options(std::move(o)), out(so), err(se) {}

  World& world() { return *self.world_; }
  Services& services() { return world().services(); }

  void installListeners() {
    services().log.listener = [this](const std::string& line) {
      // One "log> " per printed line, so a multi-line entry stays
      // recognisable.
      std::size_t start = 0;
      while (true) {
        std::size_t nl = line.find('\n', start);
        // A count of npos takes the rest of the line. "a\nb" prints `log> a` and `log> b`; a
        // trailing newline gives one more, empty entry.
        out << "log> "
            << std::string_view(line).substr(start, nl == std::string::npos ? nl : nl - start)
            << '\n';
        if (nl == std::string::npos) break;
        start = nl + 1;
      }
    };
    if (services().host)
      services().host->listener = [this](const std::string& method,
                                         const std::vector<std::string>& args) {
        printHostCall(out, method, args);
      };
  }

  // ------------------------------------------------------------ frames

  void runFrame() {
    // Host messages go out before the step, so what their handlers change is in place when the
    // frame runs.
    HostInbox::deliverPending(world());
    // A tap spans two frames. Queued before frame 1, it is Began there and is copied to `carried`
    // as Ended; frame 2 gets that copy, and since only Began touches are carried on, frame 3 has
    // none of it.
    std::vector<Touch> now = carried;
    for (auto& t : queued) now.push_back(t);
    queued.clear();
    services().input.setTouches(now);
    world().stepFrame();
    carried.clear();
    for (auto t : now)
      if (t.phase == TouchPhase::Began) {
        t.phase = TouchPhase::Ended;
        carried.push_back(t);
      }
    // No touches stay set between frames; the next call brings the ended ones back from `carried`.
    services().input.setTouches({});
  }

  // Only records the touch. Input sees it in the next runFrame, so a script needs a later `step`
  // or `load` for it to act, and two taps queued without one begin in the same frame.
  void queueTap(Vec2 pixel) {
    Touch t;
    t.id = nextTouchId++;
    t.position = pixel;
    t.phase = TouchPhase::Began;
    queued.push_back(t);
  }

  // ----------------------------------------------------------- objects

  GameObject* byName(const std::string& name) {
    // The first match wins, shown or not. Objects waiting to be destroyed are passed over, so a
    // successor with the same name can be found.
    for (GameObject* o : world().allObjects())
      if (!o->pendingDestroy() && o->name() == name) return o;
    return nullptr;
  }

  // Resolves "Root/Child/Leaf": the root by name, then each part as a descendant of the object
  // found so far. Only the first object with the root's name is tried. No slash, a leading slash
  // or an empty part, as in "A//B" or "A/", gives null.
  GameObject* byPath(const std::string& path) {
    std::size_t slash = path.find('/');
    if (slash == std::string::npos || slash == 0) return nullptr;
    GameObject* at = byName(path.substr(0, slash));
    std::size_t start = slash + 1;
    while (at) {
      std::size_t next = path.find('/', start);
      std::string part = path.substr(start, next == std::string::npos ? next : next - start);
      if (part.empty()) return nullptr;
      at = at->descendant(part);
      if (next == std::string::npos) break;
      start = next + 1;
    }
    return at;
  }

  // Unlike byName, this takes only objects shown in the hierarchy.
  GameObject* byTag(const std::string& tag) {
    for (GameObject* o : world().allObjects())
      if (!o->pendingDestroy() && o->activeInHierarchy() && o->tag() == tag) return o;
    return nullptr;
  }

  // Describes into a scratch list that is thrown away. fieldCommand makes the same call, so an
  // object picked here for `*` has the component it looks up next.
  static bool carries(GameObject& o, const std::string& type) {
    Fields f;
    return describeByType(o, type, f);
  }

  // A name (exact first, then as a path) or a #TAG; 0 when unknown. Used
  // for object references inside values.
  int resolveReference(std::string_view text) {
    std::string s(text);
    if (GameObject* o = byName(s)) return o->id();
    // A name that itself starts with '#' has already won above, and an unknown tag still falls
    // through to the path lookup.
    if (s.size() > 1 && s[0] == '#')
      if (GameObject* o = byTag(s.substr(1))) return o->id();
    if (GameObject* o = byPath(s)) return o->id();
    return 0;
  }

  // Finds the object a command names or throws, so callers get no null. `component` serves only
  // the bare `*`; a quoted "*" is an ordinary name. Names are tried before paths, so an object
  // whose own name holds a slash is found by it.
  GameObject& object(const ScriptCommand::Arg& a, const std::string* component) {
    GameObject* o = nullptr;
    if (a.tag) {
      o = byTag(a.text);
      if (!o) throw ScriptError{"no shown object has the tag " + quoteName(a.text)};
      return *o;
    }
    if (!a.quoted && a.text == "*") {
      if (!component) throw ScriptError{"* needs a component to look for"};
      for (GameObject* x : world().allObjects())
        if (!x->pendingDestroy() && carries(*x, *component)) return *x;
      throw ScriptError{"no object carries the component " + quoteName(*component)};
    }
    o = byName(a.text);
    if (!o) o = byPath(a.text);
    if (!o) throw ScriptError{"unknown object " + quoteName(a.text)};
    return *o;
  }

  // Gives back the '#' that parsing took off, so `print` shows the object as the script named it
  // (`#TAG`, `*`) and not the name of the one found.
  static std::string echo(const ScriptCommand::Arg& a) { return a.tag ? "#" + a.text : a.text; }

  // ----------------------------------------------------------- commands

  void execute(const ScriptCommand& c) {
    // Arguments are indexed and converted below without checking, so their count and number forms
    // must already be right; run passes on only scripts that parseScript accepted.
    const auto& a = c.args;
    const std::string& v = c.verb;
    if (v == "seed") {
      std::uint64_t s = 0;
      script::parseU64(a[0].text, s);
      services().random.setSeed(s);
    } else if (v == "screen") {
      std::int64_t w = 0, h = 0;
      script::parseInt(a[0].text, w);
      script::parseInt(a[1].text, h);
      // Kept in the runner as well as in the input service, because screenshot() takes its picture
      // size from here.
      self.screen_ = Vec2(static_cast<float>(w), static_cast<float>(h));
      services().input.setScreenSize(self.screen_);
    } else if (v == "load") {
      std::int64_t n = 0;
      script::parseInt(a[0].text, n);
      if (!world().hasScene(static_cast<int>(n)))
        throw ScriptError{"unknown scene " + std::to_string(n)};
      world().loadScene(static_cast<int>(n));
      // A load includes one frame, which also hands over queued touches and host messages.
      runFrame();
    } else if (v == "step") {
      std::int64_t n = 0;
      script::parseInt(a[0].text, n);
      for (std::int64_t i = 0; i < n; ++i) runFrame();
    } else if (v == "stick") {
      int side = 0;
      float x = 0, y = 0;
      script::parseSide(a[0].text, side);
      script::parseFloat(a[1].text, x);
      script::parseFloat(a[2].text, y);
      services().input.forceStick(side, Vec2(x, y));
    } else if (v == "release") {
      int side = 0;
      script::parseSide(a[0].text, side);
      // Passes no value at all, which differs from the zero vector of `stick` with 0 0.
      services().input.forceStick(side, std::nullopt);
    } else if (v == "touch") {
      float x = 0, y = 0;
      script::parseFloat(a[0].text, x);
      script::parseFloat(a[1].text, y);
      queueTap({x, y});
    } else if (v == "tap") {
      // With no component given, `*` is an error here. The screen point is worked out now, so an
      // object that moves before the touch is read is tapped where it stood.
      GameObject& o = object(a[0], nullptr);
      Camera* cam = mainCamera(world());
      if (!cam) throw ScriptError{"no camera to find " + quoteName(a[0].text) + " on the screen"};
      queueTap(cam->worldToScreen(tapPoint(o)));
    } else if (v == "set" || v == "print") {
      fieldCommand(c);
    } else if (v == "host") {
      HostMessage m;
      m.method = a[0].text;
      std::string arg;
      // One quoted string is taken unquoted; anything else as written.
      m.argument = unquoteWhole(c.rest, arg) ? arg : c.rest;
      if (!services().host) throw ScriptError{"no host bridge"};
      services().host->post(std::move(m));
      // Delivered at once, so the next command can already see what the handlers did, without a
      // `step`.
      HostInbox::deliverPending(world());
    } else if (v == "grant") {
      // The cast gives null both for no host and for a host that cannot grant, so these share the
      // error of an empty queue.
      auto* granting = dynamic_cast<RewardGranting*>(services().host.get());
      if (!granting || !granting->grantOldestPendingReward())
        throw ScriptError{"no rewarded video is pending"};
      HostInbox::deliverPending(world());
    } else if (v == "screenshot") {
      screenshot(a[0].text);
    } else if (v == "dump") {
      std::string json = dumpWorldJson(world());
      if (a.empty()) {
        out << json << '\n';
      } else {
        std::ofstream f(a[0].text, std::ios::binary | std::ios::trunc);
        f << json << '\n';
        // Closing writes out what is still buffered, so the test below catches a late write error
        // as well as a failed open.
        f.close();
        if (!f) throw ScriptError{"cannot write " + quoteName(a[0].text)};
      }
    }
  }

  // True only when the whole text is one quoted string: `"a\tb"` gives a, tab, b, while `"a" "b"`
  // stops at the inner quote. On false `out` may hold a partial result, and the caller uses the
  // raw text instead.
  static bool unquoteWhole(const std::string& s, std::string& out) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
    out.clear();
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
      char ch = s[i];
      // The bound keeps an escape from taking the closing quote: in `"a\"` the backslash is at
      // index 2 of 4 characters, so it is kept as a plain character. Escapes other than n and t
      // give the character itself.
      if (ch == '\\' && i + 2 < s.size()) {
        char e = s[++i];
        out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      } else if (ch == '"') {
        return false;  // two strings, or a quote inside: take it raw
      } else {
        out += ch;
      }
    }
    return true;
  }

  // Serves both `print` and `set`. Object, component and field are looked up in that order, each
  // with its own error, before the verb matters.
  void fieldCommand(const ScriptCommand& c) {
    const std::string& component = c.args[1].text;
    const std::string& field = c.args[2].text;
    GameObject& o = object(c.args[0], &component);
    Fields fields;
    if (!describeByType(o, component, fields))
      throw ScriptError{"unknown component " + quoteName(component) + " on " + quoteName(o.name())};
    const FieldEntry* e = fields.find(field);
    if (!e)
      throw ScriptError{"unknown field " + quoteName(field) + " of " + escapeControls(component)};
    if (c.verb == "print") {
      out << echo(c.args[0]) << '.' << component << '.' << field << " = "
          << formatValue(e->get ? e->get() : Value()) << '\n';
      return;
    }
    // A field refuses writes by its flag or by having no setter; `print` has returned by now, so
    // it still works on such fields.
    if (e->readOnly || !e->set)
      throw ScriptError{escapeControls(component + "." + field) + " is read-only"};
    Value value;
    // A value can be refused twice, by the parser for its form and then by the field's setter;
    // both report through a non-empty string. The callback turns object names inside the value
    // into ids, with 0 for unknown ones.
    std::string why = parseValue(
        c.rest, e->kind, e->elementKind, [this](std::string_view n) { return resolveReference(n); },
        value);
    if (!why.empty())
      throw ScriptError{"bad value for " + escapeControls(component + "." + field) + ": " + why};
    why = e->set(value);
    if (!why.empty())
      throw ScriptError{"bad value for " + escapeControls(component + "." + field) + ": " + why};
    // A component that paused its fixed steps could not see the write.
    if (Component* written = o.componentByType(component)) written->resumeFixedStep();
  }

  // Draws the world as it stands without running a frame, so queued touches stay queued.
  void screenshot(const std::string& path) {
    int w = static_cast<int>(self.screen_.x), h = static_cast<int>(self.screen_.y);
    if (!renderer || renderer->width() != w || renderer->height() != h) {
      // The assignment below frees the old renderer, so the borrowed pointer is dropped first. If
      // the new one is not ok, the throw then leaves null there.
      services().renderer = nullptr;
      renderer = std::make_unique<OffscreenRenderer>(w, h);
    }
    if (!renderer->ok()) throw ScriptError{"cannot draw: " + renderer->error()};
    services().renderer = renderer.get();
    renderer->draw(world());
    if (!renderer->screenshot(path))
      throw ScriptError{"cannot write " + quoteName(path) + ": " + renderer->error()};
  }
};

// The options are moved into impl_ first, so everything after reads them from there and not from
// the emptied parameter.
ScriptRunner::ScriptRunner(RunnerOptions options, std::ostream& out, std::ostream& err)
    : impl_(std::make_unique<Impl>(*this, std::move(options), out, err)),
      world_(std::make_unique<World>()),
      screen_(impl_->options.screen) {
  Services& s = world_->services();
  s.log.echoToStderr = false;
  s.audio = std::make_unique<SilentAudio>();
  s.app = std::make_unique<FakeApp>();
  s.host = std::make_unique<RecordingHost>();
  s.input.setScreenSize(screen_);
  s.random.setSeed(impl_->options.seed);
  s.prefs = std::make_unique<Prefs>(impl_->options.prefsPath);
  s.prefs->warn = [&s](const std::string& line) { s.log.write(line); };
  // The default services are already set, so this hook can replace them; the listeners are
  // installed afterwards and so attach to whichever host it leaves.
  if (impl_->options.configure) impl_->options.configure(*world_);
  impl_->installListeners();
  // A damaged preference file is reported now that the log is printed.
  s.prefs->reload();
  if (impl_->options.registerScenes) impl_->options.registerScenes(*world_);
  // An unregistered start scene is skipped without an error, whereas the `load` command throws for
  // one.
  if (world_->hasScene(impl_->options.startScene)) world_->loadSceneNow(impl_->options.startScene);
}

ScriptRunner::~ScriptRunner() {
  // The world goes first: hooks that log while it is torn down still
  // find the listeners' streams.
  world_.reset();
}

// Parses the whole script before running any of it, so a malformed last line means no command
// runs. A command that fails later stops the run but leaves the effects of the earlier ones. The
// world is kept between calls, so a second script carries on from the first.
int ScriptRunner::run(std::string_view script) {
  std::vector<ScriptCommand> commands;
  std::string error = parseScript(script, commands);
  if (!error.empty()) {
    impl_->err << error << '\n';
    return 2;
  }
  for (const auto& c : commands) {
    try {
      impl_->execute(c);
    } catch (const ScriptError& e) {
      // Flushed first so that earlier output comes before the error when both streams end up in
      // the same place.
      impl_->out.flush();
      impl_->err << "script:" << c.line << ": " << e.message << '\n';
      return 2;
    } catch (const std::exception& e) {
      // ScriptError is not a std::exception, so this catches errors thrown by other code; the verb
      // is added to tell which command was running.
      impl_->out.flush();
      impl_->err << "script:" << c.line << ": " << c.verb << " failed: " << e.what() << '\n';
      return 2;
    }
  }
  impl_->out.flush();
  return 0;
}

ScriptResult runScript(std::string_view script, RunnerOptions options) {
  std::ostringstream out, err;
  ScriptResult r;
  // Malformed scripts stop before the scene is built, as in the binary.
  std::vector<ScriptCommand> commands;
  // These commands serve only as the check; run parses the text again. On this early return no
  // runner exists, so the hooks in `options` are not called.
  if (std::string error = parseScript(script, commands); !error.empty()) {
    r.status = 2;
    r.err = error + "\n";
    return r;
  }
  {
    // The block ends the runner before the streams are read, so lines logged while the world is
    // torn down are in the result too.
    ScriptRunner runner(std::move(options), out, err);
    r.status = runner.run(script);
  }
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace fm
