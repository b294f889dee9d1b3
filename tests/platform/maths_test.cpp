// The maths functions give the same bits on every platform: here, the
// correctly rounded results for a table of inputs over each function's
// ranges, the C library's rules for NaN, infinities and signed zeros, and
// Box2D's rotations computed with them. A platform whose compiler or
// build rounds differently fails here, without a browser.
#include "platform/maths.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/physics.h"

namespace fm {
namespace {

std::uint32_t bitsOf(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}
std::uint64_t bitsOf(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

struct OneArgument {
  const char* name;
  float x;
  float expected;
};

float call(const std::string& name, float x) {
  if (name == "sin") return maths::sin(x);
  if (name == "cos") return maths::cos(x);
  if (name == "atan") return maths::atan(x);
  if (name == "asin") return maths::asin(x);
  if (name == "acos") return maths::acos(x);
  if (name == "exp") return maths::exp(x);
  if (name == "log") return maths::log(x);
  if (name == "tanh") return maths::tanh(x);
  ADD_FAILURE() << "no function " << name;
  return 0.0f;
}

// Each expected value is the true result rounded to the nearest float.
TEST(Maths, FloatResultsAreTheCorrectlyRoundedBits) {
  const OneArgument cases[] = {
      {"sin", 0x1p-1, 0x1.eaee88p-2},
      {"sin", -0x1p+0, -0x1.aed548p-1},
      {"sin", 0x1.921fb6p+1, -0x1.777a5cp-24},  // the float nearest pi
      {"sin", 0x1.b7cdfep-34, 0x1.b7cdfep-34},
      {"sin", 0x1.9p+6, -0x1.03425cp-1},
      {"sin", -0x1.81cd6cp+13, 0x1.68961p-1},
      {"sin", 0x1.921fb6p-1, 0x1.6a09e6p-1},
      {"sin", 0x1.921fb6p+0, 0x1p+0},
      {"cos", 0x1p-1, 0x1.c1528p-1},
      {"cos", -0x1p+1, -0x1.aa2266p-2},
      {"cos", 0x1.921fb6p+0, -0x1.777a5cp-25},
      {"cos", 0x1.2d97c8p+2, 0x1.99bc5cp-27},  // near 3 pi / 2
      {"cos", 0x1.f42p+9, 0x1.5c7d94p-2},
      {"cos", 0x1.b7cdfep-34, 0x1p+0},
      {"atan", 0x1.333334p-2, 0x1.2a73a8p-2},
      {"atan", 0x1.333334p-1, 0x1.14b1dep-1},
      {"atan", -0x1p+0, -0x1.921fb6p-1},
      {"atan", 0x1p+1, 0x1.1b6e1ap+0},
      {"atan", -0x1.9p+5, -0x1.8d012ap+0},
      {"atan", 0x1.93e594p+99, 0x1.921fb6p+0},
      {"asin", 0x1p-1, 0x1.0c1524p-1},
      {"asin", -0x1.fae148p-1, -0x1.6de3c8p+0},
      {"asin", 0x1p+0, 0x1.921fb6p+0},
      {"acos", 0x1p-1, 0x1.0c1524p+0},
      {"acos", -0x1.333334p-2, 0x1.e0200cp+0},
      {"acos", -0x1p+0, 0x1.921fb6p+1},
      {"exp", 0x1p+0, 0x1.5bf0a8p+1},
      {"exp", -0x1.cp+1, 0x1.eec102p-6},
      {"exp", 0x1.47ae14p-7, 0x1.0292a6p+0},
      {"exp", 0x1.4p+6, 0x1.55779cp+115},
      {"exp", -0x1.68p+6, 0x1.1d85p-130},  // a subnormal result
      {"exp", -0x1.9ep+6, 0x1p-149},
      {"log", 0x1p+1, 0x1.62e43p-1},
      {"log", 0x1.99999ap-4, -0x1.26bb1cp+1},
      {"log", 0x1.8p+0, 0x1.9f323ep-2},
      {"log", 0x1.93e594p+99, 0x1.144f6ap+6},
      {"log", 0x1.16c2p-133, -0x1.7069e4p+6},  // of a subnormal
      {"tanh", 0x1.99999ap-5, 0x1.99424ep-5},
      {"tanh", -0x1p-1, -0x1.d9353ep-2},
      {"tanh", 0x1p+1, 0x1.ed9506p-1},
      {"tanh", 0x1.ep+4, 0x1p+0},
  };
  for (const auto& c : cases) {
    const float got = call(c.name, c.x);
    EXPECT_EQ(bitsOf(got), bitsOf(c.expected))
        << c.name << "(" << std::hexfloat << c.x << ") = " << got << ", not " << c.expected;
  }
}

TEST(Maths, TwoArgumentResultsAreTheCorrectlyRoundedBits) {
  struct Case {
    const char* name;
    float a, b, expected;
  };
  const Case cases[] = {
      {"atan2", 0x1p+0, 0x1p+1, 0x1.dac67p-2},
      {"atan2", 0x1p+0, -0x1p+1, 0x1.56c6e8p+1},
      {"atan2", -0x1.8p+1, -0x1p-1, -0x1.bc66e4p+0},
      {"atan2", -0x1p-2, 0x1p+2, -0x1.ff55bcp-5},
      {"atan2", 0x1.4p+2, 0x0p+0, 0x1.921fb6p+0},
      {"pow", 0x1.8p+1, 0x1.7ae148p-2, 0x1.806476p+0},
      {"pow", 0x1p-1, 0x1.8p+0, 0x1.6a09e6p-2},
      {"pow", -0x1p+1, 0x1.8p+1, -0x1p+3},
      {"pow", 0x1.4p+3, -0x1p+1, 0x1.47ae14p-7},
  };
  for (const auto& c : cases) {
    const float got = std::string(c.name) == "pow" ? maths::pow(c.a, c.b) : maths::atan2(c.a, c.b);
    EXPECT_EQ(bitsOf(got), bitsOf(c.expected)) << c.name << "(" << std::hexfloat << c.a << ", "
                                               << c.b << ") = " << got << ", not " << c.expected;
  }
}

// The sound is synthesised in double.
TEST(Maths, DoubleResultsAreTheCorrectlyRoundedBits) {
  EXPECT_EQ(bitsOf(maths::sin(0.5)), bitsOf(0x1.eaee8744b05fp-2));
  EXPECT_EQ(bitsOf(maths::sin(100.0)), bitsOf(-0x1.03425b78c4db8p-1));
  EXPECT_EQ(bitsOf(maths::cos(2.0)), bitsOf(-0x1.aa22657537205p-2));
  EXPECT_EQ(bitsOf(maths::exp(-7.25)), bitsOf(0x1.7455fe323fafdp-11));
  EXPECT_EQ(bitsOf(maths::exp(100.0)), bitsOf(0x1.3494a9b171bf5p+144));
  EXPECT_EQ(bitsOf(maths::log(0.5)), bitsOf(-0x1.62e42fefa39efp-1));
  EXPECT_EQ(bitsOf(maths::log(7.25)), bitsOf(0x1.fb22e98a1c24ep+0));
  EXPECT_EQ(bitsOf(maths::pow(3.0, 0.3)), bitsOf(0x1.63f08b6f382aep+0));
  EXPECT_EQ(bitsOf(maths::tanh(0.7)), bitsOf(0x1.356fb17af2e91p-1));
}

TEST(Maths, SpecialValuesFollowTheCLibrary) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float pi = 0x1.921fb6p+1f;
  struct Case {
    const char* what;
    float got, expected;
  };
  const Case cases[] = {
      {"sin(-0)", maths::sin(-0.0f), -0.0f},
      {"cos(-0)", maths::cos(-0.0f), 1.0f},
      {"atan(-inf)", maths::atan(-inf), -pi / 2},
      {"atan2(+0, +0)", maths::atan2(0.0f, 0.0f), 0.0f},
      {"atan2(-0, +0)", maths::atan2(-0.0f, 0.0f), -0.0f},
      {"atan2(+0, -0)", maths::atan2(0.0f, -0.0f), pi},
      {"atan2(-0, -1)", maths::atan2(-0.0f, -1.0f), -pi},
      {"atan2(-1, 0)", maths::atan2(-1.0f, 0.0f), -pi / 2},
      {"atan2(inf, -inf)", maths::atan2(inf, -inf), 0x1.2d97c8p+1f},
      {"atan2(-1, inf)", maths::atan2(-1.0f, inf), -0.0f},
      {"atan2(1, -inf)", maths::atan2(1.0f, -inf), pi},
      {"exp(inf)", maths::exp(inf), inf},
      {"exp(-inf)", maths::exp(-inf), 0.0f},
      {"exp(100)", maths::exp(100.0f), inf},
      {"exp(-200)", maths::exp(-200.0f), 0.0f},
      {"log(0)", maths::log(0.0f), -inf},
      {"log(inf)", maths::log(inf), inf},
      {"log(1)", maths::log(1.0f), 0.0f},
      {"pow(nan, 0)", maths::pow(nan, 0.0f), 1.0f},
      {"pow(1, nan)", maths::pow(1.0f, nan), 1.0f},
      {"pow(-0, -1)", maths::pow(-0.0f, -1.0f), -inf},
      {"pow(-0, -2)", maths::pow(-0.0f, -2.0f), inf},
      {"pow(-0, 3)", maths::pow(-0.0f, 3.0f), -0.0f},
      {"pow(-inf, 3)", maths::pow(-inf, 3.0f), -inf},
      {"pow(-inf, -3)", maths::pow(-inf, -3.0f), -0.0f},
      {"pow(0.5, inf)", maths::pow(0.5f, inf), 0.0f},
      {"pow(-1, inf)", maths::pow(-1.0f, inf), 1.0f},
      {"pow(2, -inf)", maths::pow(2.0f, -inf), 0.0f},
      {"pow(-2, -2)", maths::pow(-2.0f, -2.0f), 0.25f},
      {"tanh(-inf)", maths::tanh(-inf), -1.0f},
      {"tanh(-0)", maths::tanh(-0.0f), -0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(bitsOf(c.got), bitsOf(c.expected)) << c.what;

  const std::pair<const char*, float> nans[] = {
      {"sin(inf)", maths::sin(inf)},
      {"cos(-inf)", maths::cos(-inf)},
      {"sin(nan)", maths::sin(nan)},
      {"atan2(nan, 1)", maths::atan2(nan, 1.0f)},
      {"asin(1.5)", maths::asin(1.5f)},
      {"acos(-2)", maths::acos(-2.0f)},
      {"log(-1)", maths::log(-1.0f)},
      {"exp(nan)", maths::exp(nan)},
      {"pow(-8, 1/3)", maths::pow(-8.0f, 1.0f / 3)},
      {"tanh(nan)", maths::tanh(nan)},
  };
  for (const auto& [what, got] : nans) EXPECT_TRUE(std::isnan(got)) << what << " = " << got;
}

TEST(Maths, HugeAnglesStayInRange) {
  for (float x : {3e38f, -1e30f, 1e20f, 16777216.0f}) {
    const float s = maths::sin(x), c = maths::cos(x);
    EXPECT_LE(std::fabs(s), 1.0f) << x;
    EXPECT_LE(std::fabs(c), 1.0f) << x;
    EXPECT_NEAR(s * s + c * c, 1.0f, 1e-5f) << x;
  }
  for (double x : {1e300, -1.7e308}) EXPECT_LE(std::fabs(maths::sin(x)), 1.0) << x;
}

TEST(Maths, SinCosGivesTheSameBitsAsSinAndCos) {
  for (int i = -2000; i <= 2000; ++i) {
    const float x = static_cast<float>(i) * 0.0137f;
    float s, c;
    maths::sincos(x, s, c);
    ASSERT_EQ(bitsOf(s), bitsOf(maths::sin(x))) << x;
    ASSERT_EQ(bitsOf(c), bitsOf(maths::cos(x))) << x;
  }
}

// The engine's transforms take the turn by -a from the one by a.
TEST(Maths, ANegatedAngleGivesTheNegatedSineAndTheSameCosine) {
  std::vector<float> angles = {0.0f,       1e-9f,     0.7853981f, 0.7853982f, 1.5707964f,
                               3.1415927f, 4.712389f, 1e6f,       123456.7f,  3e38f};
  for (int i = 1; i <= 2000; ++i) angles.push_back(static_cast<float>(i) * 0.0137f);
  for (float x : angles) {
    float s, c, ns, nc;
    maths::sincos(x, s, c);
    maths::sincos(-x, ns, nc);
    ASSERT_EQ(bitsOf(ns), bitsOf(-s)) << x;
    ASSERT_EQ(bitsOf(nc), bitsOf(c)) << x;
  }
}

// The program's sinf is the one every library in the process binds to.
TEST(Maths, TheProgramProvidesTheCLibrarysFloatFunctions) {
  struct Symbol {
    const char* name;
    void* ours;
  };
  const Symbol symbols[] = {
      {"sinf", reinterpret_cast<void*>(static_cast<float (*)(float)>(&::sinf))},
      {"cosf", reinterpret_cast<void*>(static_cast<float (*)(float)>(&::cosf))},
      {"atan2f", reinterpret_cast<void*>(static_cast<float (*)(float, float)>(&::atan2f))},
      {"expf", reinterpret_cast<void*>(static_cast<float (*)(float)>(&::expf))},
  };
  for (const auto& s : symbols) {
    EXPECT_EQ(dlsym(RTLD_DEFAULT, s.name), s.ours) << s.name << " is not the program's own";
  }
  volatile float x = 0.7f;  // no folding by the compiler
  EXPECT_EQ(bitsOf(::sinf(x)), bitsOf(maths::sin(0.7f)));
  EXPECT_EQ(bitsOf(::expf(x)), bitsOf(maths::exp(0.7f)));
}

// Box2D (the system's shared library here) turns a body by the sine and
// cosine of its angle: with the centre of mass one unit along the body's
// x axis, the world centre is exactly (cos a, sin a) times that unit.
// Angles where the C library's own sinf or cosf would give other bits
// show which ones Box2D used.
TEST(Maths, BoxTwoDRotatesBodiesWithTheseFunctions) {
  void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!libm) GTEST_SKIP() << "no libm.so.6 to compare with: " << dlerror();
  auto cLibrarySin = reinterpret_cast<float (*)(float)>(dlsym(libm, "sinf"));
  auto cLibraryCos = reinterpret_cast<float (*)(float)>(dlsym(libm, "cosf"));
  ASSERT_TRUE(cLibrarySin && cLibraryCos);

  // A world of its own for each angle, weightless: the body stays put.
  auto centreAt = [](float degrees) {
    World w;
    w.physics().setGravity({0.0f, 0.0f});
    GameObject& o = w.create("turned");
    o.setRotation(degrees);
    o.add<Rigidbody>();
    o.add<CircleCollider>().setOffset({1.0f, 0.0f});
    w.stepFrame();
    return o.get<Rigidbody>()->worldCenterOfMass();
  };
  // Unturned, the centre is the local one as Box2D computed it.
  const float unit = centreAt(0.0f).x;
  ASSERT_NEAR(unit, 1.0f, 1e-6f);

  std::vector<float> telling;
  for (int i = 1; i < 200000 && telling.size() < 12; ++i) {
    const float degrees = static_cast<float>(i) * 0.0173f;
    const float a = degrees * kDegToRad;
    if (cLibrarySin(a) * unit != maths::sin(a) * unit ||
        cLibraryCos(a) * unit != maths::cos(a) * unit) {
      telling.push_back(degrees);
    }
  }
  dlclose(libm);
  if (telling.empty()) GTEST_SKIP() << "this C library agrees with ours on every angle tried";

  for (float degrees : telling) {
    const float a = degrees * kDegToRad;
    const Vec2 centre = centreAt(degrees);
    EXPECT_EQ(bitsOf(centre.x), bitsOf(maths::cos(a) * unit)) << degrees << " degrees";
    EXPECT_EQ(bitsOf(centre.y), bitsOf(maths::sin(a) * unit)) << degrees << " degrees";
  }
}

// A C library function anywhere in the game would round as that library
// does and part the builds again.
TEST(Maths, GameCodeCallsNoCLibraryTranscendentals) {
  // NAME(, std::NAME( or ::NAME(, and the float forms NAMEf(; a bare
  // log( is a member function of that name.
  const std::regex call(
      R"((^|[^\w:.>])((?:std)?::)?(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|exp|exp2|)"
      R"(expm1|log|log2|log10|log1p|pow|cbrt|hypot|erf|erfc|tgamma|lgamma)(f?)\s*\()");
  const std::filesystem::path src = std::filesystem::path(FRAYMARK_SOURCE_DIR) / "src";
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    const auto name = entry.path().filename();
    if (name == "maths.cpp" || name == "maths.h") continue;  // where they are defined
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      const std::string code = line.substr(0, line.find("//"));
      for (std::sregex_iterator m(code.begin(), code.end(), call), end; m != end; ++m) {
        const bool bareLog = (*m)[2].length() == 0 && (*m)[3] == "log" && (*m)[4].length() == 0;
        if (bareLog) continue;
        std::ostringstream where;
        where << std::filesystem::relative(entry.path(), src).string() << ":" << n << ": " << line;
        found.push_back(where.str());
        break;
      }
    }
  }
  std::string list;
  for (const auto& f : found) list += "\n  " + f;
  EXPECT_TRUE(found.empty()) << "calls the C library's maths; use platform/maths.h:" << list;
}

}  // namespace
}  // namespace fm
