// Step counters that run on for ever. Any int can be written into a
// counter through its field, so counting stops at the ends of int
// instead of overflowing; everything in between, negative values
// included, counts as usual.
#pragma once

#include <limits>

namespace fm {

// Adds one unless at the largest int; returns the new value.
constexpr int countUp(int& counter) {
  if (counter < std::numeric_limits<int>::max()) ++counter;
  return counter;
}

// Takes one off unless at the smallest int; returns the new value.
constexpr int countDown(int& counter) {
  if (counter > std::numeric_limits<int>::min()) --counter;
  return counter;
}

}  // namespace fm
