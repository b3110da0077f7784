#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/CoreTesting.h"
#include "engine/core/MovedTransforms.h"
#include "engine/platform/Log.h"

namespace cf {
namespace {

using testing::EngineTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class MovedTransformsTest : public EngineTest {
protected:
    std::vector<const Transform*> take() {
        std::vector<const Transform*> out;
        watch.take(out);
        return out;
    }
    Transform& make(const char* name, Transform* parent = nullptr) {
        return GameObject::create(name, parent).transform();
    }
    MovedTransforms watch;
};

TEST_F(MovedTransformsTest, ListsEachWatchedMoveOnceTillTaken) {
    Transform& street = make("Street");
    Transform& wall = make("Wall", &street);
    Transform& lamp = make("Lamp", &street);
    Transform& bench = make("Bench");
    watch.watch(wall);
    watch.watch(bench);
    EXPECT_THAT(take(), UnorderedElementsAre(&wall, &bench)) << "new transforms start out moved";
    EXPECT_THAT(take(), IsEmpty());

    bench.setPosition({1, 0, 0});
    bench.setPosition({2, 0, 0});
    bench.setLocalScale({2, 2, 2});
    lamp.setPosition({3, 0, 0});  // not watched
    EXPECT_THAT(take(), ElementsAre(&bench));

    street.setPosition({0, 0, 5});  // the wall moves with it
    EXPECT_THAT(take(), ElementsAre(&wall));
    EXPECT_FLOAT_EQ(wall.position().z, 5.f);

    bench.setParent(&street);  // a new parent is a move too
    EXPECT_THAT(take(), ElementsAre(&bench));
    bench.setPosition({4, 0, 0});
    EXPECT_THAT(take(), ElementsAre(&bench)) << "a move after the take is listed again";
}

TEST_F(MovedTransformsTest, WatchesAreCountedAndEndCleanly) {
    Transform& door = make("Door");
    Transform& gate = make("Gate");
    watch.watch(door);
    watch.watch(door);  // two colliders on one object
    watch.watch(gate);
    take();

    watch.unwatch(door);
    door.setPosition({1, 0, 0});
    EXPECT_THAT(take(), ElementsAre(&door)) << "still watched once";
    door.setPosition({2, 0, 0});
    watch.unwatch(door);
    EXPECT_THAT(take(), IsEmpty()) << "the last unwatch takes it off the list";
    door.setPosition({3, 0, 0});
    EXPECT_THAT(take(), IsEmpty());

    gate.setPosition({1, 0, 0});
    GameObject::destroyImmediate(gate.gameObject());
    EXPECT_THAT(take(), IsEmpty()) << "a destroyed transform leaves the list";

    Log::Capture log;
    MovedTransforms other;
    Transform& post = make("Post");
    watch.watch(post);
    EXPECT_FALSE(other.watch(post));
    EXPECT_EQ(log.errorCount(), 1);
    take();
    post.setPosition({1, 0, 0});
    EXPECT_THAT(take(), ElementsAre(&post));
}

}  // namespace
}  // namespace cf
