// Desktop application services: addresses go to xdg-open as a single
// argument through posix_spawnp (no shell ever parses them); language and
// region come from the locale environment.
#include "platform/app_services.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace fm {

namespace {

// Only `s` is lowered before comparing, so `prefix` must be given in lower case; an upper-case
// letter in it would never match.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// An empty view gives false, so a missing locale part is not taken for a valid one.
bool allAlpha(std::string_view s) {
  for (char c : s)
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

bool allDigits(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

struct LanguageCode {
  const char* code;
  const char* name;
};

// ISO 639 codes (with the old aliases some systems still report).
constexpr LanguageCode kLanguages[] = {
    {"af", "Afrikaans"},
    {"ar", "Arabic"},
    {"eu", "Basque"},
    {"be", "Belarusian"},
    {"bg", "Bulgarian"},
    {"ca", "Catalan"},
    {"cs", "Czech"},
    {"da", "Danish"},
    {"nl", "Dutch"},
    {"en", "English"},
    {"et", "Estonian"},
    {"fo", "Faroese"},
    {"fi", "Finnish"},
    {"fr", "French"},
    {"de", "German"},
    {"el", "Greek"},
    {"he", "Hebrew"},
    {"iw", "Hebrew"},
    {"hu", "Hungarian"},
    {"is", "Icelandic"},
    {"id", "Indonesian"},
    {"in", "Indonesian"},
    {"it", "Italian"},
    {"ja", "Japanese"},
    {"ko", "Korean"},
    {"lv", "Latvian"},
    {"lt", "Lithuanian"},
    {"nb", "Norwegian"},
    {"nn", "Norwegian"},
    {"no", "Norwegian"},
    {"pl", "Polish"},
    {"pt", "Portuguese"},
    {"ro", "Romanian"},
    {"ru", "Russian"},
    {"sr", "SerboCroatian"},
    {"hr", "SerboCroatian"},
    {"bs", "SerboCroatian"},
    {"sk", "Slovak"},
    {"sl", "Slovenian"},
    {"es", "Spanish"},
    {"sv", "Swedish"},
    {"th", "Thai"},
    {"tr", "Turkish"},
    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},
    {"hi", "Hindi"},
    {"zh", "ChineseSimplified"},
};

// Names accepted by the override besides those of the table.
constexpr const char* kExtraNames[] = {"Chinese", "ChineseTraditional", "Unknown"};

struct LocaleParts {
  std::string language;   // lower case, may be empty
  std::string script;     // e.g. "hant", lower case
  std::string territory;  // upper case letters or digits
};

// "ll[_TT][.codeset][@modifier]", also "ll-Script-TT" as some hosts write it.
LocaleParts splitLocale(std::string_view locale) {
  LocaleParts out;
  // The codeset and modifier go first because they would otherwise stick to a part: in "de.UTF-8"
  // the first part would be "de.UTF", which is not all letters, and the language would be lost.
  std::size_t cut = locale.find_first_of(".@");
  if (cut != std::string_view::npos) locale = locale.substr(0, cut);
  std::size_t start = 0;
  int index = 0;
  // `<=` lets an empty last part through: "en_" yields "en" and then "", which fits no case below
  // and is ignored.
  while (start <= locale.size()) {
    std::size_t end = locale.find_first_of("_-", start);
    std::string_view part =
        locale.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // The language decides whether anything is returned at all. If it is not two or three letters,
    // script and territory are dropped with it.
    if (index == 0) {
      if (part.size() >= 2 && part.size() <= 3 && allAlpha(part))
        out.language = lower(part);
      else
        return {};
    } else if (part.size() == 4 && allAlpha(part) && out.script.empty() && out.territory.empty()) {
      // A script counts only before a territory. "zh-Hant-TW" gives "zh", "hant" and "TW"; a part
      // that fits neither form is skipped without failing the whole locale.
      out.script = lower(part);
    } else if (out.territory.empty() &&
               ((part.size() == 2 && allAlpha(part)) || (part.size() == 3 && allDigits(part)))) {
      out.territory = std::string(part);
      for (char& c : out.territory)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
    ++index;
  }
  return out;
}

// Returns at once. The pid is captured by value because the thread goes on after this call's
// variables are gone.
void reapInBackground(pid_t pid) {
  // The opener may outlive this call (it can become the browser); a
  // detached waiter keeps it from lingering as a zombie.
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so EINTR retries; any other
    // error ends the thread.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > 4096) return false;
  // Index of the first character after the scheme, which the checks below use; 9 also marks a
  // store address, which needs no host.
  std::size_t rest;
  if (startsWithNoCase(url, "https://"))
    rest = 8;
  else if (startsWithNoCase(url, "http://"))
    rest = 7;
  else if (startsWithNoCase(url, "market://"))
    rest = 9;
  else
    return false;
  if (rest >= url.size()) return false;
  // http and https need a host right after the slashes.
  if (rest != 9 && (url[rest] == '/' || url[rest] == '?' || url[rest] == '#')) return false;
  // Read as unsigned so that bytes from 0x80 up compare as large values and not as negative ones.
  for (unsigned char c : url) {
    if (c <= 0x20 || c >= 0x7f) return false;  // controls, space, non-ASCII
    if (std::strchr("\"<>\\^`{|}", c)) return false;
  }
  return true;
}

std::string webAddressFor(const std::string& url) {
  if (startsWithNoCase(url, "market://details?"))
    return "https://play.google.com/store/apps/details?" + url.substr(17);
  return url;
}

std::string canonicalLanguageName(std::string_view name) {
  // Both sides are lowered for the comparison, but the table's own spelling is returned, so
  // callers get one fixed form. "Unknown" is an accepted name here and not a sign of failure;
  // failure is the empty string.
  std::string want = lower(name);
  for (const auto& l : kLanguages)
    if (lower(l.name) == want) return l.name;
  for (const char* n : kExtraNames)
    if (lower(n) == want) return n;
  return {};
}

std::string languageFromLocale(std::string_view locale) {
  if (locale.empty() || locale == "C" || locale == "POSIX" || startsWithNoCase(locale, "c.") ||
      startsWithNoCase(locale, "posix."))
    return "English";
  LocaleParts p = splitLocale(locale);
  if (p.language.empty()) return "Unknown";
  if (p.language == "zh") {
    // The script outranks the territory: "zh-Hans-TW" is simplified although "zh_TW" is
    // traditional. With neither to go by, plain "zh" is simplified.
    if (p.script == "hant") return "ChineseTraditional";
    if (p.script == "hans") return "ChineseSimplified";
    if (p.territory == "TW" || p.territory == "HK" || p.territory == "MO")
      return "ChineseTraditional";
    return "ChineseSimplified";
  }
  // The codes in the table have two letters, so a three-letter language passes splitLocale but
  // ends as "Unknown".
  for (const auto& l : kLanguages)
    if (p.language == l.code) return l.name;
  return "Unknown";
}

std::string regionFromLocale(std::string_view locale) { return splitLocale(locale).territory; }

EnvLookup processEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    // Copied at once, because the pointer from getenv may become invalid when the environment is
    // changed later.
    return std::string(v);
  };
}

DesktopApp::DesktopApp(EnvLookup env, std::string opener)
    : env_(std::move(env)), opener_(std::move(opener)) {}

std::string DesktopApp::localeString() const {
  // The POSIX order for messages: LC_ALL, then LC_MESSAGES, then LANG.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // An empty lookup function is allowed and acts as if no variable were set; calling it would
    // throw.
    auto v = env_ ? env_(name) : std::nullopt;
    // A variable that is set but empty does not end the search; the next name is tried.
    if (v && !v->empty()) return *v;
  }
  return {};
}

std::string DesktopApp::language() const {
  // The override is tried as a name first, since "french" has too many letters to pass as a
  // locale's language. A value that is understood neither way, such as "klingon", falls through to
  // the system locale instead of giving "Unknown".
  if (auto forced = env_ ? env_("FRAYMARK_LANGUAGE") : std::nullopt; forced && !forced->empty()) {
    std::string name = canonicalLanguageName(*forced);
    if (!name.empty()) return name;
    // A locale code such as "fr_FR" is understood too.
    name = languageFromLocale(*forced);
    if (name != "Unknown") return name;
  }
  return languageFromLocale(localeString());
}

std::string DesktopApp::region() const {
  if (auto forced = env_ ? env_("FRAYMARK_REGION") : std::nullopt; forced) {
    // The made-up language "xx" lets splitLocale check and upper-case the override: "de" becomes
    // "DE" and "419" stays. "Germany" or an empty value gives no territory, so the locale decides.
    std::string r = regionFromLocale("xx_" + *forced);
    if (!r.empty()) return r;
  }
  std::string r = regionFromLocale(localeString());
  return r.empty() ? "US" : r;
}

// True means that the opener was started, not that a page was shown: its exit status is collected
// later and discarded.
bool DesktopApp::openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    if (warn) warn("refused to open an address that is not a plain web or store address");
    return false;
  }
  // A desktop has no store app: show the store's web page instead.
  std::string target = webAddressFor(url);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  // The opener's chatter must not mix into the game's output.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = opener_;
  // The argument list takes writable, null-terminated strings, so it points into the two local
  // strings, which must stay unchanged until the spawn call returns.
  char* argv[] = {program.data(), target.data(), nullptr};
  pid_t pid = 0;
  // The error comes back as the return value and not through errno, which is why `rc` goes to
  // strerror below. `environ` gives the child this process's environment.
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  // Released before `rc` is looked at, so that success and failure both free it.
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (warn) warn("could not start " + opener_ + ": " + std::strerror(rc));
    return false;
  }
  // Only reached after a successful spawn, as `pid` names a child only then.
  reapInBackground(pid);
  return true;
}

FakeApp::FakeApp() {
  // Only names count here: "french" is accepted, while a code such as "fr_FR" leaves the default
  // in place. The process environment is read directly, without an EnvLookup.
  if (const char* forced = std::getenv("FRAYMARK_LANGUAGE")) {
    std::string name = canonicalLanguageName(forced);
    if (!name.empty()) languageName = name;
  }
}

}  // namespace fm
