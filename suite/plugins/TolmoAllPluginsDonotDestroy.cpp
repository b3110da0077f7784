/*
 * Finds the suite's root through the shared lookup on every call, so the domain follows the root
 * as it comes and goes.
 */
#include "suite/plugins/TolmoAllPluginsDonotDestroy.h"

#include "suite/plugins/TolmoLookup.h"

namespace cf {

Ref<TolmoAllPluginsDonotDestroy> TolmoAllPluginsDonotDestroy::instance_;

TolmoAllPluginsDonotDestroy* TolmoAllPluginsDonotDestroy::instance() { return tolmoLookup(instance_); }

DomainName TolmoAllPluginsDonotDestroy::domain() {
    const TolmoAllPluginsDonotDestroy* root = instance();
    return root ? root->_domianNameURL : DomainName::NONE;
}

// From its start step on, the root's object survives scene changes.
void TolmoAllPluginsDonotDestroy::start() { keepAcrossScenes(gameObject()); }

}  // namespace cf
