// The lists of effects written outside the code, the XScreenSaver settings
// page (res/quibex.xml) and the man page (docs/quibex.6), against the
// effect table: an effect added, renamed or moved in the table and not in
// them fails here, naming the entry.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "saver/effect_names.h"

namespace {

std::string ReadSource(const std::string& path) {
  std::ifstream in(std::string(QUIBEX_SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(EffectLists, SettingsPageOffersEachEffectAloneAndAllInTurn) {
  const std::string page = ReadSource("res/quibex.xml");
  ASSERT_FALSE(page.empty());
  // Every option that plays one effect, in the page's order.
  const std::regex alone(R"re(_label="([^"]*) only"\s+arg-set="-effects (\d+)")re");
  std::vector<std::string> offered;
  for (std::sregex_iterator it(page.begin(), page.end(), alone), end; it != end; ++it)
    offered.push_back((*it)[2].str() + " " + (*it)[1].str());
  std::vector<std::string> table;
  std::string every;
  for (int k = 0; k < kEffectCount; ++k) {
    table.push_back(std::to_string(k) + " " + EffectNames[k]);
    every += (k ? "," : "") + std::to_string(k);
  }
  EXPECT_EQ(offered, table);
  EXPECT_NE(page.find("arg-set=\"-effects " + every + "\""), std::string::npos)
      << "no option plays every effect as -effects " << every;
}

TEST(EffectLists, ManPageListsTheEffectsInOrder) {
  const std::string page = ReadSource("docs/quibex.6");
  const size_t from = page.find("The effects: ");
  ASSERT_NE(from, std::string::npos);
  const size_t to = page.find(".\n", from);
  ASSERT_NE(to, std::string::npos);
  std::string listed = page.substr(from + 13, to - from - 13);
  for (char& c : listed)
    if (c == '\n') c = ' ';
  std::string table;
  for (int k = 0; k < kEffectCount; ++k) table += (k ? ", " : "") + std::to_string(k) + " " + EffectNames[k];
  EXPECT_EQ(listed, table);
}

}  // namespace
