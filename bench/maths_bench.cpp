// The game's own sine and cosine (what Box2D turns every body with on each
// step) against the C library's, and atan2, over angles a match turns
// through.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <array>

#include "platform/maths.h"

namespace fm {
namespace {

std::array<float, 256> angles() {
  std::array<float, 256> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = -7.0f + 0.0551f * static_cast<float>(i);
  return a;
}

void BM_MathsSinCos(benchmark::State& state) {
  const auto a = angles();
  std::size_t i = 0;
  for (auto _ : state) {
    float s, c;
    maths::sincos(a[i++ & 255], s, c);
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_MathsSinCos);

// The C library's own, looked up in it: the program's sincosf is ours.
void BM_CLibrarySinCos(benchmark::State& state) {
  void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  auto sincos =
      libm ? reinterpret_cast<void (*)(float, float*, float*)>(dlsym(libm, "sincosf")) : nullptr;
  if (!sincos) {
    state.SkipWithError("no libm.so.6 sincosf");
    return;
  }
  const auto a = angles();
  std::size_t i = 0;
  for (auto _ : state) {
    float s, c;
    sincos(a[i++ & 255], &s, &c);
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_CLibrarySinCos);

void BM_MathsAtan2(benchmark::State& state) {
  const auto a = angles();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(maths::atan2(a[i & 255], a[(i * 7 + 3) & 255]));
    ++i;
  }
}
BENCHMARK(BM_MathsAtan2);

}  // namespace
}  // namespace fm
