#include "app/SuiteSettings.h"

#include <string>

#include "app/Options.h"
#include "engine/platform/Log.h"
#include "game/progress/gameGlobals.h"
#include "sdk/admob/DesktopAdOverlay.h"
#include "suite/plugins/TolmoDomains.h"
#include "suite/plugins/TolmoNativeRateUs.h"

namespace cf {

bool applySuiteSettings(const Options& o) {
    if (!o.configBase.empty() && !TolmoDomains::setConfigBase(o.configBase)) {
        Log::error("--config-base " + o.configBase + ": not an http or https address");
        return false;
    }
    if (o.adsFill) DesktopAdSettings::setFillRate(*o.adsFill);
    // Without a window an ad overlay has nobody to close it, and the bot does not press an ad's
    // Close either (a window or the browser with --autoplay): interstitials close themselves.
    DesktopAdSettings::setHeadless(o.headless || o.autoplay);
    gameGlobals::setRateUsAction([] { TolmoNativeRateUs::rateUsS(); });
    return true;
}

}  // namespace cf
