#pragma once
// The broadphase's tree of still objects, rebuilt whole.
//
// Bullet's top-down build splits the leaves by halves until a group holds at most 128 of them,
// then pairs each group bottom-up: it merges the two nodes whose joint box is the smallest,
// and finds them by weighing every pair again after each merge (a cube of the group's size).
// rebuildTopDown builds the very same tree (the same nodes under the same parents, in the same
// child slots, with the same boxes, and its nodes taken and given back in the same order) but
// keeps, for each node of a group, its best partner, and weighs again only what a merge
// changed: a square of the group's size.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

namespace cf::detail {

// What btDbvt::optimizeTopDown(groupSize) makes of `tree`, made faster.
void rebuildTopDown(btDbvt& tree, int groupSize = 128);

}  // namespace cf::detail
