// Menus a script builds: items added between a menu's head and its execution.
#include "adv/ScriptFixture.h"

#include <fstream>
#include <sstream>

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(MIROKAN_SOURCE_DIR) + "/tests/fixtures/repro/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class AdvGameChoicesTest : public ScriptFixture {};

}  // namespace

TEST_F(AdvGameChoicesTest, AnItemThatContinuesIntoItselfStopsAtTheMenusBound) {
    const std::string source = fixture("menu-growth.mas");
    ASSERT_FALSE(source.empty());
    load(source);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(game_->commandMenu().getItemCount(), 1000);
    EXPECT_EQ(logStartingWith("menu: more than 1000 items; the rest are dropped").size(), 1u);
    // Dropped items are not logged one by one either.
    EXPECT_EQ(logStartingWith("# SELECT_SET").size(), 1000u);
}
