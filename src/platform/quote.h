// Names quoted in messages. A name can hold anything a script or a host
// call gave it, so control characters are written as escapes and a
// message always stays on its line.
#pragma once

#include <string>
#include <string_view>

namespace fm {

// `"name"`, with `"` and `\` escaped, new lines, tabs and returns as
// \n, \t and \r, and other control bytes as \xHH. UTF-8 passes through.
std::string quoteName(std::string_view name);

// The same escapes of control bytes without quotes (for paths in
// messages that do not quote them).
std::string escapeControls(std::string_view text);

}  // namespace fm
