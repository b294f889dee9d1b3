// Any bytes as the preference file. With the first byte odd the rest is
// sealed with a correct record count and checksum first, so the fuzzer
// reaches the records instead of stopping at the checksum. Loading never
// crashes, a damaged file is kept aside, and what loads can be written
// and read back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace {

std::uint64_t fnv1a(std::string_view s) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string sealed(std::string_view body) {
  std::string text = "fraymark-prefs 1\n";
  text += body;
  if (!text.empty() && text.back() != '\n') text += '\n';
  std::size_t records = 0;
  for (std::size_t i = 17; i < text.size(); ++i) records += text[i] == '\n';
  char end[64];
  std::snprintf(end, sizeof end, "end %zu %016llx\n", records,
                static_cast<unsigned long long>(fnv1a(text)));
  return text + end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir =
      fs::temp_directory_path() / ("fraymark-prefs-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "prefs.txt";
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text = (size > 0 && (data[0] & 1)) ? sealed(bytes.substr(1)) : std::string(bytes);
  {
    std::ofstream out(file, std::ios::binary);
    out << text;
  }
  fm::Prefs prefs(file.string());
  const int high = prefs.getInt("HighScore", 0);
  const float volume = prefs.getFloat("Volume", 1.0f);
  if (volume != volume) __builtin_trap();  // never a NaN out of the loader
  prefs.setInt("HighScore", high);
  fm::Prefs again(file.string());
  if (again.getInt("HighScore", -1) != high) __builtin_trap();
  return 0;
}
