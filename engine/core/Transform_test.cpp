/*
 * Checks the rotation maths and the transform hierarchy against values that can be worked out by
 * hand, mostly quarter turns. The TransformMath tests call the math functions directly and look at
 * where the rotated axes end up. The TransformTest ones build small trees with GameObject::create,
 * change one pose at a time and compare world and local values after each change. Vectors are
 * compared component by component within a tolerance, and rotations by their dot product.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/CoreTesting.h"
#include "engine/platform/Log.h"

namespace cf {
namespace {

using testing::EngineTest;

// The tolerance is absolute and per component. A failure is reported at these lines rather than at
// the caller, which is why the loops below add a SCOPED_TRACE naming their case.
void expectNear(glm::vec3 actual, glm::vec3 expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// q and -q are the same rotation.
void expectSameRotation(glm::quat a, glm::quat b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so its
    // size is 1 for equal rotations of either sign. Within 1e-4 of 1, rotations up to about 1.6
    // degrees apart still pass.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-4f) << "a=(" << a.w << "," << a.x << "," << a.y << "," << a.z
                                                       << ") b=(" << b.w << "," << b.x << "," << b.y << "," << b.z << ")";
}

TEST(TransformMath, AxesFollowTheContentConvention) {
    // The glm constructor takes w first, so this is the identity.
    const glm::quat id(1, 0, 0, 0);
    expectNear(id * glm::vec3(0, 0, 1), {0, 0, 1});
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward, right, up;
    };
    // Each row turns about one axis only, so the order in which the three angles are combined
    // cannot affect these results.
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},     // turning right: forward becomes +X
        {{0, -90, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},     // pitching +90 looks down
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},     // rolling +90 tips up to -X
        {{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        const glm::quat q = math::fromEuler(c.euler);
        expectNear(q * glm::vec3(0, 0, 1), c.forward);
        expectNear(q * glm::vec3(1, 0, 0), c.right);
        expectNear(q * glm::vec3(0, 1, 0), c.up);
    }
}

TEST(TransformMath, EulerAppliesZThenXThenY) {
    // Z 90 turns right into up; Y 90 then leaves up alone. In the other order right would
    // first turn to -Z and stay there.
    expectNear(math::fromEuler({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
    // X 90 turns forward into down; Y 90 leaves down alone.
    expectNear(math::fromEuler({90, 90, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
}

TEST(TransformMath, EulerRoundTrip) {
    // 89.9 sits just short of a pole, and 90 and 270 sit on one: forward points straight down or
    // up there, Y and Z turn about the same line, and many angle triples mean one rotation. That
    // is why the loop compares rotations and not angles.
    const glm::vec3 cases[] = {{0, 0, 0},    {10, 20, 30},  {350, 200, 5}, {45, 0, 0},  {0, 271, 0},
                               {80, 300, 170}, {89.9f, 10, 0}, {90, 30, 0}, {270, 45, 0}, {30, 0, 359}};
    for (const glm::vec3& e : cases) {
        SCOPED_TRACE(::testing::Message() << e.x << "," << e.y << "," << e.z);
        const glm::quat q = math::fromEuler(e);
        const glm::vec3 back = math::toEuler(q);
        // The range is half open: a tilt of -10 has to come back as 350, and a full turn as 0.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.f);
            EXPECT_LT(back[i], 360.f);
        }
        expectSameRotation(math::fromEuler(back), q);
    }
    // Away from the poles the angles come back as given.
    expectNear(math::toEuler(math::fromEuler({10, 20, 30})), {10, 20, 30}, 1e-3f);
    // The tolerance is wider here because these are degrees in the hundreds, not components of
    // unit vectors.
    expectNear(math::toEuler(math::fromEuler({350, 200, 5})), {350, 200, 5}, 1e-3f);
}

TEST(TransformMath, LookRotationPointsForwardAlongTheView) {
    // Straight up and almost straight down are the hard cases, as the view then runs along the up
    // axis and their cross product vanishes or nearly does. (1, 1, 1) shows that the input need
    // not have unit length.
    const glm::vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0.001f}};
    for (const glm::vec3& d : dirs) {
        SCOPED_TRACE(::testing::Message() << d.x << "," << d.y << "," << d.z);
        const glm::quat q = math::lookRotation(d);
        expectNear(q * glm::vec3(0, 0, 1), glm::normalize(d));
        EXPECT_NEAR(glm::length(q), 1.f, 1e-5f);
    }
    // Upright while looking level.
    expectNear(math::lookRotation({1, 0, 0}) * glm::vec3(0, 1, 0), {0, 1, 0});
    // A zero vector has no direction and normalizing it would give NaN, so the identity is
    // expected instead.
    expectSameRotation(math::lookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0));
}

using TransformTest = EngineTest;

// The world-to-local matrix is kept between changes: every way the world pose can change (its
// own move, turn or scale, a move of an ancestor, a new parent) gives a fresh one, and children
// placed in world space one after another under the same parent all land where they are put.
TEST_F(TransformTest, WorldToLocalFollowsEveryChangeOfTheWorldPose) {
    GameObject& top = GameObject::create("Top");
    GameObject& group = GameObject::create("Group", &top.transform());
    GameObject& other = GameObject::create("Other");
    other.transform().setPosition({-5, 0, 2});
    std::vector<Transform*> members;
    for (int i = 0; i < 3; ++i) members.push_back(&GameObject::create("M" + std::to_string(i), &group.transform()).transform());
    Transform& g = group.transform();
    // Placing a member in world space needs the group's world-to-local matrix, while reading it
    // back uses the forward pose, so a stale matrix shows up as a wrong position. The later
    // members also cover a matrix that the first one has already caused to be computed. The round
    // trip through g holds only while both directions describe the same pose.
    const auto placeAll = [&](const char* when) {
        SCOPED_TRACE(when);
        for (size_t i = 0; i < members.size(); ++i) {
            const glm::vec3 at(static_cast<float>(i) * 2.f, 1.f, 3.f);
            members[i]->setPosition(at);
            expectNear(members[i]->position(), at);
            expectNear(g.inverseTransformPoint(g.transformPoint({1, 2, 3})), {1, 2, 3});
        }
    };
    placeAll("at rest");
    g.setLocalPosition({4, 0, 0});
    placeAll("group moved");
    g.setLocalEulerAngles({0, 90, 0});
    placeAll("group turned");
    g.setLocalScale({2, 2, 2});
    placeAll("group scaled");
    // Nothing on the group itself changes here, so the news has to reach it from its ancestor.
    top.transform().setPosition({0, 7, 0});
    placeAll("its parent moved");
    // With false the local values stay and the world pose jumps: local (4, 0, 0) was at (4, 7, 0)
    // under Top and is at (-1, 0, 2) under Other.
    g.setParent(&other.transform(), false);
    placeAll("put under another parent");
    expectNear(g.inverseTransformPoint(g.position()), {0, 0, 0});
    // right() has unit length whatever the scale, so two world units along it make one local unit.
    expectNear(g.inverseTransformPoint(g.position() + g.right() * 2.f), {1, 0, 0});  // scaled by 2
}

TEST_F(TransformTest, ChildFollowsItsParent) {
    Transform& parent = GameObject::create("P").transform();
    Transform& child = GameObject::create("C", &parent).transform();
    child.setLocalPosition({0, 0, 2});
    parent.setPosition({10, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    // The parent's turn carries local +Z to world +X, so the offset of 2 gives 10 + 2 = 12.
    // Doubling the scale below stretches it to 4, hence 14.
    expectNear(child.position(), {12, 0, 0});
    expectNear(child.forward(), {1, 0, 0});
    parent.setLocalScale({2, 2, 2});
    expectNear(child.position(), {14, 0, 0});
    expectNear(child.lossyScale(), {2, 2, 2});
    expectNear(parent.transformPoint({0, 0, 1}), {12, 0, 0});
    expectNear(parent.inverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // Unlike points, directions ignore position and scale: the result keeps length 1 although the
    // parent is scaled by 2.
    expectNear(parent.transformDirection({0, 0, 1}), {1, 0, 0});
    expectNear(parent.inverseTransformDirection({1, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPlaceOrTheLocalValues) {
    Transform& parent = GameObject::create("P").transform();
    parent.setPosition({5, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    parent.setLocalScale({2, 2, 2});

    Transform& stays = GameObject::create("S").transform();
    stays.setPosition({5, 0, 4});
    stays.setParent(&parent, true);
    expectNear(stays.position(), {5, 0, 4});
    // Under a parent scaled by 2 and turned by 90, this holds only if the local scale became 0.5
    // and the local rotation -90 about Y.
    expectNear(stays.lossyScale(), {1, 1, 1});
    expectSameRotation(stays.rotation(), glm::quat(1, 0, 0, 0));
    expectNear(stays.localPosition(), {-2, 0, 0});  // 4 ahead in the world is 2 to the parent's left

    Transform& local = GameObject::create("L").transform();
    local.setPosition({0, 0, 1});
    local.setParent(&parent, false);
    expectNear(local.localPosition(), {0, 0, 1});
    // One unit ahead, doubled by the scale and turned to +X, lands at 5 + 2 = 7.
    expectNear(local.position(), {7, 0, 0});

    local.setParent(nullptr, true);
    expectNear(local.position(), {7, 0, 0});
    EXPECT_EQ(engine.scenes().activeScene().rootObjects().size(), 2u);  // P and L
}

TEST_F(TransformTest, CyclesAreRefused) {
    Transform& a = GameObject::create("A").transform();
    Transform& b = GameObject::create("B", &a).transform();
    Log::Capture log;
    // B is already below A, so accepting this would close a loop that a walk up the parents could
    // never leave. The next call tries the shortest loop, a transform under itself. Both must
    // leave the tree as it was and log one error each.
    a.setParent(&b);
    a.setParent(&a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(log.errorCount(), 2);
}

TEST_F(TransformTest, TranslateRotateAndLookAt) {
    Transform& t = GameObject::create("T").transform();
    t.setEulerAngles({0, 90, 0});
    // By default the step is taken along the object's own axes, and forward is +X after the turn.
    // Passing true below takes it along the world's axes.
    t.translate({0, 0, 1});
    expectNear(t.position(), {1, 0, 0});
    t.translate({0, 0, 1}, true);
    expectNear(t.position(), {1, 0, 1});
    t.rotate({0, 90, 0});
    expectNear(t.forward(), {0, 0, -1});
    // The argument is a point, not a direction: from (1, 0, 1) the way to (1, 0, 5) is +Z.
    t.lookAt({1, 0, 5});
    expectNear(t.forward(), {0, 0, 1});
    expectNear(t.up(), {0, 1, 0});
}

TEST_F(TransformTest, ChildrenByIndexNameAndSiblingOrder) {
    Transform& root = GameObject::create("Root").transform();
    Transform& a = GameObject::create("A", &root).transform();
    Transform& b = GameObject::create("B", &root).transform();
    Transform& deep = GameObject::create("Deep", &b).transform();
    EXPECT_EQ(root.find("B/Deep"), &deep);
    EXPECT_EQ(root.find("A"), &a);
    EXPECT_EQ(root.find("Missing"), nullptr);
    EXPECT_EQ(root.find(""), nullptr);
    EXPECT_EQ(&deep.root(), &root);
    EXPECT_TRUE(deep.isChildOf(root));
    EXPECT_FALSE(a.isChildOf(b));

    // The order goes from A, B to B, A, which moves A to index 1.
    b.setAsFirstSibling();
    EXPECT_EQ(root.getChild(0), &b);
    EXPECT_EQ(a.siblingIndex(), 1);
    Log::Capture log;
    // Two children make 0 and 1 the valid indices, so 2 is the first one out of range.
    EXPECT_EQ(root.getChild(2), nullptr);
    EXPECT_EQ(log.errorCount(), 1);
}

TEST_F(TransformTest, VersionBumpsWhenAnAncestorMoves) {
    Transform& parent = GameObject::create("P").transform();
    Transform& child = GameObject::create("C", &parent).transform();
    const uint64_t before = child.version();
    EXPECT_EQ(child.version(), before);
    parent.setLocalPosition({1, 0, 0});
    const uint64_t after = child.version();
    // Only a difference is checked, not a larger number. The second move below shows that changes
    // still arrive after the child's version has been read.
    EXPECT_NE(after, before);
    parent.setLocalPosition({2, 0, 0});
    EXPECT_NE(child.version(), after);
}

}  // namespace
}  // namespace cf
