/*
 * At creation numAffichage selects one text, built from the language and region the app services
 * report, and the label on the same object receives it. Nothing is refreshed afterwards. The label
 * keeps its own text when there are no app services or the number is outside 0 to 4.
 */
#include "fighter/frame_pers.h"

#include <array>
#include <string_view>

#include "platform/fields.h"
#include "platform/services.h"

namespace fm {

namespace {

struct RegionName {
  std::string_view code;
  std::string_view english;
  std::string_view iso3;
};

constexpr std::array<RegionName, 24> kRegions{{
    {"US", "United States", "USA"}, {"GB", "United Kingdom", "GBR"}, {"FR", "France", "FRA"},
    {"DE", "Germany", "DEU"},       {"ES", "Spain", "ESP"},          {"IT", "Italy", "ITA"},
    {"PT", "Portugal", "PRT"},      {"NL", "Netherlands", "NLD"},    {"BE", "Belgium", "BEL"},
    {"CH", "Switzerland", "CHE"},   {"AT", "Austria", "AUT"},        {"SE", "Sweden", "SWE"},
    {"PL", "Poland", "POL"},        {"RU", "Russia", "RUS"},         {"CN", "China", "CHN"},
    {"TW", "Taiwan", "TWN"},        {"HK", "Hong Kong", "HKG"},      {"JP", "Japan", "JPN"},
    {"KR", "South Korea", "KOR"},   {"IN", "India", "IND"},          {"BR", "Brazil", "BRA"},
    {"MX", "Mexico", "MEX"},        {"CA", "Canada", "CAN"},         {"AU", "Australia", "AUS"},
}};

// The match is exact and case-sensitive, and the result points into the constant table, so it
// stays valid. An unlisted or empty code gives null, which callers must check.
const RegionName* regionEntry(const std::string& code) {
  for (const auto& r : kRegions)
    if (r.code == code) return &r;
  return nullptr;
}

}  // namespace

std::string framePers::textFor(int num, const std::string& language, const std::string& region,
                               bool& shows) {
  shows = true;
  switch (num) {
    case 0:
      return language;
    case 1:
      return "English";
    case 2:
      return region;
    case 3:
      // FR gives France here and FRA in the next case; a code absent from the table is shown
      // unchanged.
      if (const RegionName* r = regionEntry(region)) return std::string(r->english);
      return region;
    case 4:
      if (const RegionName* r = regionEntry(region)) return std::string(r->iso3);
      return region;
    default:
      // The flag tells an unsupported number apart from a supported one whose text happens to be
      // empty, which is still written to the label.
      shows = false;
      return {};
  }
}

void framePers::describe(Fields& f) {
  f.add("avgFrameRate", avgFrameRate);
  f.add("TextFps", TextFps);
  f.add("DevideIde", DevideIde);
  f.add("numAffichage", numAffichage);
}

void framePers::onCreate() {
  TextFps = Ref<TextLabel>(object().get<TextLabel>());
  AppServices* app = world().services().app.get();
  if (!app) return;
  bool shows = false;
  std::string text = textFor(numAffichage, app->language(), app->region(), shows);
  if (shows)
    if (TextLabel* t = TextFps.get()) t->text = text;
}

}  // namespace fm
