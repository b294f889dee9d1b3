// The floating-point forms of std::to_chars and std::from_chars, which the
// C++ library of Debian's emscripten (3.1.6) lacks. The web build includes
// this header in every file (cmake/web.cmake), so the engine's code is the
// same on both platforms. Same results as the standard's: to_chars gives
// the shortest text that reads back as the same float, in fixed or
// scientific form, whichever is shorter (fixed on a tie); from_chars
// takes the general format (no leading space or '+', no hex prefix).
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace fm::charconv_float {

using std::errc;
using std::from_chars_result;
using std::to_chars_result;

inline to_chars_result toChars(char* first, char* last, float value) {
  char best[64];
  int bestLen = 0;
  if (std::isnan(value)) {
    bestLen = std::snprintf(best, sizeof best, "%s", std::signbit(value) ? "-nan" : "nan");
  } else if (std::isinf(value)) {
    bestLen = std::snprintf(best, sizeof best, "%s", value < 0 ? "-inf" : "inf");
  } else if (value == 0.0f) {
    bestLen = std::snprintf(best, sizeof best, "%s", std::signbit(value) ? "-0" : "0");
  } else {
    // The fewest significant digits that read back as `value`.
    char sci[64];
    int digits = 1;
    for (; digits <= 9; ++digits) {
      std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
      if (std::strtof(sci, nullptr) == value) break;
    }
    int sciLen = static_cast<int>(std::strlen(sci));
    // The scientific form without a trailing ".": printf writes none for
    // one digit, and the exponent has at least two digits in both.
    const char* e = std::strchr(sci, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    char fixed[64];
    int fixedLen = std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
    if (fixedLen > 0 && fixedLen < static_cast<int>(sizeof fixed) && fixedLen <= sciLen) {
      std::memcpy(best, fixed, static_cast<std::size_t>(fixedLen) + 1);
      bestLen = fixedLen;
    } else {
      std::memcpy(best, sci, static_cast<std::size_t>(sciLen) + 1);
      bestLen = sciLen;
    }
  }
  if (bestLen < 0 || last - first < bestLen) return {last, errc::value_too_large};
  std::memcpy(first, best, static_cast<std::size_t>(bestLen));
  return {first + bestLen, errc()};
}

inline from_chars_result fromChars(const char* first, const char* last, float& value) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  const bool number = p < last && ((*p >= '0' && *p <= '9') || *p == '.' || *p == 'i' ||
                                   *p == 'I' || *p == 'n' || *p == 'N');
  if (!number) return {first, errc::invalid_argument};
  // A hex prefix is not part of the general format: "0x1" reads as "0".
  if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    value = *first == '-' ? -0.0f : 0.0f;
    return {p + 1, errc()};
  }
  char buf[256];
  const std::size_t n = static_cast<std::size_t>(last - first) < sizeof buf - 1
                            ? static_cast<std::size_t>(last - first)
                            : sizeof buf - 1;
  std::memcpy(buf, first, n);
  buf[n] = '\0';
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(buf, &end);
  if (end == buf) return {first, errc::invalid_argument};
  const char* stop = first + (end - buf);
  // Out of range: too large, or so small that it reads as zero (a
  // subnormal result is a value, as the standard library has it).
  if (errno == ERANGE && (std::isinf(v) || v == 0.0f)) return {stop, errc::result_out_of_range};
  value = v;
  return {stop, errc()};
}

}  // namespace fm::charconv_float

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
  return fm::charconv_float::toChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return fm::charconv_float::fromChars(first, last, value);
}
}  // namespace std
#endif
