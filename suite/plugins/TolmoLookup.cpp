/*
 * Climbs to the root of an object's tree and marks that root to outlive scene loads.
 */
#include "suite/plugins/TolmoLookup.h"

#include "engine/core/Transform.h"

namespace cf {

void keepAcrossScenes(GameObject& go) {
    GameObject& root = go.transform().root().gameObject();
    GameObject::dontDestroyOnLoad(root);
}

}  // namespace cf
