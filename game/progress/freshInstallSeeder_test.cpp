/*
 * Drives the component through an engine and a store in a temporary directory, once by activating
 * its object and once by calling `init1` by name. Both paths must end with the store seeded, but
 * activation alone writes log lines. The log capture is opened after the set-up, which keeps
 * earlier output out of the expected lines.
 */
#include "game/progress/freshInstallSeeder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/TempDir.h"
#include "game/progress/playerProgress.h"
#include "game/progress/registerProgressTypes.h"

namespace cf {
namespace {

class check1Test : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::open(dir_.path());
        registerProgressTypes();
    }
    // Runs before the members are destroyed, so the store is closed while its directory still
    // exists.
    void TearDown() override { PlayerPrefs::close(); }
    testing::TempDir dir_;
    Engine engine;
};

TEST_F(check1Test, WhenFirstActiveLogsModeAndLevelsThenSeeds) {
    PlayerPrefs::setInt("MODE", 2);
    PlayerPrefs::setInt("CURRENTLEVEL2", 7);
    PlayerPrefs::setInt("CURRENTLEVEL3", -1);
    GameObject& go = GameObject::create("Check");
    go.setActive(false);
    go.addComponent<freshInstallSeeder>();

    const Log::Capture log;
    engine.tick(1.f / 60.f);
    EXPECT_TRUE(log.lines().empty()) << "nothing happens while the object is inactive";
    EXPECT_FALSE(PlayerPrefs::hasKey("initOnce"));

    go.setActive(true);
    engine.tick(1.f / 60.f);
    // The second tick shows that `start` runs once: the log holds one set of lines, not two.
    engine.tick(1.f / 60.f);
    // Level 1 is read before the seeding, so a fresh install still reports 0 for it; a stored
    // level below 1 reads as level 1, with the store's error line.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"I 2", "I 0", "I 7",
                                                      "E prefs: \"CURRENTLEVEL3\" holds -1, outside 1 ... 10; reading it as 1",
                                                      "I 1"}));
    // Seeding has turned the 0 logged above into 1.
    EXPECT_EQ(playerProgress::getCurrentLevel(1), 1);
    EXPECT_EQ(PlayerPrefs::getInt("initOnce", -1), 100);
}

TEST_F(check1Test, Init1ByNameOnlySeeds) {
    const TypeInfo* type = TypeRegistry::find("check1");
    ASSERT_NE(type, nullptr);
    GameObject& go = GameObject::create("Check");
    Component* c = go.addComponent(*type);
    ASSERT_NE(c, nullptr);

    const Log::Capture log;
    EXPECT_TRUE(c->callMethod("init1"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(playerProgress::getOpenLevels(), 1);
    EXPECT_TRUE(playerProgress::gunIsUnlocked(0));
    EXPECT_TRUE(playerProgress::ITEMIsUnlocked(0));

    // 4 differs from the seeded 1, so a second run that wrote again would show.
    playerProgress::setOpenLevels(4);
    go.sendMessage("init1");
    EXPECT_EQ(playerProgress::getOpenLevels(), 4) << "a second seeding changes nothing";
}

}  // namespace
}  // namespace cf
