// Splitting runner scripts into commands: comments, quoting, argument
// counts and number formats. Names, components, fields and values are
// checked when the command runs, against the loaded scene.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/quote.h"
#include "platform/runner.h"

namespace fm {

namespace {

// Newline is missing because parseScript has already split on it. Carriage return counts as a
// space, so scripts with CRLF line ends parse the same way.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimView(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A `#` starts a comment at the start of a line, or when it stands alone
// after a space ("step 5 # settle"). Elsewhere it begins a tag
// ("tap #Player"). Inside quotes it is plain text.
std::string_view stripComment(std::string_view line) {
  bool inQuote = false;
  bool onlySpaceSoFar = true;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inQuote) {
      // Skipping the character after a backslash keeps an escaped quote from ending the string,
      // which could expose a later # as a comment. This must agree with how readQuoted treats
      // escapes.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inQuote = false;
      continue;
    }
    if (c == '"') {
      inQuote = true;
    } else if (c == '#') {
      // In "step 5 # settle" the # has spaces on both sides and the line is cut to "step 5 ". In
      // "tap #Player" a letter follows, so the # stays and nextArg reads it as a tag.
      bool afterSpace = i > 0 && isSpace(line[i - 1]);
      bool alone = i + 1 == line.size() || isSpace(line[i + 1]);
      if (onlySpaceSoFar || (afterSpace && alone)) return line.substr(0, i);
    }
    if (!isSpace(c)) onlySpaceSoFar = false;
  }
  return line;
}

// Reads a quoted string starting at line[pos] == '"'. Escapes: \" \\ \n
// \t; any other escaped character stands for itself.
bool readQuoted(std::string_view line, std::size_t& pos, std::string& out, std::string& error) {
  out.clear();
  ++pos;
  while (pos < line.size()) {
    char c = line[pos];
    if (c == '\\') {
      // A backslash as the last character has nothing to escape, so it falls through to the
      // unterminated string error.
      if (pos + 1 >= line.size()) break;
      char e = line[pos + 1];
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      pos += 2;
      continue;
    }
    if (c == '"') {
      ++pos;
      // Requiring a space or the end of the line here refuses input such as "a"b instead of
      // splitting it into two arguments. On success pos stands just past the closing quote.
      if (pos < line.size() && !isSpace(line[pos])) {
        error = "text right after a closing quote";
        return false;
      }
      return true;
    }
    out += c;
    ++pos;
  }
  error = "unterminated string";
  return false;
}

// Reads the next argument; false at the end of the line or on an error
// (error set).
bool nextArg(std::string_view line, std::size_t& pos, ScriptCommand::Arg& arg, std::string& error) {
  while (pos < line.size() && isSpace(line[pos])) ++pos;
  // Returns false without touching error. Callers tell the end of the line from a failure by error
  // being empty, so they must pass in an empty one.
  if (pos >= line.size()) return false;
  arg = {};
  if (line[pos] == '"') {
    arg.quoted = true;
    return readQuoted(line, pos, arg.text, error);
  }
  // A tag whose name has spaces is written #"Big Door". pos moves onto the quote because
  // readQuoted expects to start there. Only tag is set, not quoted.
  if (line[pos] == '#' && pos + 1 < line.size() && line[pos + 1] == '"') {
    arg.tag = true;
    ++pos;
    return readQuoted(line, pos, arg.text, error);
  }
  std::size_t start = pos;
  while (pos < line.size() && !isSpace(line[pos])) {
    if (line[pos] == '"') {
      error = "a quote inside a word (quote the whole name)";
      return false;
    }
    ++pos;
  }
  arg.text = std::string(line.substr(start, pos - start));
  // The # is removed from the text and remembered in the flag, so #Player becomes the text Player
  // with tag set. A word that is just # stays plain text.
  if (arg.text.size() > 1 && arg.text[0] == '#') {
    arg.tag = true;
    arg.text.erase(0, 1);
  }
  return true;
}

// One row of the command table. minArgs and maxArgs count the parsed arguments after the verb and
// leave out the raw value that rest allows. usage is quoted in error messages.
struct VerbSpec {
  const char* verb;
  int minArgs;
  int maxArgs;
  bool rest;  // the text after the arguments is one raw value
  const char* usage;
};

// parseScript finds the verb and the argument counts here, while checkArgs tests the form of the
// arguments by verb name. A new command needs a row here, and a branch there if its arguments have
// a form to check.
constexpr VerbSpec kVerbs[] = {
    {"seed", 1, 1, false, "seed N"},
    {"screen", 2, 2, false, "screen W H"},
    {"load", 1, 1, false, "load N"},
    {"step", 1, 1, false, "step N"},
    {"stick", 3, 3, false, "stick left|right X Y"},
    {"release", 1, 1, false, "release left|right"},
    {"touch", 2, 2, false, "touch X Y"},
    {"tap", 1, 1, false, "tap OBJECT"},
    {"set", 3, 3, true, "set OBJECT COMPONENT FIELD VALUE"},
    {"print", 3, 3, false, "print OBJECT COMPONENT FIELD"},
    {"host", 1, 1, true, "host METHOD ARGUMENT"},
    {"grant", 0, 0, false, "grant"},
    {"screenshot", 1, 1, false, "screenshot FILE.png"},
    {"dump", 0, 1, false, "dump [FILE.json]"},
};

// Only s is lowered, and only its ASCII letters, so suffix must be given in lower case. "A.PNG"
// matches ".png".
bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  s = s.substr(s.size() - suffix.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char a = s[i], b = suffix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Numbers and sides must be bare words: step "5" with the quotes is refused although its text is
// 5.
bool plainWord(const ScriptCommand::Arg& a) { return !a.quoted && !a.tag; }

// Checks the arguments whose form does not depend on the scene.
std::string checkArgs(const ScriptCommand& c) {
  // Returns an empty string when the arguments are fine. The indexing below relies on parseScript
  // having checked minArgs first. Parsed numbers are discarded, as the command keeps its arguments
  // as text.
  const auto& a = c.args;
  auto number = [](const ScriptCommand::Arg& arg, const char* what) -> std::string {
    float f;
    if (!plainWord(arg) || !script::parseFloat(arg.text, f))
      return std::string("expected ") + what + ", got " + quoteName(arg.text);
    return {};
  };
  auto side = [](const ScriptCommand::Arg& arg) -> std::string {
    int s;
    if (!plainWord(arg) || !script::parseSide(arg.text, s))
      return "expected left or right, got " + quoteName(arg.text);
    return {};
  };
  auto object = [](const ScriptCommand::Arg& arg) -> std::string {
    if (arg.text.empty()) return "expected an object, got an empty name";
    return {};
  };
  const std::string& v = c.verb;
  if (v == "seed") {
    std::uint64_t s;
    if (!plainWord(a[0]) || !script::parseU64(a[0].text, s))
      return "expected a seed (a whole number from 0), got " + quoteName(a[0].text);
  } else if (v == "screen") {
    for (const auto& arg : a) {
      std::int64_t n;
      if (!plainWord(arg) || !script::parseInt(arg.text, n) || n < 1 || n > script::kMaxScreen)
        return "expected a size in pixels from 1 to " + std::to_string(script::kMaxScreen) +
               ", got " + quoteName(arg.text);
    }
  } else if (v == "load") {
    std::int64_t n;
    if (!plainWord(a[0]) || !script::parseInt(a[0].text, n) || n < 0 || n > 1000000)
      return "expected a scene number, got " + quoteName(a[0].text);
  } else if (v == "step") {
    std::int64_t n;
    if (!plainWord(a[0]) || !script::parseInt(a[0].text, n) || n < 0 || n > script::kMaxSteps)
      return "expected a frame count from 0 to " + std::to_string(script::kMaxSteps) + ", got " +
             quoteName(a[0].text);
  } else if (v == "stick") {
    if (auto e = side(a[0]); !e.empty()) return e;
    if (auto e = number(a[1], "a number for X"); !e.empty()) return e;
    if (auto e = number(a[2], "a number for Y"); !e.empty()) return e;
  } else if (v == "release") {
    return side(a[0]);
  } else if (v == "touch") {
    if (auto e = number(a[0], "a pixel X"); !e.empty()) return e;
    if (auto e = number(a[1], "a pixel Y"); !e.empty()) return e;
  } else if (v == "tap") {
    return object(a[0]);
  } else if (v == "set" || v == "print") {
    if (auto e = object(a[0]); !e.empty()) return e;
    if (a[1].tag || a[2].tag) return "component and field names cannot start with #";
    // The value is raw text, so an empty string can still be given as a pair of quotes: those two
    // characters make rest non-empty.
    if (v == "set" && c.rest.empty())
      return "missing value (usage: set OBJECT COMPONENT FIELD VALUE)";
  } else if (v == "host") {
    if (a[0].tag || a[0].text.empty()) return "expected a method name";
  } else if (v == "screenshot") {
    if (!endsWithNoCase(a[0].text, ".png")) return "expected a file name ending in .png";
  } else if (v == "dump") {
    // dump is the one verb here whose argument may be missing, so a must be tested before a[0] is
    // read.
    if (!a.empty() && a[0].text.empty()) return "expected a file name";
  }
  return {};
}

}  // namespace

namespace script {

// Succeeds only if the whole text is a number. from_chars stops at the first character it cannot
// use, so the end pointer check is what refuses "12x". Overflow, a leading + and leading spaces
// fail as well.
bool parseInt(std::string_view s, std::int64_t& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, 10);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseU64(std::string_view s, std::uint64_t& out) {
  if (s.empty() || s[0] == '-') return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, 10);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  // from_chars does not accept a leading plus sign, so it is removed first and "+0.5" reads as
  // 0.5.
  if (s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars also reads words such as inf and nan, and the isfinite test keeps those out of
  // scripts.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool parseSide(std::string_view s, int& side) {
  if (s == "left") {
    side = 0;
    return true;
  }
  if (s == "right") {
    side = 1;
    return true;
  }
  return false;
}

}  // namespace script

// Returns an empty string on success, or the first error with its line number, such as "script:3:
// step: missing arguments (usage: step N)". After an error, out still holds the commands from the
// lines before it.
std::string parseScript(std::string_view script, std::vector<ScriptCommand>& out) {
  out.clear();
  // A byte-order mark from an editor is not part of the first command.
  if (script.substr(0, 3) == "\xEF\xBB\xBF") script.remove_prefix(3);
  int lineNo = 0;
  std::size_t start = 0;
  while (start <= script.size()) {
    std::size_t eol = script.find('\n', start);
    if (eol == std::string_view::npos) eol = script.size();
    std::string_view raw = script.substr(start, eol - start);
    ++lineNo;
    // Moved on before any continue below, so blank and comment lines cannot stall the loop. For
    // the last line it lands one past the end of the script and stops the loop.
    start = eol + 1;
    auto fail = [&](const std::string& msg) {
      return "script:" + std::to_string(lineNo) + ": " + msg;
    };
    if (raw.find('\0') != std::string_view::npos) return fail("a NUL byte in the line");
    std::string_view line = trimView(stripComment(raw));
    if (line.empty()) continue;

    ScriptCommand cmd;
    cmd.line = lineNo;
    std::size_t pos = 0;
    ScriptCommand::Arg verb;
    std::string error;
    // The line is trimmed and not empty, so false can only mean an error here, not the end of the
    // line.
    if (!nextArg(line, pos, verb, error)) return fail(error);
    if (verb.quoted || verb.tag) return fail("expected a command, got " + quoteName(verb.text));
    const VerbSpec* spec = nullptr;
    for (const auto& s : kVerbs)
      if (verb.text == s.verb) spec = &s;
    if (!spec) return fail("unknown command " + quoteName(verb.text));
    cmd.verb = verb.text;

    // Stops at maxArgs even if text remains. For "set Player body speed 5" the three arguments are
    // Player, body and speed, and the 5 is left for rest.
    while (static_cast<int>(cmd.args.size()) < spec->maxArgs) {
      ScriptCommand::Arg arg;
      if (!nextArg(line, pos, arg, error)) {
        if (!error.empty()) return fail(cmd.verb + ": " + error);
        break;
      }
      cmd.args.push_back(std::move(arg));
    }
    if (static_cast<int>(cmd.args.size()) < spec->minArgs)
      return fail(cmd.verb + ": missing arguments (usage: " + spec->usage + ")");
    std::string_view rest = trimView(line.substr(std::min(pos, line.size())));
    if (spec->rest) {
      cmd.rest = std::string(rest);
    } else if (!rest.empty()) {
      // Verbs without a raw value must use up the whole line, so "step 5 6" is an error rather
      // than a step of 5.
      return fail(cmd.verb + ": unexpected " + quoteName(rest) + " (usage: " + spec->usage + ")");
    }
    if (auto e = checkArgs(cmd); !e.empty()) return fail(cmd.verb + ": " + e);
    out.push_back(std::move(cmd));
    if (eol == script.size()) break;
  }
  return {};
}

}  // namespace fm
