#pragma once
// The suite's root component: holds the publisher domain that selects the configuration servers.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "suite/plugins/TolmoTypes.h"

namespace cf {

template <class T>
class Reflector;

class TolmoAllPluginsDonotDestroy : public Behaviour {
public:
    DomainName _domianNameURL = DomainName::NONE;

    // Found by lookup only; nothing registers the root otherwise.
    static TolmoAllPluginsDonotDestroy* instance();
    // The root's domain, or NONE when there is no root: with no domain nothing is fetched.
    static DomainName domain();

    void start() override;

    static void reflect(Reflector<TolmoAllPluginsDonotDestroy>& r);

private:
    static Ref<TolmoAllPluginsDonotDestroy> instance_;
};

}  // namespace cf
