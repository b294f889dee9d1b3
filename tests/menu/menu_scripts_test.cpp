// The menu scripts of tests/e2e run through the scripted runner on the
// game's menu and fight scenes; each lists the lines it must print, in
// order, as "# expect: LINE" comments.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace fm::menu_test {
namespace {

class MenuScript : public ::testing::TestWithParam<const char*> {};

TEST_P(MenuScript, PrintsItsExpectedLinesInOrder) {
  const std::string path = std::string(FRAYMARK_SOURCE_DIR) + "/tests/e2e/" + GetParam() + ".fmk";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> expected;
  {
    std::istringstream lines(text.str());
    const std::string mark = "# expect: ";
    for (std::string l; std::getline(lines, l);)
      if (l.rfind(mark, 0) == 0) expected.push_back(l.substr(mark.size()));
  }
  ASSERT_FALSE(expected.empty());

  AdMander::resetRunState();
  PlatformButtons::resetRunState();
  RunnerOptions o;
  o.registerScenes = registerScenes;
  const ScriptResult r = runScript(text.str(), o);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  std::size_t k = 0;
  for (std::string l; k < expected.size() && std::getline(out, l);)
    if (l == expected[k]) ++k;
  EXPECT_EQ(k, expected.size()) << "missing, or out of order: "
                                << (k < expected.size() ? expected[k] : "") << "\n"
                                << r.out;
}

INSTANTIATE_TEST_SUITE_P(E2e, MenuScript,
                         ::testing::Values("menu_duel", "menu_survival", "menu_settings",
                                           "menu_weaponize"));

}  // namespace
}  // namespace fm::menu_test
