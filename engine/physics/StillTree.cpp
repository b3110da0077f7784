#include "engine/physics/StillTree.h"

#include <new>
#include <vector>

namespace cf::detail {

namespace {

// Nodes come and go as the tree's own do: the one given back last is kept for the next one
// taken, the one kept before it is freed.
void giveBack(btDbvt& tree, btDbvtNode* node) {
    btAlignedFree(tree.m_free);
    tree.m_free = node;
}

btDbvtNode* take(btDbvt& tree, const btDbvtVolume& volume) {
    btDbvtNode* node;
    if (tree.m_free) {
        node = tree.m_free;
        tree.m_free = nullptr;
    } else {
        node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    }
    node->parent = nullptr;
    node->data = nullptr;
    node->childs[1] = nullptr;
    node->volume = volume;
    return node;
}

btDbvtNode* join(btDbvt& tree, btDbvtNode* first, btDbvtNode* second) {
    btDbvtVolume both;
    Merge(first->volume, second->volume, both);
    btDbvtNode* node = take(tree, both);
    node->childs[0] = first;
    node->childs[1] = second;
    first->parent = node;
    second->parent = node;
    return node;
}

// Leaves left to right; the inner nodes go back children first.
void collectLeaves(btDbvt& tree, btDbvtNode* node, std::vector<btDbvtNode*>& leaves) {
    if (node->isinternal()) {
        collectLeaves(tree, node->childs[0], leaves);
        collectLeaves(tree, node->childs[1], leaves);
        giveBack(tree, node);
    } else {
        leaves.push_back(node);
    }
}

// What joining two boxes costs: the joint box's volume plus its edges.
btScalar jointSize(const btDbvtNode* a, const btDbvtNode* b) {
    btDbvtVolume both;
    Merge(a->volume, b->volume, both);
    const btVector3 edges = both.Lengths();
    return edges.x() * edges.y() * edges.z() + edges.x() + edges.y() + edges.z();
}

// Pairs a group bottom-up. The pair taken is the first, in the order (i, j) with i < j over
// the slots, of the smallest joint size; the joined node takes slot i and the last slot's node
// moves into slot j. Each slot keeps the first later slot it joins best with, so that a merge
// asks again only the slots whose best partner it moved or took away.
class GroupPairing {
public:
    explicit GroupPairing(btDbvt& tree) : tree_(tree) {}

    btDbvtNode* pair(btDbvtNode** slots, int count) {
        slots_ = slots;
        size_ = count;
        best_.assign(static_cast<size_t>(count), btScalar(0));
        partner_.assign(static_cast<size_t>(count), -1);
        for (int i = 0; i < size_; ++i) askAgain(i);
        while (size_ > 1) {
            btScalar smallest = SIMD_INFINITY;
            int a = -1, b = -1;
            for (int i = 0; i + 1 < size_; ++i) {
                if (best_[static_cast<size_t>(i)] < smallest) {
                    smallest = best_[static_cast<size_t>(i)];
                    a = i;
                    b = partner_[static_cast<size_t>(i)];
                }
            }
            if (a < 0) {  // no finite size at all: keep going with the first two
                a = 0;
                b = 1;
            }
            merge(a, b);
        }
        return slots_[0];
    }

private:
    size_t at(int i) const { return static_cast<size_t>(i); }

    void askAgain(int i) {
        btScalar smallest = SIMD_INFINITY;
        int partner = -1;
        for (int j = i + 1; j < size_; ++j) {
            const btScalar s = jointSize(slots_[i], slots_[j]);
            if (s < smallest) {
                smallest = s;
                partner = j;
            }
        }
        best_[at(i)] = smallest;
        partner_[at(i)] = partner;
    }

    // Slot k (before `slot`) may do better with the node now in `slot`.
    void offer(int k, int slot) {
        const btScalar s = jointSize(slots_[k], slots_[slot]);
        if (s < best_[at(k)] || (s == best_[at(k)] && partner_[at(k)] >= 0 && slot < partner_[at(k)])) {
            best_[at(k)] = s;
            partner_[at(k)] = slot;
        }
    }

    void merge(int a, int b) {
        const int last = size_ - 1;
        slots_[a] = join(tree_, slots_[a], slots_[b]);
        slots_[b] = slots_[last];
        const bool moved = b != last;  // the last slot's node now sits in slot b
        --size_;
        for (int k = 0; k < size_; ++k) {
            if (k == a || (moved && k == b)) continue;
            const int p = partner_[at(k)];
            if (k < a) {
                if (p == a || p == b) {
                    askAgain(k);
                    continue;
                }
                if (moved && p == last) partner_[at(k)] = b;
                offer(k, a);
                if (moved) offer(k, b);
            } else if (k < b) {
                if (p == b) askAgain(k);
                else if (moved && p == last) partner_[at(k)] = b;
                else if (moved) offer(k, b);
            } else if (p == last) {
                askAgain(k);
            }
        }
        askAgain(a);
        if (moved) askAgain(b);
    }

    btDbvt& tree_;
    btDbvtNode** slots_ = nullptr;
    int size_ = 0;
    std::vector<btScalar> best_;
    std::vector<int> partner_;
};

bool leftOf(const btDbvtNode* node, const btVector3& origin, const btVector3& axis) {
    return btDot(axis, node->volume.Center() - origin) <= 0;
}

// Leaves left of the plane first, right of it after, swapped in from both ends; returns how
// many are on the left.
int splitAt(btDbvtNode** leaves, int count, const btVector3& origin, const btVector3& axis) {
    int begin = 0, end = count;
    for (;;) {
        while (begin != end && leftOf(leaves[begin], origin, axis)) ++begin;
        if (begin == end) break;
        while (begin != end && !leftOf(leaves[end - 1], origin, axis)) --end;
        if (begin == end) break;
        --end;
        btDbvtNode* t = leaves[begin];
        leaves[begin] = leaves[end];
        leaves[end] = t;
        ++begin;
    }
    return begin;
}

btDbvtNode* build(btDbvt& tree, GroupPairing& pairing, btDbvtNode** leaves, int count, int groupSize) {
    if (count <= 1) return leaves[0];
    if (count <= groupSize) return pairing.pair(leaves, count);
    static const btVector3 axes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    btDbvtVolume box = leaves[0]->volume;
    for (int i = 1; i < count; ++i) Merge(box, leaves[i]->volume, box);
    const btVector3 origin = box.Center();
    int sides[3][2] = {{0, 0}, {0, 0}, {0, 0}};
    for (int i = 0; i < count; ++i) {
        const btVector3 x = leaves[i]->volume.Center() - origin;
        for (int j = 0; j < 3; ++j) ++sides[j][btDot(x, axes[j]) > 0 ? 1 : 0];
    }
    int axis = -1, evenness = count;
    for (int i = 0; i < 3; ++i) {
        if (sides[i][0] <= 0 || sides[i][1] <= 0) continue;
        const int off = sides[i][0] > sides[i][1] ? sides[i][0] - sides[i][1] : sides[i][1] - sides[i][0];
        if (off < evenness) {
            axis = i;
            evenness = off;
        }
    }
    const int left = axis >= 0 ? splitAt(leaves, count, origin, axes[axis]) : count / 2 + 1;
    btDbvtNode* node = take(tree, box);
    node->childs[0] = build(tree, pairing, leaves, left, groupSize);
    node->childs[1] = build(tree, pairing, leaves + left, count - left, groupSize);
    node->childs[0]->parent = node;
    node->childs[1]->parent = node;
    return node;
}

}  // namespace

void rebuildTopDown(btDbvt& tree, int groupSize) {
    if (!tree.m_root) return;
    static thread_local std::vector<btDbvtNode*> leaves;
    leaves.clear();
    leaves.reserve(static_cast<size_t>(tree.m_leaves));
    collectLeaves(tree, tree.m_root, leaves);
    GroupPairing pairing(tree);
    tree.m_root = build(tree, pairing, leaves.data(), static_cast<int>(leaves.size()), groupSize < 3 ? 3 : groupSize);
}

}  // namespace cf::detail
