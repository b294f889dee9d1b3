// The web build's float text conversions (its C++ library has none) give
// what the standard library gives here: the prefs file, recordings and
// script numbers read and write the same on both platforms.
#include "platform/web/charconv_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::string stdText(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string ourText(float v) {
  char buf[64];
  auto r = fm::charconv_float::toChars(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

void expectSameRead(const std::string& text) {
  float a = 7.0f, b = 7.0f;
  const char* end = text.data() + text.size();
  auto ra = std::from_chars(text.data(), end, a);
  auto rb = fm::charconv_float::fromChars(text.data(), end, b);
  EXPECT_EQ(ra.ec, rb.ec) << text;
  EXPECT_EQ(ra.ptr - text.data(), rb.ptr - text.data()) << text;
  if (ra.ec == std::errc()) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a), std::bit_cast<std::uint32_t>(b)) << text;
  }
}

TEST(CharconvFloat, WritesTheShortestFormTheStandardLibraryWrites) {
  // Ties and turning points between the fixed and the scientific form.
  for (float v : {0.0f, -0.0f, 1.0f, 1.5f, 0.1f, 0.0001f, 0.001f, 100000.0f, 123456.0f, 1e6f, 1e20f,
                  -2.5e-7f, 1e-45f, 3.4028235e38f, 16777216.0f, 0.3f, 9.81f})
    EXPECT_EQ(ourText(v), stdText(v)) << v;
  // And a spread of bit patterns across the whole range.
  std::uint32_t bits = 12345;
  for (int i = 0; i < 200000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    const float v = std::bit_cast<float>(bits);
    if (std::isfinite(v)) {
      ASSERT_EQ(ourText(v), stdText(v)) << v;
    }
  }
}

TEST(CharconvFloat, ReadsWhatTheStandardLibraryReads) {
  for (const char* text : {"1", "-2.5", ".5", "1e3", "1e", "12abc", "+1", " 1", "0x10", "-", "",
                           "inf", "-inf", "nan", "1e99", "1e-50", "6.88406e-40", "3.4028236e38"})
    expectSameRead(text);
}

TEST(CharconvFloat, ReportsAShortBuffer) {
  char buf[3];
  auto r = fm::charconv_float::toChars(buf, buf + sizeof buf, 1.25f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
}

}  // namespace
