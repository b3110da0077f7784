/*
 * Checks which watched transforms MovedTransforms lists as moved, how repeated watches are counted
 * and how long a tag lasts. Tests move transforms through the scene API and read the list with
 * take(), which empties it. As a new transform counts as moved, a test takes once after watching
 * before it looks for later moves.
 */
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
    // Besides returning the list, this brings the world poses up to date, which lets the next move
    // list a transform again.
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

    // Three changes before a take give one entry, since a transform already on the list is not
    // added again.
    bench.setPosition({1, 0, 0});
    bench.setPosition({2, 0, 0});
    bench.setLocalScale({2, 2, 2});
    lamp.setPosition({3, 0, 0});  // not watched
    EXPECT_THAT(take(), ElementsAre(&bench));

    // The street is not watched, so only its child is listed, with a world position that already
    // includes the parent's move.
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

    // The count drops from two to one, so the door is still followed.
    watch.unwatch(door);
    door.setPosition({1, 0, 0});
    EXPECT_THAT(take(), ElementsAre(&door)) << "still watched once";
    door.setPosition({2, 0, 0});
    // The door is on the list at this moment, and ending its last watch must remove it as well.
    watch.unwatch(door);
    EXPECT_THAT(take(), IsEmpty()) << "the last unwatch takes it off the list";
    door.setPosition({3, 0, 0});
    EXPECT_THAT(take(), IsEmpty());

    gate.setPosition({1, 0, 0});
    // An entry left behind here would be a dangling pointer in the next take.
    GameObject::destroyImmediate(gate.gameObject());
    EXPECT_THAT(take(), IsEmpty()) << "a destroyed transform leaves the list";

    Log::Capture log;
    MovedTransforms other;
    Transform& post = make("Post");
    watch.watch(post);
    // The refusal logs an error and leaves the first watch intact, as the later move shows.
    EXPECT_FALSE(other.watch(post));
    EXPECT_EQ(log.errorCount(), 1);
    take();
    post.setPosition({1, 0, 0});
    EXPECT_THAT(take(), ElementsAre(&post));
}

// The watcher's pointer on a transform lasts as long as its watch, and a transform watched by
// another watcher has none for this one (nor can it be given one).
TEST_F(MovedTransformsTest, ATagLastsAsLongAsTheWatch) {
    Transform& wall = make("Wall");
    Transform& crate = make("Crate");
    // Only the addresses serve as tags; the values are not read.
    int mirror = 0, other = 0;
    EXPECT_EQ(watch.tagOf(wall), nullptr);
    watch.setTag(wall, &mirror);
    EXPECT_EQ(watch.tagOf(wall), nullptr) << "no tag without a watch";
    watch.watch(wall);
    watch.watch(wall);
    watch.setTag(wall, &mirror);
    EXPECT_EQ(watch.tagOf(wall), &mirror);
    watch.unwatch(wall);
    EXPECT_EQ(watch.tagOf(wall), &mirror) << "still watched once";
    watch.unwatch(wall);
    EXPECT_EQ(watch.tagOf(wall), nullptr);
    watch.watch(wall);
    EXPECT_EQ(watch.tagOf(wall), nullptr) << "a new watch starts without the old tag";

    MovedTransforms second;
    second.watch(crate);
    second.setTag(crate, &other);
    // Ignored, because the crate's watcher is second; its tag must survive the attempt.
    watch.setTag(crate, &mirror);
    EXPECT_EQ(watch.tagOf(crate), nullptr);
    EXPECT_EQ(second.tagOf(crate), &other);
    second.unwatch(crate);
}

}  // namespace
}  // namespace cf
