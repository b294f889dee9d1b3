// The object model's contract: lifecycle order, show/hide, copies,
// destruction, scenes, time and timers.
#include "platform/core.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fields.h"

namespace fm {
namespace {

// Tests the object model largely by having probes write the hooks they receive into this one list,
// whose order is then compared with the expected one. The list is shared by the whole program, so
// the fixture clears it before a test, and tests clear it again to drop events from their own
// setup. Each fixture test gets a fresh World and moves it on with stepFrame, or with frame when
// the time step matters. The later tests cover timers, lookups, transforms and the text form of
// field values.
std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}

// Records every hook it receives as "name:hook".
class Probe : public Component {
  FM_COMPONENT(Probe)
 public:
  std::string label = "probe";
  // This field and the next two hold the three shapes of reference that copying must redirect: an
  // object, a component and a list.
  ObjectRef target;
  Ref<Probe> peer;
  std::vector<ObjectRef> list;
  int steps = 0;
  int frames = 0;
  void describe(Fields& f) override {
    f.add("label", label);
    f.add("target", target);
    f.add("peer", peer);
    f.add("list", list);
    f.add("steps", steps);
  }
  void onCreate() override { events().push_back(label + ":create"); }
  void onShow() override { events().push_back(label + ":show"); }
  void onHide() override { events().push_back(label + ":hide"); }
  void onStart() override { events().push_back(label + ":start"); }
  void onFixedStep() override {
    ++steps;
    // Only the first step is logged, as with frames below, so the expected lists stay the same
    // length however many frames a test runs.
    if (steps == 1) events().push_back(label + ":step");
  }
  void onFrame() override {
    ++frames;
    if (frames == 1) events().push_back(label + ":frame");
  }
  void onLateFrame() override {
    // Relies on onFrame having run earlier in the same frame; otherwise frames would still be 0
    // the first time.
    if (frames == 1) events().push_back(label + ":late");
  }
  void onDestroy() override { events().push_back(label + ":destroy"); }
};

Probe& probe(GameObject& o, const std::string& label) {
  auto& p = o.add<Probe>();
  p.label = label;
  return p;
}

// Probe's label is set after add(), so objects built outside a scene get
// their hooks with the default label; scenes defer hooks to the end.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { events().clear(); }
  World world;
};

TEST_F(CoreTest, SceneBuildRunsCreationHooksAfterTheWholeSceneExists) {
  world.registerScene(0, "Test", [](World& w) {
    auto& a = w.create("A");
    probe(a, "a");
    auto& b = w.create("B", &a);
    probe(b, "b");
    auto& hidden = w.create("Hidden");
    // Hidden before the probe is added, so its creation hooks are held back although the scene
    // build has finished.
    hidden.setActive(false);
    probe(hidden, "h");
  });
  world.loadSceneNow(0);
  EXPECT_EQ(world.sceneName(), "Test");
  // Creation goes object by object, parent first: a gets both hooks before b gets any.
  std::vector<std::string> expected = {"a:create", "a:show", "b:create", "b:show"};
  EXPECT_EQ(events(), expected);

  world.stepFrame();
  // The phases of a frame run the other way round: all starts, then all steps, then all frames,
  // then all late frames.
  expected.insert(expected.end(), {"a:start", "b:start", "a:step", "b:step", "a:frame", "b:frame",
                                   "a:late", "b:late"});
  EXPECT_EQ(events(), expected);

  // A hidden object's components are created when it is first shown.
  events().clear();
  // The plain find() skips hidden objects and would return null here.
  world.findIncludingHidden("Hidden")->setActive(true);
  EXPECT_EQ(events(), (std::vector<std::string>{"h:create", "h:show"}));
}

TEST_F(CoreTest, ShowingAgainRestartsShownHooksButNotCreation) {
  auto& root = world.create("Root");
  auto& child = world.create("Child", &root);
  auto& p = probe(child, "c");
  events().clear();
  // Hiding the parent makes the child inactive in the hierarchy but leaves the child's own flag
  // set, so showing the parent brings it back.
  root.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  root.setActive(true);
  p.setEnabled(false);
  p.setEnabled(true);
  EXPECT_EQ(events(), (std::vector<std::string>{"c:hide", "c:show", "c:hide", "c:show"}));

  // Hiding a child that is already hidden by its parent calls nothing.
  events().clear();
  root.setActive(false);
  // Already hidden through its parent, so no hook runs; but its own flag is now off, and showing
  // the root next does not show it.
  child.setActive(false);
  root.setActive(true);
  EXPECT_EQ(events(), (std::vector<std::string>{"c:hide"}));
  world.stepFrame();
  EXPECT_EQ(p.steps, 0) << "hidden components are not stepped";
}

TEST_F(CoreTest, CopiesRemapReferencesIntoTheCopy) {
  auto& outside = world.create("Outside");
  auto& tpl = world.createTemplate("Template");
  auto& tplChild = world.create("Part", &tpl);
  auto& rootProbe = probe(tpl, "t");
  auto& childProbe = probe(tplChild, "tc");
  rootProbe.target = ObjectRef(tplChild);
  rootProbe.peer = Ref<Probe>(childProbe);
  // One entry points inside the template and one outside, since the copy must redirect the first
  // and keep the second.
  rootProbe.list = {ObjectRef(tplChild), ObjectRef(outside)};
  tpl.setLocalPosition({3, 4, 0});
  EXPECT_TRUE(events().empty()) << "templates never run hooks";
  EXPECT_EQ(world.find("Template"), nullptr);
  EXPECT_TRUE(world.all<Probe>().empty());

  // Outside a scene build the copy's hooks run at once. They log \"t\" and \"tc\" rather than the
  // default label, so the fields are copied before the hooks run.
  GameObject& copy = world.instantiate(tpl);
  GameObject* part = copy.child("Part");
  ASSERT_NE(part, nullptr);
  auto* copyProbe = copy.get<Probe>();
  ASSERT_NE(copyProbe, nullptr);
  EXPECT_EQ(copyProbe->label, "t");
  EXPECT_EQ(copyProbe->target.get(), part);
  EXPECT_EQ(copyProbe->peer.get(), part->get<Probe>());
  ASSERT_EQ(copyProbe->list.size(), 2u);
  EXPECT_EQ(copyProbe->list[0].get(), part);
  EXPECT_EQ(copyProbe->list[1].get(), &outside);
  EXPECT_EQ(copy.position(), Vec3(3, 4, 0));
  EXPECT_NE(copy.id(), tpl.id());
  // The template itself is untouched.
  EXPECT_EQ(rootProbe.target.get(), &tplChild);
  EXPECT_EQ((std::vector<std::string>{"t:create", "t:show", "tc:create", "tc:show"}), events());
  // The two probes of the copy; those of the template are not counted.
  EXPECT_EQ(world.all<Probe>().size(), 2u);
}

TEST_F(CoreTest, DestroyTakesEffectAtTheEndOfTheFrameAndHandlesReadNull) {
  auto& a = world.create("A");
  auto& kid = world.create("Kid", &a);
  auto& p = probe(kid, "k");
  ObjectRef refA(a);
  ObjectRef refKid(kid);
  Ref<Probe> refP(p);
  // Drops the creation events, which were logged under the default label because probe() sets the
  // label afterwards.
  events().clear();

  // Destroying the parent takes the child with it, but only after both have lived through the
  // whole next frame.
  world.destroy(a);
  EXPECT_EQ(world.find("A"), &a) << "still there until the frame ends";
  EXPECT_TRUE(refA);
  world.stepFrame();
  EXPECT_FALSE(refA);
  EXPECT_FALSE(refKid);
  EXPECT_FALSE(refP);
  EXPECT_EQ(refP.get(), nullptr);
  EXPECT_EQ(world.find("A"), nullptr);
  // The full frame comes first, from start to late, and then hide before destroy.
  EXPECT_EQ(events(), (std::vector<std::string>{"k:start", "k:step", "k:frame", "k:late", "k:hide",
                                                "k:destroy"}));
}

// Handles stay right through thousands of objects made and freed in
// waves, whatever the order of their ends, and for a survivor among them.
TEST_F(CoreTest, HandlesReadRightThroughManyObjectsMadeAndFreed) {
  auto& keeper = world.create("Keeper");
  Ref<Probe> keeperProbe(probe(keeper, "keeper"));
  std::vector<ObjectRef> gone;
  for (int wave = 0; wave < 6; ++wave) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 1500; ++i) {
      auto& o = world.create("Wave");
      // Adds a component so that component storage is made and freed along with the objects.
      o.add<Probe>();
      made.push_back(&o);
    }
    std::vector<ObjectRef> refs(made.begin(), made.end());
    // Every other one now, the rest newest first a frame later.
    for (std::size_t i = 0; i < made.size(); i += 2) world.destroy(*made[i]);
    world.stepFrame();
    for (std::size_t i = 0; i < refs.size(); ++i)
      ASSERT_EQ(refs[i].get(), i % 2 ? made[i] : nullptr) << "wave " << wave << ", object " << i;
    // Counts down with an unsigned index: the test comes before the decrement, so the body sees
    // size - 1 down to 0 and the index never wraps inside it.
    for (std::size_t i = made.size(); i-- > 0;)
      if (i % 2) world.destroy(*made[i]);
    world.stepFrame();
    for (const ObjectRef& r : refs) ASSERT_FALSE(r);
    // Handles of earlier waves are kept, so that any later object taking over a freed place would
    // be caught.
    gone.insert(gone.end(), refs.begin(), refs.end());
  }
  // All 9000 handles from the six waves must still read null.
  for (const ObjectRef& r : gone) EXPECT_FALSE(r);
  EXPECT_EQ(ObjectRef(keeper).get(), &keeper);
  EXPECT_EQ(keeperProbe.get(), keeper.get<Probe>());
  // The keeper alone remains, so nothing destroyed is left behind in the count.
  EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(CoreTest, SceneLoadHappensAtTheEndOfTheFrameAndKeptObjectsSurvive) {
  world.registerScene(0, "Menu", [](World& w) {
    w.create("Keeper").keepAcrossLoads();
    w.create("MenuOnly");
  });
  world.registerScene(1, "Fight", [](World& w) { w.create("FightOnly"); });
  world.loadSceneNow(0);
  ObjectRef keeper(world.find("Keeper"));
  ObjectRef menuOnly(world.find("MenuOnly"));
  // Only requests the load; the old scene stays whole until the frame ends, so code later in the
  // frame can still use its objects.
  world.loadScene(1);
  EXPECT_EQ(world.sceneName(), "Menu");
  EXPECT_TRUE(menuOnly);
  world.stepFrame();
  EXPECT_EQ(world.sceneName(), "Fight");
  EXPECT_EQ(world.sceneIndex(), 1);
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(menuOnly);
  ASSERT_NE(world.find("FightOnly"), nullptr);

  ObjectRef fightOnly(world.find("FightOnly"));
  world.reloadScene();
  world.stepFrame();
  EXPECT_FALSE(fightOnly) << "a reload builds fresh objects";
  EXPECT_NE(world.find("FightOnly"), nullptr);
  // The Fight builder never creates a keeper, so this is the one the Menu made, now through a load
  // and a reload.
  EXPECT_TRUE(keeper);
}

class Ticker : public Component {
  FM_COMPONENT(Ticker)
 public:
  std::vector<double> fired;
  // Shared with the timer's callback and with the test, so the count can still be read after the
  // component has been destroyed.
  std::shared_ptr<int> calls = std::make_shared<int>(0);
  void startTimers(float first, float every) {
    auto counter = calls;
    repeat(first, every, [this, counter] {
      ++*counter;
      // Records game time, which stands still while timeScale is 0.
      fired.push_back(world().time().gameTime);
    });
  }
};

TEST_F(CoreTest, TimeScaleZeroStopsStepsAndTimersWhileFramesGoOn) {
  auto& o = world.create("O");
  auto& p = probe(o, "p");
  auto& t = o.add<Ticker>();
  // A one-shot timer. It falls due after three frames of 0.02 s, 0.06 s in all, and only counting
  // from when time runs again.
  t.after(0.05f, [&t] { t.fired.push_back(-1); });
  world.time().timeScale = 0.0f;
  for (int i = 0; i < 10; ++i) world.stepFrame();
  EXPECT_EQ(p.steps, 0);
  EXPECT_EQ(p.frames, 10);
  EXPECT_TRUE(t.fired.empty());
  world.time().timeScale = 1.0f;
  for (int i = 0; i < 3; ++i) world.stepFrame();
  EXPECT_EQ(p.steps, 3);
  // It fires once, so the ten stopped frames neither triggered it nor piled up.
  EXPECT_EQ(t.fired.size(), 1u);
}

TEST_F(CoreTest, RepeatingTimerFiresOnGameTimeAndEndsWithItsComponent) {
  auto& o = world.create("O");
  auto& t = o.add<Ticker>();
  t.startTimers(0.7f, 0.4f);
  // 0.02 s frames: 0.7, 1.1, 1.5 fall inside the first 80 frames (1.6 s).
  for (int i = 0; i < 80; ++i) world.stepFrame();
  ASSERT_EQ(t.fired.size(), 3u);
  // A timer is noticed on a frame, so it may be up to one 0.02 s frame late; the margin allows a
  // little more for rounding.
  EXPECT_NEAR(t.fired[0], 0.7, 0.021);
  EXPECT_NEAR(t.fired[1], 1.1, 0.021);
  EXPECT_NEAR(t.fired[2], 1.5, 0.021);
  // Hidden objects keep their timers.
  o.setActive(false);
  for (int i = 0; i < 20; ++i) world.stepFrame();
  // Twenty more frames reach 2.0 s and pass the firing due at 1.9 s, although the object is
  // hidden.
  EXPECT_EQ(t.fired.size(), 4u);
  // Taken before the destroy, after which t must not be touched.
  std::shared_ptr<int> calls = t.calls;
  world.destroy(o);
  world.stepFrame();
  int callsAtDestroy = *calls;
  // Two seconds, long enough for about five more firings had the timer lived on.
  for (int i = 0; i < 100; ++i) world.stepFrame();
  EXPECT_EQ(*calls, callsAtDestroy) << "a destroyed component's timer never fires";
}

TEST_F(CoreTest, FixedStepsComeFromTheAccumulatorWithACap) {
  auto& o = world.create("O");
  auto& p = probe(o, "p");
  world.frame(0.05f);  // 2 steps, 0.01 left over
  EXPECT_EQ(p.steps, 2);
  world.frame(0.01f);  // the left-over makes a third
  EXPECT_EQ(p.steps, 3);
  // Ten seconds would be 500 steps of 0.02 s without the cap.
  world.frame(10.0f);  // a stall runs at most the cap
  EXPECT_EQ(p.steps, 3 + static_cast<int>(world.time().maxStepsPerFrame));
  world.time().timeScale = 0.5f;
  // At half speed four frames bring 4 * 0.02 * 0.5 = 0.04 s, two steps. More would run if the time
  // cut off by the cap had been saved up.
  for (int i = 0; i < 4; ++i) world.stepFrame();
  EXPECT_EQ(p.steps, 3 + static_cast<int>(world.time().maxStepsPerFrame) + 2);
}

TEST_F(CoreTest, LookupsFollowSceneOrderAndSkipHiddenWhereAsked) {
  auto& a = world.create("Same");
  a.setTag("tete");
  // The first of the three namesakes is hidden, so the lookups that skip hidden objects must move
  // on to b.
  a.setActive(false);
  auto& b = world.create("Same");
  b.setTag("tete");
  auto& c = world.create("Holder");
  auto& d = world.create("Same", &c);
  probe(a, "pa");
  probe(d, "pd");
  EXPECT_EQ(world.find("Same"), &b);
  EXPECT_EQ(world.findIncludingHidden("Same"), &a);
  EXPECT_EQ(world.findWithTag("tete"), &b);
  EXPECT_EQ(world.findAllWithTag("tete").size(), 1u);
  auto all = world.all<Probe>();
  ASSERT_EQ(all.size(), 2u);
  // all() includes hidden objects by default, so the hidden first object leads the list; passing
  // false leaves just the one in Holder.
  EXPECT_EQ(all[0]->label, "pa");
  EXPECT_EQ(world.all<Probe>(false).size(), 1u);
  EXPECT_EQ(c.getInChildren<Probe>(), d.get<Probe>());
  // The search upwards begins with the object itself.
  EXPECT_EQ(d.getInParent<Probe>(), d.get<Probe>());
  EXPECT_EQ(d.path(), "Holder/Same");
}

TEST_F(CoreTest, WorldTransformsComposeThroughParents) {
  auto& p = world.create("P");
  p.setLocalPosition({10, 0, 1});
  p.setLocalRotation(90);
  p.setLocalScale({2, 2, 1});
  auto& c = world.create("C", &p);
  c.setLocalPosition({1, 0, 0});
  // Scale, then rotation, then offset: (1, 0) doubles to (2, 0), turns by 90 degrees to (0, 2),
  // and moves by (10, 0) to (10, 2).
  Vec3 w = c.position();
  EXPECT_NEAR(w.x, 10, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  EXPECT_NEAR(w.z, 1, 1e-5);
  // The same steps undone: (10, -4) less (10, 0) is (0, -4), turned back by 90 degrees is (-4, 0),
  // and halved is (-2, 0).
  c.setPosition(Vec3{10, -4, 1});
  EXPECT_NEAR(c.localPosition().x, -2, 1e-5);
  EXPECT_NEAR(c.localPosition().y, 0, 1e-5);
  c.setRotation(100);
  // The world angle of 100 less the parent's 90.
  EXPECT_NEAR(c.localRotation(), 10, 1e-5);
  EXPECT_EQ(c.lossyScale(), Vec3(2, 2, 1));
  Vec2 up = c.up();
  EXPECT_NEAR(up.x, -std::sin(100 * kDegToRad), 1e-5);
  // Reparenting keeps the world pose.
  c.setParent(nullptr);
  EXPECT_NEAR(c.position().x, 10, 1e-5);
  EXPECT_NEAR(c.position().y, -4, 1e-5);
  EXPECT_NEAR(c.rotation(), 100, 1e-4);
}

struct FormatCase {
  Value value;
  std::string text;
};

TEST(FieldText, FormatsValuesAsTheRunnerPrintsThem) {
  // The text must be readable back where it can be: strings get quotes and escapes, and a link to
  // nothing prints as null. Negative zero drops its sign, so the two zeros print alike.
  std::vector<FormatCase> cases = {
      {Value(true), "true"},
      {Value(-3), "-3"},
      {Value(0.1f), "0.1"},
      {Value(1.0f / 3.0f), "0.3333333"},
      {Value(-0.0f), "0"},
      {Value(Vec2{1.5f, -2}), "(1.5, -2)"},
      {Value(Vec3{1, 2, 3}), "(1, 2, 3)"},
      {Value(Color{0, 1, 1, 0.3f}), "(0, 1, 1, 0.3)"},
      {Value(std::string("a \"b\"")), "\"a \\\"b\\\"\""},
      {Value(ObjectLink{0}), "null"},
      {Value(ValueList{Value(1), Value(2)}), "[1, 2]"},
  };
  for (auto& c : cases) EXPECT_EQ(formatValue(c.value), c.text);
}

TEST(FieldText, ParsesWhatItFormatsAndRejectsBadValues) {
  auto resolve = [](std::string_view n) { return n == "Tete (3)" ? 42 : 0; };
  struct Case {
    std::string text;
    FieldKind kind;
    // The kind of a list's elements; it has no bearing on the other kinds, which pass Int as a
    // filler.
    FieldKind elem;
    bool ok;
    Value expect;
  };
  // Refused along with malformed text are a number too large for an int, nan as a float, and a
  // tuple with too many parts for its kind. A color given as three numbers gets an alpha of 1.
  std::vector<Case> cases = {
      {"true", FieldKind::Bool, FieldKind::Int, true, Value(true)},
      {"yes", FieldKind::Bool, FieldKind::Int, false, {}},
      {"12", FieldKind::Int, FieldKind::Int, true, Value(12)},
      {"1.5", FieldKind::Int, FieldKind::Int, false, {}},
      {"99999999999", FieldKind::Int, FieldKind::Int, false, {}},
      {"-2.5", FieldKind::Float, FieldKind::Int, true, Value(-2.5f)},
      {"nan", FieldKind::Float, FieldKind::Int, false, {}},
      {"\"中文 text\"", FieldKind::String, FieldKind::Int, true, Value("中文 text")},
      {"bare", FieldKind::String, FieldKind::Int, false, {}},
      {"(1, 2)", FieldKind::Vec2, FieldKind::Int, true, Value(Vec2{1, 2})},
      {"(1, 2", FieldKind::Vec2, FieldKind::Int, false, {}},
      {"(1, 2, 3)", FieldKind::Vec2, FieldKind::Int, false, {}},
      {"(0, 0, 1)", FieldKind::Color, FieldKind::Int, true, Value(Color{0, 0, 1, 1})},
      {"\"Tete (3)\"", FieldKind::Object, FieldKind::Int, true, Value(ObjectLink{42})},
      {"null", FieldKind::Object, FieldKind::Int, true, Value(ObjectLink{0})},
      {"\"Nobody\"", FieldKind::Object, FieldKind::Int, false, {}},
      {"[1, 2, 3]", FieldKind::List, FieldKind::Int, true,
       Value(ValueList{Value(1), Value(2), Value(3)})},
      {"[]", FieldKind::List, FieldKind::Int, true, Value(ValueList{})},
      {"[\"Tete (3)\", null]", FieldKind::List, FieldKind::Object, true,
       Value(ValueList{Value(ObjectLink{42}), Value(ObjectLink{0})})},
      {"[1, x]", FieldKind::List, FieldKind::Int, false, {}},
  };
  for (auto& c : cases) {
    Value v;
    std::string err = parseValue(c.text, c.kind, c.elem, resolve, v);
    // The returned error text is empty exactly when parsing succeeded; the value is compared only
    // in that case.
    EXPECT_EQ(err.empty(), c.ok) << c.text << ": " << err;
    if (c.ok) {
      EXPECT_EQ(v, c.expect) << c.text;
    }
  }
}

TEST_F(CoreTest, RegistryReadsAndWritesFieldsAndTransform) {
  auto& o = world.create("O");
  auto& p = probe(o, "p");
  Fields f;
  // Looks the component up by its type name and fills f with entries bound to it, so setting an
  // entry changes the component itself.
  ASSERT_TRUE(describeByType(o, "Probe", f));
  const FieldEntry* label = f.find("label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->set(Value("renamed")), "");
  EXPECT_EQ(p.label, "renamed");
  EXPECT_NE(label->set(Value(3)), "") << "wrong kinds are refused";

  Fields t;
  // \"transform\" works without any component having been added: it describes the object's own
  // pose, active flag and layer.
  ASSERT_TRUE(describeByType(o, "transform", t));
  EXPECT_EQ(t.find("position")->set(Value(Vec3{1, 2, 3})), "");
  EXPECT_EQ(o.position(), Vec3(1, 2, 3));
  EXPECT_EQ(t.find("self")->set(Value(false)), "");
  EXPECT_FALSE(o.activeSelf());
  // A value of the right kind can still be refused for its range.
  EXPECT_NE(t.find("layer")->set(Value(40)), "");
  Fields none;
  // An unknown type name is reported by the return value.
  EXPECT_FALSE(describeByType(o, "NoSuchThing", none));
}

}  // namespace
}  // namespace fm
