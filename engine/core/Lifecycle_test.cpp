#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/CoreTesting.h"
#include "engine/platform/Log.h"

namespace cf {
namespace {

using ::testing::ElementsAre;
using testing::EngineTest;
using testing::Recorder;

using LifecycleTest = EngineTest;

TEST_F(LifecycleTest, AddingToAnActiveObjectWakesAtOnceAndStartsNextFrame) {
    GameObject& go = GameObject::create("A");
    go.addComponent<Recorder>();
    EXPECT_THAT(takeJournal(), ElementsAre("A.awake", "A.onEnable"));
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("A.start", "A.update", "A.lateUpdate"));
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("A.update", "A.lateUpdate"));
}

}  // namespace
}  // namespace cf
