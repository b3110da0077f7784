/*
 * Holds rebuildTopDown to Bullet's own optimizeTopDown by running both on twin trees and comparing
 * the results node by node, down to the bits of each box. Generators supply scattered, regular and
 * degenerate sets of boxes. One test rebuilds freshly filled trees, the other rebuilds trees again
 * after moving some of their leaves. The comparison only means something while both trees get the
 * same operations in the same order.
 */
#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/StillTree.h"

namespace cf {
namespace {

using Boxes = std::vector<btDbvtVolume>;

// `half` holds half extents, so (1, 1, 1) makes a box 2 wide on each axis.
btDbvtVolume box(btVector3 center, btVector3 half) { return btDbvtVolume::FromCE(center, half); }

// Two trees filled the same way, so they start alike.
struct TwoTrees {
    btDbvt bullets, ours;
    explicit TwoTrees(const Boxes& boxes) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            // Numbered from 1, so each leaf carries a distinct id that isn't null, and identical
            // boxes can still be told apart.
            void* id = reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1));
            bullets.insert(boxes[i], id);
            ours.insert(boxes[i], id);
        }
    }
};

bool sameBits(const btDbvtVolume& a, const btDbvtVolume& b) {
    // Only x, y and z are compared, since btVector3 has a fourth float that is no part of the box.
    // Comparing bytes is stricter than ==: 0 and -0 count as different.
    return std::memcmp(a.Mins().m_floats, b.Mins().m_floats, 3 * sizeof(btScalar)) == 0 &&
           std::memcmp(a.Maxs().m_floats, b.Maxs().m_floats, 3 * sizeof(btScalar)) == 0;
}

// The first place where the two trees differ ("" when they are the same): shape, which leaf
// sits where, every box to the bit, and each node's parent link.
std::string firstDifference(const btDbvtNode* a, const btDbvtNode* b, const btDbvtNode* parentA,
                            const btDbvtNode* parentB, const std::string& path) {
    if (!a || !b) return a == b ? "" : path + ": one tree has no node";
    // Asks only whether both links are right or both wrong, so a fault common to both trees passes
    // here. That is why the caller checks the root's parent on its own.
    if ((a->parent == parentA) != (b->parent == parentB)) return path + ": parent link";
    if (a->isleaf() != b->isleaf()) return path + ": a leaf against an inner node";
    if (!sameBits(a->volume, b->volume)) return path + ": box";
    if (a->isleaf()) return a->data == b->data ? "" : path + ": another leaf";
    // The path grows by a digit for each step down: "root01" is the second child of the root's
    // first child.
    std::string d = firstDifference(a->childs[0], b->childs[0], a, b, path + "0");
    return d.empty() ? firstDifference(a->childs[1], b->childs[1], a, b, path + "1") : d;
}

int countLeaves(const btDbvtNode* n) { return !n ? 0 : n->isleaf() ? 1 : countLeaves(n->childs[0]) + countLeaves(n->childs[1]); }

Boxes scattered(int count, unsigned seed, float spread, float largest) {
    // A fixed seed gives the same boxes on every run, so a failure can be repeated.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> at(-spread, spread), size(0.05f, largest);
    Boxes boxes;
    for (int i = 0; i < count; ++i)
        boxes.push_back(box(btVector3(at(rng), at(rng) * 0.1f, at(rng)), btVector3(size(rng), size(rng), size(rng))));
    return boxes;
}

// A street's kerbs, lamps and walls: equal boxes on a grid, where many pairs join to the same size.
Boxes grid(int side, float step) {
    Boxes boxes;
    // At step 3, neighbours along x and along z both join to a 4 × 1 × 1 box, whose cost is 4 + 4
    // + 1 + 1 = 10. With so many ties, the order in which pairs are weighed decides the tree.
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z) boxes.push_back(box(btVector3(x * step, 0.f, z * step), btVector3(0.5f, 0.5f, 0.5f)));
    return boxes;
}

TEST(StillTreeTest, RebuildsTheTreeBulletBuildsTopDown) {
    struct Case {
        const char* what;
        std::function<Boxes()> make;
        int groupSize;
    };
    // The sizes fall on both sides of the group size: 90 boxes with 128 are paired without a
    // split, while 400 with 8 are split many times. The 300 identical boxes have no plane that
    // separates them, so they are cut by count, first into 300 / 2 + 1 = 151 and 149.
    const Case cases[] = {
        {"one box", [] { return Boxes{box(btVector3(1, 2, 3), btVector3(1, 1, 1))}; }, 128},
        {"two boxes", [] { return scattered(2, 1, 10.f, 1.f); }, 128},
        {"a group smaller than the threshold", [] { return scattered(90, 2, 50.f, 3.f); }, 128},
        {"a city block", [] { return scattered(700, 3, 200.f, 8.f); }, 128},
        {"a town", [] { return scattered(2500, 4, 600.f, 12.f); }, 128},
        {"small groups", [] { return scattered(400, 5, 100.f, 4.f); }, 8},
        {"a grid of equal boxes", [] { return grid(20, 3.f); }, 128},
        {"a grid of touching boxes", [] { return grid(30, 1.f); }, 128},
        {"the same box many times", [] { return Boxes(300, box(btVector3(4, 0, 4), btVector3(1, 1, 1))); }, 128},
        {"a row along one street", [] {
             Boxes b;
             // Centers differ only in x, so only that axis can split: x runs from 0 to 798, the
             // middle is 399, and 200 boxes fall on each side.
             for (int i = 0; i < 400; ++i) b.push_back(box(btVector3(i * 2.f, 0, 0), btVector3(0.5f, 1.f, 0.5f)));
             return b;
         }, 128},
        {"the ground under everything", [] {
             Boxes b = scattered(600, 6, 300.f, 6.f);
             // One box 800 × 2 × 800 among small ones, put in mid-list. Joining anything to it
             // costs at least 1,280,000 + 1,602, far more than joining two small neighbours.
             b.insert(b.begin() + 250, box(btVector3(0, -1, 0), btVector3(400, 1, 400)));
             return b;
         }, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Boxes boxes = c.make();
        TwoTrees trees(boxes);
        trees.bullets.optimizeTopDown(c.groupSize);
        cf::detail::rebuildTopDown(trees.ours, c.groupSize);
        EXPECT_EQ(firstDifference(trees.bullets.m_root, trees.ours.m_root, nullptr, nullptr, "root"), "");
        EXPECT_EQ(trees.ours.m_root->parent, nullptr);
        // Counted by walking the nodes, so a lost leaf shows even if m_leaves still holds the old
        // number.
        EXPECT_EQ(countLeaves(trees.ours.m_root), static_cast<int>(boxes.size()));
        EXPECT_EQ(trees.ours.m_leaves, static_cast<int>(boxes.size()));
    }
}

// The broadphase rebuilds a tree that was rebuilt before and then changed a little.
TEST(StillTreeTest, RebuildsALivedInTreeAsBulletDoes) {
    const Boxes boxes = scattered(1200, 7, 300.f, 6.f);
    TwoTrees trees(boxes);
    trees.bullets.optimizeTopDown();
    cf::detail::rebuildTopDown(trees.ours);
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> nudge(-3.f, 3.f);
    for (int round = 0; round < 3; ++round) {
        // The same leaves moved the same way in both trees, then both rebuilt.
        std::vector<btDbvtNode*> leavesA, leavesB;
        // A std::function because the lambda has to call itself. It visits the left child first,
        // so index i means the same leaf in both lists as long as the trees match.
        std::function<void(btDbvtNode*, std::vector<btDbvtNode*>&)> collect = [&](btDbvtNode* n, std::vector<btDbvtNode*>& out) {
            if (n->isleaf()) out.push_back(n);
            else {
                collect(n->childs[0], out);
                collect(n->childs[1], out);
            }
        };
        collect(trees.bullets.m_root, leavesA);
        collect(trees.ours.m_root, leavesB);
        ASSERT_EQ(leavesA.size(), leavesB.size());
        // Every seventh leaf moves: 172 of the 1200 in each round.
        for (size_t i = 0; i < leavesA.size(); i += 7) {
            const btVector3 d(nudge(rng), 0.f, nudge(rng));
            // The new box is computed once and copied, so both trees receive identical bits;
            // update takes its volume by non-const reference, hence a variable for each.
            btDbvtVolume va = btDbvtVolume::FromMM(leavesA[i]->volume.Mins() + d, leavesA[i]->volume.Maxs() + d);
            btDbvtVolume vb = va;
            trees.bullets.update(leavesA[i], va);
            trees.ours.update(leavesB[i], vb);
        }
        trees.bullets.optimizeTopDown();
        cf::detail::rebuildTopDown(trees.ours);
        EXPECT_EQ(firstDifference(trees.bullets.m_root, trees.ours.m_root, nullptr, nullptr, "root"), "") << "round " << round;
    }
}

}  // namespace
}  // namespace cf
