// Pieces shared by the command-line parsers: "--flag=value" splitting,
// taking a flag's value, whole numbers, and the error texts for numbers
// in a range and on/off switches. Errors name the flag and echo what was
// given, cleaned of control characters.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace fm::flag_values {

// An argument as it may be echoed: control characters become '?', and a
// text longer than `limit` is cut short with "...".
std::string shown(const std::string& s, std::size_t limit = 40);

// ", got \"VALUE\"" when a value was given, else nothing.
std::string gotText(const std::optional<std::string>& value, std::size_t limit = 40);

// A decimal whole number filling all of `s`. from_chars takes no '+'
// sign, and no '-' for an unsigned type.
template <class T>
bool wholeNumber(const std::string& s, T& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, 10);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// An argument split at its first '=' when it starts with "--".
struct SplitFlag {
  std::string flag;
  std::optional<std::string> inlineValue;
};
SplitFlag splitFlag(const std::string& arg);

// The value of the flag at args[i]: its inline value, else the next
// argument (moving i onto it); nothing when there is none.
std::optional<std::string> takeValue(const std::vector<std::string>& args, std::size_t& i,
                                     const std::optional<std::string>& inlineValue);

// Reads a whole number from lo to hi into `out`. Returns an empty string,
// or "FLAG needs WHAT from LO to HI" with what was given.
std::string parseRanged(const std::string& flag, const char* what, int lo, int hi,
                        const std::optional<std::string>& value, int& out);

// Reads "on" or "off" into `out`. Returns an empty string, or
// "FLAG needs on or off" with what was given.
std::string parseOnOff(const std::string& flag, const std::optional<std::string>& value, bool& out);

}  // namespace fm::flag_values
