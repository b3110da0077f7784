// The notice appears once the store holds progress it could not write, stays through scene
// loads, shows the message across the top of the screen without taking presses, and goes away
// once the progress is saved.
#include "game/progress/unsavedProgressNotice.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/FaultyFiles.h"
#include "engine/platform/testing/TempDir.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiTypes.h"

namespace cf {
namespace {

using testing::FaultyFiles;

class UnsavedNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerCoreTypes();
        ui::registerTypes();
        // Disarming comes before open(), so the store opens with no fault armed.
        disk.disarm();
        PlayerPrefs::open(dir.path());
    }
    void TearDown() override {
        // A failed ASSERT leaves the test early, perhaps with the fault still armed; it is cleared
        // before the store closes.
        disk.disarm();
        PlayerPrefs::close();
    }
    // One frame in the order the notice needs: the creation check first, then a tick that lets
    // update() act on what exists.
    void frame() {
        unsavedProgressNotice::showWhenUnsaved();
        engine.tick(1.f / 60.f);
    }
    static GameObject* banner() {
        for (GameObject* go : GameObject::findAllByName("UnsavedProgressBanner", true)) return go;
        return nullptr;
    }

    FaultyFiles& disk = FaultyFiles::install();
    testing::TempDir dir;
    Engine engine;
};

// Takes one store through a good write, a failed write, a scene change and a successful save. The
// value 10 is written normally, while 900 meets the armed fault and counts as unsaved until save()
// succeeds.
TEST_F(UnsavedNoticeTest, ShowsWhileProgressIsUnsavedAndGoesOnceItIsSaved) {
    engine.scenes().loadSceneTextNow(R"({ "name": "menu", "objects": [ { "name": "Menu" } ] })", "menu.json");
    PlayerPrefs::setInt("CASH", 10);
    frame();
    EXPECT_EQ(banner(), nullptr) << "an ordinary run carries no notice";

    // Armed before 900 is set, so that write fails and the next frame() finds unsaved progress and
    // creates the banner.
    disk.arm(FaultyFiles::Fault::DiskFull, 1);
    {
        const Log::Capture quiet;
        PlayerPrefs::setInt("CASH", 900);
    }
    frame();
    GameObject* shown = banner();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->activeInHierarchy());
    const Transform* label = shown->transform().find("UnsavedProgressText");
    ASSERT_NE(label, nullptr);
    const Text* text = label->gameObject().getComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "progress could not be saved");
    EXPECT_FALSE(ui::isPointerTarget(label->gameObject()));
    EXPECT_FALSE(ui::isPointerTarget(*shown)) << "presses go through to the screen below";

    // Another scene: the notice is still there.
    engine.scenes().loadSceneTextNow(R"({ "name": "level", "objects": [ { "name": "Level" } ] })", "level.json");
    frame();
    // Comparing with the earlier pointer checks for the same object, not merely for one of the
    // same name.
    ASSERT_EQ(banner(), shown);
    EXPECT_TRUE(shown->activeInHierarchy());

    disk.disarm();
    {
        const Log::Capture quiet;
        PlayerPrefs::save();
    }
    // The strip is hidden rather than destroyed, so `shown` can still be read after this frame.
    frame();
    EXPECT_FALSE(shown->activeInHierarchy());
    EXPECT_EQ(PlayerPrefs::getInt("CASH"), 900);
}

}  // namespace
}  // namespace cf
