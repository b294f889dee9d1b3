// The game's transcendental functions. Every build (the desktop's GCC and
// glibc, the browser's clang and musl, a phone's) computes them with this
// one implementation, so the same seed and script give the same bits
// everywhere: the C libraries round some results differently. Game code
// calls these in place of std::sin and the like; the functions whose
// results are exact in IEEE arithmetic (std::sqrt, std::floor, std::fmod,
// std::round, std::fabs...) need no replacement.
//
// Each is evaluated in double with careful range reduction; the float
// forms round the double result once. Results are within about an ulp of
// the true value (pow: see maths.cpp), and NaN, infinities and signed
// zeros follow the C library's rules.
//
// The executable also provides the C library's sinf, cosf, sincosf,
// atan2f and expf from these, so Box2D (the system's shared library on
// the desktop, a static one in the browser) computes its rotations with
// them too.
#pragma once

namespace fm::maths {

double sin(double x);
double cos(double x);
double atan(double x);
double atan2(double y, double x);
double asin(double x);
double acos(double x);
double exp(double x);
double log(double x);
double pow(double x, double y);
double tanh(double x);

float sin(float x);
float cos(float x);
float atan(float x);
float atan2(float y, float x);
float asin(float x);
float acos(float x);
float exp(float x);
float log(float x);
float pow(float x, float y);
float tanh(float x);

// Both at once, as the C library's sincosf: exactly sin(x) and cos(x).
void sincos(float x, float& s, float& c);

}  // namespace fm::maths
