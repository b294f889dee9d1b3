/*
 * Splits command-line arguments into flag and value and checks values for the parsers, handing
 * errors back as text, with an empty string for success. A refused value leaves the caller's
 * output as it was.
 */
#include "app/flag_values.h"

namespace fm::flag_values {

std::string shown(const std::string& s, std::size_t limit) {
  std::string out;
  for (char c : s) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  // The limit counts the dots too: at 40, a text of 41 characters keeps its first 37. It must be
  // at least 3, or the unsigned subtraction wraps.
  if (out.size() > limit) out = out.substr(0, limit - 3) + "...";
  return out;
}

std::string gotText(const std::optional<std::string>& value, std::size_t limit) {
  return value ? ", got \"" + shown(*value, limit) + "\"" : std::string();
}

SplitFlag splitFlag(const std::string& arg) {
  SplitFlag out{arg, std::nullopt};
  if (arg.rfind("--", 0) == 0) {
    auto eq = arg.find('=');
    if (eq != std::string::npos) {
      // "--seed=" yields an empty value, not a missing one, so takeValue does not reach for the
      // next argument.
      out.inlineValue = arg.substr(eq + 1);
      out.flag = arg.substr(0, eq);
    }
  }
  return out;
}

std::optional<std::string> takeValue(const std::vector<std::string>& args, std::size_t& i,
                                     const std::optional<std::string>& inlineValue) {
  if (inlineValue) return inlineValue;
  if (i + 1 >= args.size()) return std::nullopt;
  return args[++i];
}

std::string parseRanged(const std::string& flag, const char* what, int lo, int hi,
                        const std::optional<std::string>& value, int& out) {
  int n = 0;
  if (!value || !wholeNumber(*value, n) || n < lo || n > hi)
    return flag + " needs " + what + " from " + std::to_string(lo) + " to " + std::to_string(hi) +
           gotText(value);
  out = n;
  return {};
}

std::string parseOnOff(const std::string& flag, const std::optional<std::string>& value,
                       bool& out) {
  if (!value || (*value != "on" && *value != "off"))
    return flag + " needs on or off" + gotText(value);
  out = *value == "on";
  return {};
}

}  // namespace fm::flag_values
