// The game's transcendental functions (see maths.h), from their series
// after range reduction. Only operations that IEEE 754 rounds the same way
// everywhere are used (+ - * /, sqrt, comparisons, bit moves), in a fixed
// order, and this file is built with floating-point contraction off, so
// every compiler produces the same bits on every target with IEEE double
// arithmetic (SSE2 on x86-64, WebAssembly, ARM; not the x87 unit). It
// includes no C maths header: it defines some of that header's functions
// (at the end), whose declarations differ between C libraries.
//
// Constants are hexadecimal so that no compiler rounds them: the splits
// of pi/2 and ln 2 into a short head (exact when multiplied by a small
// integer) and a tail, and the series' coefficients (1/n!, 1/(2k+1)),
// each correctly rounded.
#include "platform/maths.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace fm::maths {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

constexpr double kPiHi = 0x1.921fb54442d18p+1;
constexpr double kPiLo = 0x1.1a62633145c07p-53;
constexpr double kPiO2Hi = 0x1.921fb54442d18p+0;
constexpr double kPiO2Lo = 0x1.1a62633145c07p-54;
constexpr double kPiO4Hi = 0x1.921fb54442d18p-1;
constexpr double kPiO4Lo = 0x1.1a62633145c07p-55;
// pi/2 as three parts: the first two have 33 significant bits, so k times
// them is exact for |k| < 2^20.
constexpr double kPiO2Part1 = 0x1.921fb544p+0;
constexpr double kPiO2Part2 = 0x1.0b4611a6p-34;
constexpr double kPiO2Part3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// ln 2 as a 32-bit head (k times it is exact for |k| < 2^21) and a tail.
constexpr double kLn2Hi = 0x1.62e42feep-1;
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
constexpr double kAtanHalfHi = 0x1.dac670561bb4fp-2;
constexpr double kAtanHalfLo = 0x1.a2b7f222f65e2p-56;
constexpr double kAtanThreeHalvesHi = 0x1.f730bd281f69bp-1;
constexpr double kAtanThreeHalvesLo = 0x1.007887af0cbbdp-56;

std::uint64_t bitsOf(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}
double fromBits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

bool isNaN(double x) { return x != x; }
bool signBit(double x) { return (bitsOf(x) >> 63) != 0; }
double absolute(double x) { return fromBits(bitsOf(x) & ~(std::uint64_t{1} << 63)); }
double withSignOf(double magnitude, double sign) {
  return signBit(sign) ? -absolute(magnitude) : absolute(magnitude);
}

// The nearest integer (ties to even): below 2^52, adding 2^52 to |v|
// leaves no fraction bits and the sum rounds as the hardware does; from
// 2^52 on every double is an integer.
double nearestInteger(double v) {
  constexpr double kShifter = 0x1p52;
  if (!(absolute(v) < kShifter)) return v;
  return withSignOf((absolute(v) + kShifter) - kShifter, v);
}

// 2^k for -1022 <= k <= 1023.
double powerOfTwo(int k) { return fromBits(static_cast<std::uint64_t>(k + 1023) << 52); }

// x * 2^k for x near 1 and -1075 <= k <= 1024 (exp's range), in steps
// whose first is exact, so a subnormal result rounds once.
double scaleByPowerOfTwo(double x, int k) {
  if (k > 1023) return x * powerOfTwo(1023) * powerOfTwo(k - 1023);
  if (k < -1022) return x * powerOfTwo(k + 53) * powerOfTwo(-53);
  return x * powerOfTwo(k);
}

// sin and cos on |r| <= pi/4 (a little more is fine): Taylor series to the
// r^17 and r^18 terms, whose remainders are below a tenth of an ulp there.
// The polynomials in z = r^2 are evaluated in pairs of terms (Estrin's
// scheme), a shorter chain of dependent operations than Horner's.
double sinKernel(double r) {
  const double z = r * r;
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const double a = -0x1.5555555555555p-3 + z * 0x1.1111111111111p-7;
  const double b = -0x1.a01a01a01a01ap-13 + z * 0x1.71de3a556c734p-19;
  const double c = -0x1.ae64567f544e4p-26 + z * 0x1.6124613a86d09p-33;
  const double d = -0x1.ae7f3e733b81fp-41 + z * 0x1.952c77030ad4ap-49;
  const double p = (a + z2 * b) + z4 * (c + z2 * d);
  return r + r * z * p;
}

double cosKernel(double r) {
  const double z = r * r;
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const double a = 0x1.5555555555555p-5 + z * -0x1.6c16c16c16c17p-10;
  const double b = 0x1.a01a01a01a01ap-16 + z * -0x1.27e4fb7789f5cp-22;
  const double c = 0x1.1eed8eff8d898p-29 + z * -0x1.93974a8c07c9dp-37;
  const double d = 0x1.ae7f3e733b81fp-45 + z * -0x1.6827863b97d97p-53;
  const double p = (a + z2 * b) + z4 * (c + z2 * d);
  return 1.0 + z * (-0.5 + z * p);
}

// x = r + q * pi/2 with |r| <= pi/4, q taken modulo 4. Beyond |x| of about
// 10^6 the reduction repeats on its own remainder: the result stays in
// range and the same everywhere, though less accurate for huge angles.
double reduceQuarterTurns(double x, int& quadrant) {
  std::uint64_t q = 0;
  double r = x;
  while (!(absolute(r) <= 0x1.921fb6p-1)) {
    const double k = nearestInteger(r * kTwoOverPi);
    // From 2^54 on every double is a multiple of 4; below, k's low bits
    // give the quadrant.
    if (absolute(k) < 0x1p54) q += static_cast<std::uint64_t>(static_cast<std::int64_t>(k));
    r = ((r - k * kPiO2Part1) - k * kPiO2Part2) - k * kPiO2Part3;
  }
  quadrant = static_cast<int>(q & 3);
  return r;
}

void sinCos(double x, double& s, double& c) {
  if (isNaN(x) || absolute(x) == kInf) {
    s = c = kNaN;
    return;
  }
  if (absolute(x) < 0x1p-27) {  // sin x = x and cos x = 1 to the last bit
    s = x;
    c = 1.0;
    return;
  }
  int quadrant = 0;
  const double r = reduceQuarterTurns(x, quadrant);
  const double sr = sinKernel(r);
  const double cr = cosKernel(r);
  switch (quadrant) {
    case 0:
      s = sr, c = cr;
      break;
    case 1:
      s = cr, c = -sr;
      break;
    case 2:
      s = -sr, c = -cr;
      break;
    default:
      s = -cr, c = sr;
      break;
  }
}

// atan on |t| <= 7/16: the alternating odd series to t^51, whose remainder
// is below a tenth of an ulp there.
double atanKernel(double t) {
  static constexpr double kInverseOdd[] = {
      0x1.5555555555555p-2, 0x1.999999999999ap-3, 0x1.2492492492492p-3, 0x1.c71c71c71c71cp-4,
      0x1.745d1745d1746p-4, 0x1.3b13b13b13b14p-4, 0x1.1111111111111p-4, 0x1.e1e1e1e1e1e1ep-5,
      0x1.af286bca1af28p-5, 0x1.8618618618618p-5, 0x1.642c8590b2164p-5, 0x1.47ae147ae147bp-5,
      0x1.2f684bda12f68p-5, 0x1.1a7b9611a7b96p-5, 0x1.0842108421084p-5, 0x1.f07c1f07c1f08p-6,
      0x1.d41d41d41d41dp-6, 0x1.bacf914c1bad0p-6, 0x1.a41a41a41a41ap-6, 0x1.8f9c18f9c18fap-6,
      0x1.7d05f417d05f4p-6, 0x1.6c16c16c16c17p-6, 0x1.5c9882b931057p-6, 0x1.4e5e0a72f0539p-6,
      0x1.4141414141414p-6};  // 1/3, 1/5, ... 1/51
  constexpr int kTerms = sizeof kInverseOdd / sizeof kInverseOdd[0];
  const double z = t * t;
  double p = 0.0;
  for (int i = kTerms - 1; i >= 0; --i) p = (i % 2 == 0 ? -kInverseOdd[i] : kInverseOdd[i]) + z * p;
  return t + t * z * p;
}

// e^r - 1 for |r| <= ln2/2: the series to r^14.
double expm1Kernel(double r) {
  const double p =
      0x1.0000000000000p-1 +
      r * (0x1.5555555555555p-3 +
           r * (0x1.5555555555555p-5 +
                r * (0x1.1111111111111p-7 +
                     r * (0x1.6c16c16c16c17p-10 +
                          r * (0x1.a01a01a01a01ap-13 +
                               r * (0x1.a01a01a01a01ap-16 +
                                    r * (0x1.71de3a556c734p-19 +
                                         r * (0x1.27e4fb7789f5cp-22 +
                                              r * (0x1.ae64567f544e4p-26 +
                                                   r * (0x1.1eed8eff8d898p-29 +
                                                        r * (0x1.6124613a86d09p-33 +
                                                             r * 0x1.93974a8c07c9dp-37)))))))))));
  return r + r * r * p;
}

bool isInteger(double y) { return absolute(y) >= 0x1p52 || nearestInteger(y) == y; }
bool isOddInteger(double y) {
  if (absolute(y) >= 0x1p53 || !isInteger(y)) return false;
  const double half = y * 0.5;
  return nearestInteger(half) != half;
}

}  // namespace

double sin(double x) {
  double s, c;
  sinCos(x, s, c);
  return s;
}

double cos(double x) {
  double s, c;
  sinCos(x, s, c);
  return c;
}

double atan(double x) {
  if (isNaN(x)) return x;
  const double a = absolute(x);
  double result;
  if (a < 0x1p-27) return x;
  if (a > 0x1p66) {
    result = kPiO2Hi;
  } else if (a <= 0.4375) {
    result = atanKernel(a);
  } else if (a <= 0.6875) {  // tan(u - v) about atan(1/2)
    result = kAtanHalfHi + (kAtanHalfLo + atanKernel((2.0 * a - 1.0) / (2.0 + a)));
  } else if (a <= 1.1875) {  // about pi/4
    result = kPiO4Hi + (kPiO4Lo + atanKernel((a - 1.0) / (a + 1.0)));
  } else if (a <= 2.4375) {  // about atan(3/2)
    result = kAtanThreeHalvesHi + (kAtanThreeHalvesLo + atanKernel((a - 1.5) / (1.0 + 1.5 * a)));
  } else {  // pi/2 - atan(1/a)
    result = kPiO2Hi + (kPiO2Lo + atanKernel(-1.0 / a));
  }
  return signBit(x) ? -result : result;
}

double atan2(double y, double x) {
  if (isNaN(x) || isNaN(y)) return x + y;
  if (y == 0.0) {
    if (signBit(x)) return withSignOf(kPiHi, y);  // x < 0 or x = -0
    return y;
  }
  if (x == 0.0) return withSignOf(kPiO2Hi, y);
  if (absolute(x) == kInf) {
    if (absolute(y) == kInf) return withSignOf(signBit(x) ? 3.0 * kPiO4Hi : kPiO4Hi, y);
    return signBit(x) ? withSignOf(kPiHi, y) : withSignOf(0.0, y);
  }
  if (absolute(y) == kInf) return withSignOf(kPiO2Hi, y);
  // The angle of (|x|, |y|), then the quadrant; the quotient may overflow
  // (atan gives pi/2) or underflow to zero.
  const double a = atan(absolute(y) / absolute(x));
  const double result = signBit(x) ? kPiHi - (a - kPiLo) : a;
  return withSignOf(result, y);
}

double asin(double x) {
  if (isNaN(x)) return x;
  if (absolute(x) > 1.0) return kNaN;
  return atan2(x, __builtin_sqrt((1.0 - x) * (1.0 + x)));
}

double acos(double x) {
  if (isNaN(x)) return x;
  if (absolute(x) > 1.0) return kNaN;
  return atan2(__builtin_sqrt((1.0 - x) * (1.0 + x)), x);
}

double exp(double x) {
  if (isNaN(x)) return x;
  if (x > 0x1.62e42fefa39efp+9) return kInf;  // beyond ln(DBL_MAX)
  if (x < -0x1.74910d52d3051p+9) return 0.0;  // below ln of half the least subnormal
  if (absolute(x) < 0x1p-54) return 1.0 + x;
  // x = k ln2 + r with |r| <= ln2/2, so e^x = 2^k e^r.
  const double k = nearestInteger(x * kInvLn2);
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;
  return scaleByPowerOfTwo(1.0 + expm1Kernel(r), static_cast<int>(k));
}

double log(double x) {
  if (isNaN(x)) return x;
  if (x < 0.0) return kNaN;
  if (x == 0.0) return -kInf;
  if (x == kInf) return x;
  int e = 0;
  if (x < 0x1p-1022) {  // subnormal: scale into the normal range first
    x *= 0x1p54;
    e = -54;
  }
  // x = m 2^e with sqrt(1/2) <= m < sqrt(2), so m - 1 is exact.
  const std::uint64_t bits = bitsOf(x);
  e += static_cast<int>(bits >> 52) - 1023;
  double m = fromBits((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52));
  if (m > 0x1.6a09e667f3bcdp+0) {
    m *= 0.5;
    ++e;
  }
  // log(1 + f) = 2 atanh(s) with s = f / (2 + f), written so the rounding
  // of s touches only the small terms.
  const double f = m - 1.0;
  const double s = f / (2.0 + f);
  const double z = s * s;
  const double tail =
      z * (0x1.5555555555555p-1 +
           z * (0x1.999999999999ap-2 +
                z * (0x1.2492492492492p-2 +
                     z * (0x1.c71c71c71c71cp-3 +
                          z * (0x1.745d1745d1746p-3 +
                               z * (0x1.3b13b13b13b14p-3 +
                                    z * (0x1.1111111111111p-3 +
                                         z * (0x1.e1e1e1e1e1e1ep-4 +
                                              z * (0x1.af286bca1af28p-4 +
                                                   z * 0x1.8618618618618p-4)))))))));
  const double halfSquare = 0.5 * f * f;
  const double k = static_cast<double>(e);
  return k * kLn2Hi + ((f - halfSquare) + (s * (halfSquare + tail) + k * kLn2Lo));
}

// x^y as e^(y log x): its error grows with |y log x| (about that many
// ulps), which is fine for the sound shaping and easing it serves.
double pow(double x, double y) {
  if (y == 0.0 || x == 1.0) return 1.0;
  if (isNaN(x) || isNaN(y)) return x + y;
  const double ax = absolute(x);
  if (absolute(y) == kInf) {
    if (ax == 1.0) return 1.0;
    return (ax > 1.0) == (y > 0.0) ? kInf : 0.0;
  }
  const bool odd = isOddInteger(y);
  if (x == 0.0 || ax == kInf) {
    const bool large = (x == 0.0) == (y < 0.0);
    const double magnitude = large ? kInf : 0.0;
    return odd && signBit(x) ? -magnitude : magnitude;
  }
  if (x < 0.0 && !isInteger(y)) return kNaN;
  const double magnitude = exp(y * log(ax));
  return x < 0.0 && odd ? -magnitude : magnitude;
}

double tanh(double x) {
  if (isNaN(x)) return x;
  const double a = absolute(x);
  if (a < 0x1p-27) return x;
  if (a >= 22.0) return withSignOf(1.0, x);  // 1 - tanh(22) is below an ulp of 1
  // tanh a = (e^2a - 1) / (e^2a + 1), with e^2a - 1 computed directly
  // where it is small.
  const double twice = 2.0 * a;
  const double em1 = twice <= 0x1.62e42fefa39efp-2 ? expm1Kernel(twice) : exp(twice) - 1.0;
  return withSignOf(em1 / (em1 + 2.0), x);
}

float sin(float x) { return static_cast<float>(sin(static_cast<double>(x))); }
float cos(float x) { return static_cast<float>(cos(static_cast<double>(x))); }
float atan(float x) { return static_cast<float>(atan(static_cast<double>(x))); }
float atan2(float y, float x) {
  return static_cast<float>(atan2(static_cast<double>(y), static_cast<double>(x)));
}
float asin(float x) { return static_cast<float>(asin(static_cast<double>(x))); }
float acos(float x) { return static_cast<float>(acos(static_cast<double>(x))); }
float exp(float x) { return static_cast<float>(exp(static_cast<double>(x))); }
float log(float x) { return static_cast<float>(log(static_cast<double>(x))); }
float pow(float x, float y) {
  return static_cast<float>(pow(static_cast<double>(x), static_cast<double>(y)));
}
float tanh(float x) { return static_cast<float>(tanh(static_cast<double>(x))); }

void sincos(float x, float& s, float& c) {
  double sd, cd;
  sinCos(static_cast<double>(x), sd, cd);
  s = static_cast<float>(sd);
  c = static_cast<float>(cd);
}

}  // namespace fm::maths

// The C library's float functions that Box2D calls, taken from above. The
// executable defines them, so the dynamic linker binds the system's shared
// Box2D to these before the C library's (and a static link takes them
// before the C library's archive); tests/platform/maths_test.cpp checks
// that Box2D's rotations come out with these bits.
extern "C" {
float sinf(float x) { return fm::maths::sin(x); }
float cosf(float x) { return fm::maths::cos(x); }
void sincosf(float x, float* s, float* c) { fm::maths::sincos(x, *s, *c); }
float atan2f(float y, float x) { return fm::maths::atan2(y, x); }
float expf(float x) { return fm::maths::exp(x); }
}
