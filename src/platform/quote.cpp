/*
 * Copies text byte by byte through one shared helper that makes control bytes visible; quoted
 * names also get a backslash before quotes and backslashes.
 */
#include "platform/quote.h"

namespace fm {

namespace {

void appendEscaped(std::string& out, char c) {
  // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and pass for control bytes.
  const auto b = static_cast<unsigned char>(c);
  switch (c) {
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  if (b < 0x20 || b == 0x7f) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
    return;
  }
  out += c;
}

}  // namespace

std::string quoteName(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '"';
  for (char c : name) {
    if (c == '"' || c == '\\') out += '\\';
    appendEscaped(out, c);
  }
  out += '"';
  return out;
}

std::string escapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) appendEscaped(out, c);
  return out;
}

}  // namespace fm
