// Log, random numbers, the preference store and the services bundle.
#include "platform/services.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/app_services.h"

namespace fm {

// ---------------------------------------------------------------- Log

Log::Log() {
  // All the room is set aside up front: 2 * kKeptLines strings with buffers wait in spare_ and
  // move between it and lines_. Writes whose text fits kLineRoom then need no new memory for the
  // line.
  lines_.reserve(2 * kKeptLines);
  spare_.resize(2 * kKeptLines);
  for (std::string& s : spare_) s.reserve(kLineRoom);
}

std::string& Log::nextSlot() {
  // Trimmed in batches, so a write costs the same on average.
  if (lines_.size() >= 2 * kKeptLines) {
    // With kKeptLines at 100 and 200 lines stored, 101 are dropped and 99 stay, so the line about
    // to be written makes exactly 100. The log thus holds between 100 and 200 lines once it has
    // filled up.
    const auto dropped = static_cast<std::ptrdiff_t>(lines_.size() - (kKeptLines - 1));
    // Rotating puts the oldest lines at the end with the order of the others unchanged. Their
    // strings can then be moved to spare_ with their buffers, and the resize removes only the
    // emptied shells.
    std::rotate(lines_.begin(), lines_.begin() + dropped, lines_.end());
    for (auto it = lines_.end() - dropped; it != lines_.end(); ++it)
      spare_.push_back(std::move(*it));
    lines_.resize(kKeptLines - 1);
  }
  if (spare_.empty()) {
    lines_.emplace_back();
  } else {
    lines_.push_back(std::move(spare_.back()));
    spare_.pop_back();
  }
  // A reused string still holds its old text. clear() empties it and in practice keeps the buffer,
  // which is what makes the reuse worthwhile.
  lines_.back().clear();
  return lines_.back();
}

// Runs after the text is complete, since it reads the last line from lines_. Both write overloads
// must call it once they have filled the slot.
void Log::written() {
  const std::string& line = lines_.back();
  if (echoToStderr) std::fprintf(stderr, "%s\n", line.c_str());
  if (listener) listener(line);
}

void Log::write(std::string_view line) {
  nextSlot().assign(line);
  written();
}

// The parts are joined straight in the slot with no separator, so callers need not build a
// temporary string.
void Log::write(std::initializer_list<std::string_view> parts) {
  std::string& line = nextSlot();
  for (std::string_view p : parts) line.append(p);
  written();
}

void Log::clear() {
  // The strings go back to spare_ rather than being freed, so the next lines reuse their buffers.
  for (std::string& l : lines_) spare_.push_back(std::move(l));
  lines_.clear();
}

// Compares whole lines, and sees only what is still kept: a line that nextSlot has dropped is not
// found. containsText and count have the same limit.
bool Log::contains(std::string_view line) const {
  for (const auto& l : lines_)
    if (l == line) return true;
  return false;
}

bool Log::containsText(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

int Log::count(std::string_view line) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l == line) ++n;
  return n;
}

// ------------------------------------------------------------- Random
// xoshiro256** seeded through splitmix64: small, fast and identical on
// every platform, unlike the std distributions.

namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
  // x is advanced through the reference, so the four calls in setSeed yield four different state
  // words from one seed.
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must be from 1 to 63, because a shift by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

// Restarts the sequence: the same seed gives the same draws, provided the calls that follow are
// the same and in the same order.
void Random::setSeed(std::uint64_t seed) {
  seed_ = seed;
  std::uint64_t x = seed;
  for (auto& s : s_) s = splitmix64(x);
  // splitmix64 never yields four zero words, but keep the generator
  // alive whatever happens.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint64_t Random::next() {
  // The result and t are taken from the old s_[1], before the lines below change it. The order of
  // those updates is part of the algorithm, and swapping two of them gives another sequence.
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

// Both ends are included, and swapped ends are accepted. The span is computed in 64 bits because
// the full int range has 2^32 values, which does not fit in 32 bits.
int Random::range(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - static_cast<std::int64_t>(lo)) + 1;
  // Rejection keeps every value equally likely: draws below `threshold`
  // would favour the low end of the range after the modulo.
  const std::uint64_t threshold = (0 - span) % span;
  std::uint64_t r;
  do {
    r = next();
  } while (r < threshold);
  return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(r % span));
}

float Random::toUnit(std::uint64_t bits) {
  // 24 bits over 2^24 - 1 steps: both 0 and 1 can come out.
  return static_cast<float>(static_cast<double>(bits >> 40) / 16777215.0);
}

float Random::unit() { return toUnit(next()); }

float Random::range(float lo, float hi) {
  if (lo > hi) std::swap(lo, hi);
  // The arithmetic is done in double, so hi - lo cannot overflow even for the largest finite
  // floats.
  const double u = static_cast<double>(toUnit(next()));
  double v = static_cast<double>(lo) + (static_cast<double>(hi) - static_cast<double>(lo)) * u;
  float f = static_cast<float>(v);
  // Rounding to float must not step outside the closed interval.
  if (f < lo) f = lo;
  if (f > hi) f = hi;
  return f;
}

// -------------------------------------------------------------- Prefs
// File format, one record per line:
//   fraymark-prefs 1
//   i <key>=<value>            (int, decimal)
//   f <key>=<value>            (float, shortest round-trip form)
//   s <key>=<value>            (string)
//   end <record count> <FNV-1a 64 of every byte above, hex>
// Keys and strings escape '\\' as "\\\\", newline as "\\n", carriage
// return as "\\r" and '=' as "\\=", so any UTF-8 text fits on one line.

namespace {

constexpr const char* kPrefsHeader = "fraymark-prefs 1";
// 8 MiB. reload checks it while reading, so an oversized file is given up on before it is all in
// memory.
constexpr std::size_t kMaxPrefsFile = 8u << 20;

std::uint64_t fnv1a(std::string_view s) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) {
    // FNV-1a mixes the byte in first and multiplies after. Changing the order or the constants
    // would make every stored file fail its checksum. The loop variable is unsigned so that bytes
    // from 0x80 up are not sign-extended.
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string escapePref(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '=':
        out += "\\=";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Reads escaped text from `s` starting at `pos` up to an unescaped
// `stop` (or the end when stop is 0). Returns false on a bad escape.
bool unescapePref(std::string_view s, std::size_t& pos, char stop, std::string& out) {
  out.clear();
  while (pos < s.size()) {
    char c = s[pos];
    // On success pos is left on the stop character, and the caller steps over it. The test comes
    // before the escape handling, and an escaped = is consumed as a pair below, so the key a\=b
    // reads as a=b.
    if (stop && c == stop) return true;
    if (c == '\\') {
      if (pos + 1 >= s.size()) return false;
      char e = s[pos + 1];
      if (e == '\\')
        out += '\\';
      else if (e == 'n')
        out += '\n';
      else if (e == 'r')
        out += '\r';
      else if (e == '=')
        out += '=';
      else
        return false;
      pos += 2;
      continue;
    }
    // escapePref does not leave raw line breaks in its output, so one found here means the text
    // was not written by it.
    if (c == '\n' || c == '\r') return false;
    out += c;
    ++pos;
  }
  // Reaching the end is a success only when no stop was asked for. A record without its = fails
  // here.
  return stop == 0;
}

std::string formatFloat(float v) {
  char buf[64];
  // to_chars without a precision gives the shortest text that reads back as the same float, so
  // 0.1f is stored as 0.1. It also ignores the locale, unlike printf.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

bool parseWholeInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

bool parseWholeFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

bool parseWholeU64(std::string_view s, std::uint64_t& out, int base) {
  if (s.empty()) return false;
  auto res = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// Writes all of `data` to `fd`, retrying short writes.
bool writeAll(int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

void syncDirectory(const std::filesystem::path& dir) {
  // Syncing the folder makes the rename in save last through a power loss. It is a best effort: a
  // folder that cannot be opened is ignored, as the new file is already in place. An empty path
  // means the current folder.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string envOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

Prefs::Prefs(std::string path) : path_(std::move(path)) { reload(); }

// FRAYMARK_DATA_DIR wins and is used as given, then XDG_DATA_HOME, then HOME. With only
// HOME=/home/u set the result is /home/u/.local/share/fraymark/prefs.txt. With none of them the
// path is empty, and reload and save then leave the disk alone.
std::string Prefs::defaultPath() {
  namespace fs = std::filesystem;
  std::string dir = envOrEmpty("FRAYMARK_DATA_DIR");
  if (dir.empty()) {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    std::string xdg = envOrEmpty("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') {
      dir = (fs::path(xdg) / "fraymark").string();
    } else {
      std::string home = envOrEmpty("HOME");
      if (home.empty()) return {};
      dir = (fs::path(home) / ".local" / "share" / "fraymark").string();
    }
  }
  return (fs::path(dir) / "prefs.txt").string();
}

// Any break in the structure fails the whole text, while a number that is well formed but out of
// range loses only its own record. On failure out may hold some records already, so callers must
// check ok before using it.
Prefs::ParseResult Prefs::parse(std::string_view text, std::map<std::string, Entry>& out,
                                std::vector<std::string>* dropped) {
  out.clear();
  const std::string header = std::string(kPrefsHeader) + "\n";
  if (text.substr(0, header.size()) != header) return {false, "missing header"};
  std::size_t pos = header.size();
  std::size_t records = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    // Every line, the trailer included, must end in a newline, so a file cut off in the middle of
    // a line is noticed.
    if (eol == std::string_view::npos) return {false, "truncated"};
    std::string_view line = text.substr(pos, eol - pos);
    if (line.substr(0, 4) == "end ") {
      // The trailer closes the file: nothing may follow it.
      if (eol + 1 != text.size()) return {false, "data after the end line"};
      std::string_view rest = line.substr(4);
      std::size_t sp = rest.find(' ');
      if (sp == std::string_view::npos) return {false, "bad end line"};
      std::uint64_t count = 0, sum = 0;
      if (!parseWholeU64(rest.substr(0, sp), count, 10) ||
          !parseWholeU64(rest.substr(sp + 1), sum, 16))
        return {false, "bad end line"};
      if (count != records) return {false, "record count mismatch"};
      // pos is the start of the end line, so the sum covers the header and all records, the same
      // bytes that serialize hashes.
      if (sum != fnv1a(text.substr(0, pos))) return {false, "checksum mismatch"};
      return {true, {}};
    }
    if (line.size() < 2 || line[1] != ' ') return {false, "bad record"};
    char type = line[0];
    if (type != 'i' && type != 'f' && type != 's') return {false, "bad record type"};
    std::size_t p = 2;
    std::string key, value;
    if (!unescapePref(line, p, '=', key) || p >= line.size()) return {false, "bad key"};
    ++p;  // the '='
    if (!unescapePref(line, p, 0, value)) return {false, "bad value"};
    bool usable = true;
    if (type == 'i') {
      int iv;
      auto res = std::from_chars(value.data(), value.data() + value.size(), iv);
      // 99999999999 is a number that does not fit an int, so only this record is dropped. 12x is
      // not a number at all and fails the file.
      if (res.ec == std::errc::result_out_of_range && res.ptr == value.data() + value.size())
        usable = false;
      else if (!parseWholeInt(value, iv))
        return {false, "bad int value"};
    } else if (type == 'f') {
      float fv;
      auto res = std::from_chars(value.data(), value.data() + value.size(), fv);
      if (res.ptr != value.data() + value.size() || value.empty())
        return {false, "bad float value"};
      // Text such as inf or 1e99 is read to its end but gives no finite float, so the record is
      // dropped and parsing goes on.
      usable = res.ec == std::errc() && std::isfinite(fv);
    }
    if (out.count(key)) return {false, "duplicate key"};
    if (usable)
      out[key] = Entry{type, std::move(value)};
    else if (dropped)
      dropped->push_back(escapePref(key) + "=" + escapePref(value));
    // Dropped records count too, because the trailer gives the number of records written, not the
    // number that can be used.
    ++records;
    pos = eol + 1;
  }
  return {false, "missing end line"};
}

std::string Prefs::serialize(const std::map<std::string, Entry>& values) {
  std::string body = std::string(kPrefsHeader) + "\n";
  // The map is sorted by key, so equal contents produce the same bytes.
  for (const auto& [key, e] : values) {
    body += e.type;
    body += ' ';
    body += escapePref(key);
    body += '=';
    // Only strings need escaping. The number formats contain none of the escaped characters.
    body += e.type == 's' ? escapePref(e.text) : e.text;
    body += '\n';
  }
  char trailer[64];
  std::snprintf(trailer, sizeof trailer, "end %zu %016llx\n", values.size(),
                static_cast<unsigned long long>(fnv1a(body)));
  return body + trailer;
}

void Prefs::reload() {
  values_.clear();
  // The two flags steer the next save: unreadable_ makes it refuse to touch the file, while
  // damaged_ makes it move the file aside first. If both are false it replaces the file.
  unreadable_ = damaged_ = false;
  if (path_.empty()) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  auto status = fs::status(path_, ec);
  // Only an absent file is a first run; anything else that cannot be
  // read (a loop of links, a folder that cannot be entered) is kept.
  if (ec && ec != std::errc::no_such_file_or_directory) {
    unreadable_ = true;
    return warnLine("preferences file " + path_ + " unreadable (" + ec.message() +
                    "); using defaults");
  }
  if (!fs::exists(status)) return;
  auto report = [this](const std::string& why) {
    unreadable_ = true;
    warnLine("preferences file " + path_ + " unreadable (" + why + "); using defaults");
  };
  if (!fs::is_regular_file(status)) return report("not a regular file");
  std::ifstream in(path_, std::ios::binary);
  if (!in) return report(std::strerror(errno));
  std::string text;
  char buf[4096];
  // The last block is usually short, which makes read fail although gcount is above zero. Testing
  // gcount as well keeps those final bytes.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxPrefsFile) return report("too large");
  }
  if (in.bad()) return report("read error");
  std::map<std::string, Entry> parsed;
  std::vector<std::string> dropped;
  // Parsed into a local map, so a damaged file leaves values_ empty rather than half filled.
  ParseResult r = parse(text, parsed, &dropped);
  if (!r.ok) {
    damaged_ = true;
    return warnLine("preferences file " + path_ + " unreadable (" + r.error +
                    "); using defaults; the next save keeps it as " + path_ + ".damaged");
  }
  for (const std::string& d : dropped)
    warnLine("preferences: ignored the stored value " + d + " (not a usable number)");
  values_ = std::move(parsed);
}

namespace {

// Holds an exclusive lock on the store's lock file while it lives, so
// that two games writing at once take turns and the last one wins.
class PrefsLock {
 public:
  explicit PrefsLock(const std::string& path) {
    // The lock needs a file of its own: save replaces the store by a rename, and a lock on the old
    // file would not hold back a writer that opens the new one.
    fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0)
      if (errno != EINTR) break;
  }
  ~PrefsLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  PrefsLock(const PrefsLock&) = delete;
  PrefsLock& operator=(const PrefsLock&) = delete;

 private:
  int fd_ = -1;
};

constexpr const char* kTempInfix = ".tmp-";

// Temporary files left by writers that were killed: under the lock no
// live writer has one open.
void removeStaleTemps(const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // For prefs.txt the prefix is "prefs.txt.tmp-", so the store itself, its .lock and its .damaged
  // copy do not match.
  const std::string prefix = target.filename().string() + kTempInfix;
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0) fs::remove(e.path(), ec);
  }
}

}  // namespace

// Writes the complete set of values. Failures are reported through warnLine and not returned, and
// values_ keeps its contents, so a later save can try again.
void Prefs::save() {
  if (path_.empty()) return;
  namespace fs = std::filesystem;
  const fs::path target(path_);
  const fs::path dir = target.parent_path();
  auto fail = [this](const std::string& why) {
    warnLine("preferences not saved to " + path_ + " (" + why + ")");
  };
  if (unreadable_) return fail("the file there could not be read and is left as it is");
  std::error_code ec;
  if (!dir.empty()) {
    // Must come before the lock, because the lock file is created in this folder.
    fs::create_directories(dir, ec);
    if (ec) return fail(ec.message());
  }
  PrefsLock lock(path_);
  removeStaleTemps(target);
  if (damaged_) {
    const std::string aside = path_ + ".damaged";
    // ENOENT is accepted because a file that has disappeared meanwhile leaves nothing to keep.
    if (::rename(path_.c_str(), aside.c_str()) != 0 && errno != ENOENT)
      return fail("cannot keep the damaged file as " + aside + ": " + std::strerror(errno));
    warnLine("preferences: the damaged file is kept as " + aside);
    // Cleared once the file has been moved, or the next save would set aside the good file written
    // below.
    damaged_ = false;
  }
  // A new file of its own renamed into place: readers see the old file or
  // the new one, never a half-written one.
  std::string tmp = path_ + kTempInfix + "XXXXXX";
  // mkostemp replaces the XXXXXX with a unique ending and creates the file for its owner only,
  // hence the fchmod after it. The file lies next to the store because a rename is atomic only
  // within one file system.
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  ::fchmod(fd, 0644);
  const std::string data = serialize(values_);
  // The data must reach the disk before the rename. Otherwise a crash could leave the final name
  // on a file with missing contents.
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  // Kept at once, since close may overwrite errno. A failing close is reported only if nothing
  // failed before it, so the message names the first cause.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return fail(std::strerror(err));
  }
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    return fail(std::strerror(err));
  }
  syncDirectory(dir);
  // Called only after the new file is in place. The early returns above skip it, including the one
  // for an empty path.
  if (saved) saved();
}

int Prefs::getInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  // A key stored under another type counts as missing, so a value set with setFloat reads as def
  // here. getFloat and getString follow the same rule.
  if (it == values_.end() || it->second.type != 'i') return def;
  int v;
  return parseWholeInt(it->second.text, v) ? v : def;
}

float Prefs::getFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.type != 'f') return def;
  float v;
  return parseWholeFloat(it->second.text, v) ? v : def;
}

std::string Prefs::getString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.type != 's') return def;
  return it->second.text;
}

// Ignores the type, so this can be true while getInt on the same key still returns its default.
bool Prefs::hasKey(const std::string& key) const { return values_.count(key) > 0; }

void Prefs::setInt(const std::string& key, int v) {
  // A key has one entry, so this replaces a value of any type. Each setter saves at once, which
  // rewrites and syncs the whole file, so it is costly to call every frame.
  values_[key] = Entry{'i', std::to_string(v)};
  save();
}

void Prefs::setFloat(const std::string& key, float v) {
  // Infinities and NaN have no stable text form; store them as 0.
  if (!std::isfinite(v)) v = 0.0f;
  values_[key] = Entry{'f', formatFloat(v)};
  save();
}

void Prefs::setString(const std::string& key, const std::string& v) {
  values_[key] = Entry{'s', v};
  save();
}

void Prefs::deleteKey(const std::string& key) {
  // Erasing a key that is not there changes nothing, so the file is not rewritten.
  if (values_.erase(key)) save();
}

// ----------------------------------------------------------- Services

Services::Services()
    : prefs(std::make_unique<Prefs>()),
      audio(std::make_unique<SilentAudio>()),
      app(std::make_unique<FakeApp>()),
      host(std::make_unique<RecordingHost>()) {
  // The hook captures this, so it is valid only while this Services object exists at the same
  // address.
  prefs->warn = [this](const std::string& line) { log.write(line); };
}

Services::~Services() = default;

void Services::setPrefs(std::unique_ptr<Prefs> p) {
  prefs = std::move(p);
  // A null argument is replaced by a default store, so prefs can be used without a null check
  // after this call.
  if (!prefs) prefs = std::make_unique<Prefs>();
  prefs->warn = [this](const std::string& line) { log.write(line); };
  // The constructor of Prefs has loaded the file already, but before this hook was set. Loading
  // again sends its warnings to this log.
  prefs->reload();
}

// -------------------------------------------------------------- Clips

namespace {
struct ClipNameEntry {
  Clip clip;
  const char* name;
};
// Both lookups below use this one table. A clip without a row is named "none" by clipName and
// cannot be found by name.
constexpr ClipNameEntry kClipNames[] = {
    {Clip::None, "none"},   {Clip::Hit, "hit"},         {Clip::Clash, "clash"},
    {Clip::Jump, "jump"},   {Clip::Block, "block"},     {Clip::Click, "click"},
    {Clip::Wrong, "wrong"}, {Clip::Success, "success"}, {Clip::Explosion, "explosion"},
    {Clip::Shot, "shot"},   {Clip::Laser, "laser"},     {Clip::Pluck, "pluck"},
};
}  // namespace

const char* clipName(Clip c) {
  for (const auto& e : kClipNames)
    if (e.clip == c) return e.name;
  return "none";
}

// The match is exact, including case. An unknown name gives Clip::None, the same result as the
// name "none", so callers cannot tell the two apart.
Clip clipFromName(std::string_view name) {
  for (const auto& e : kClipNames)
    if (name == e.name) return e.clip;
  return Clip::None;
}

}  // namespace fm
