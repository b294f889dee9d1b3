// Writes docs/weapons.png: every weapon that has a gallery script
// (tests/weapons/gallery/N.fmk, weapon N held in the middle of its power),
// one tile each, in weapon order; each script's `screenshot` is
// redirected to a tile. Disabled by
// default; run it with
//   fraymark_tests --gtest_also_run_disabled_tests --gtest_filter='WeaponGallery.*'
// FRAYMARK_GALLERY names another output file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gallery_sheet.h"
#include "platform/render.h"
#include "weapons/catalog.h"

namespace fm {
namespace {

constexpr int kColumns = 5;
constexpr int kTileW = 320, kTileH = 180;
constexpr int kScale = 2;

struct GalleryScript {
  int number = 0;
  std::string flags;  // what follows --script FILE on its first line
  std::string body;   // the script, its screenshot sent to the tile
};

// The start flags come from a leading comment line that shows the
// command ("fraymark --headless --script FILE FLAGS"); a script without
// one starts its match itself. Its last screenshot is the tile.
bool readGalleryScript(const std::filesystem::path& file, const std::string& tile,
                       GalleryScript& out) {
  std::ifstream in(file);
  static const std::regex kCommand(R"(^#.*--script\s+\S+\s*(.*)$)");
  static const std::regex kShot(R"(^screenshot\s+\S+)");
  std::ostringstream body;
  bool header = true, shot = false;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (header && std::regex_search(line, m, kCommand)) out.flags = m[1];
    header = header && (line.empty() || line[0] == '#');
    shot = shot || std::regex_search(line, kShot);
    body << std::regex_replace(line, kShot, "screenshot " + tile) << "\n";
  }
  if (!shot) body << "screenshot " << tile << "\n";
  out.body = body.str();
  out.number = std::stoi(file.stem().string());
  return true;
}

TEST(WeaponGallery, DISABLED_WritesTheWeaponGallery) {
  const std::filesystem::path dir =
      std::filesystem::path(FRAYMARK_SOURCE_DIR) / "tests/weapons/gallery";
  const std::string tile = ::testing::TempDir() + "/weapon_tile.png";
  const std::string script = ::testing::TempDir() + "/weapon_tile.fmk";
  std::vector<GalleryScript> scripts;
  for (const WeaponEntry& e : weapon_catalog::all()) {
    const auto file = dir / (std::to_string(e.number) + ".fmk");
    GalleryScript g;
    if (std::filesystem::exists(file) && readGalleryScript(file, tile, g)) scripts.push_back(g);
  }
  ASSERT_FALSE(scripts.empty());
  gallery::GallerySheet sheet(kColumns, static_cast<int>(scripts.size()), kTileW, kTileH);
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    std::ofstream(script) << scripts[i].body;
    std::filesystem::remove(tile);
    const std::string command = std::string(FRAYMARK_BINARY) + " --headless --screen " +
                                std::to_string(kTileW * kScale) + " " +
                                std::to_string(kTileH * kScale) + " --script " + script + " " +
                                scripts[i].flags + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(readPng(tile, rgba, w, h)) << "weapon " << scripts[i].number;
    ASSERT_EQ(w, kTileW * kScale);
    sheet.place(static_cast<int>(i), rgba, w, kScale);
    std::printf("weapon %d: %s\n", scripts[i].number,
                weapon_catalog::find(scripts[i].number)->component);
  }
  const char* env = std::getenv("FRAYMARK_GALLERY");
  const std::string out =
      env && *env ? env : std::string(FRAYMARK_SOURCE_DIR) + "/docs/weapons.png";
  std::string error;
  ASSERT_TRUE(writePngRgba(out, sheet.pixels(), sheet.width(), sheet.height(), error)) << error;
}

}  // namespace
}  // namespace fm
