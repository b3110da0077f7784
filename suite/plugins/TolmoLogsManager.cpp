/*
 * Prints suite log lines while the ads manager's switch is on. DebugLog and DebugLogError ask
 * isOpen first, so a line is put together only when it will be printed.
 */
#include "suite/plugins/TolmoLogsManager.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "suite/plugins/TolmoAdsService.h"
#include "suite/plugins/TolmoLookup.h"

namespace cf {

Ref<TolmoLogsManager> TolmoLogsManager::instance_;

TolmoLogSource::TolmoLogSource(const Object& object) {
    // A component gives its own type name; a scene object has none to give here, so it gets a
    // fixed word.
    if (const auto* component = dynamic_cast<const Component*>(&object)) className_ = component->typeName();
    else if (dynamic_cast<const GameObject*>(&object)) className_ = "GameObject";
    else className_ = "Object";
}

TolmoLogsManager* TolmoLogsManager::instance() { return tolmoLookup(instance_); }

std::string TolmoLogsManager::lineFor(const TolmoLogSource& source, std::string_view text) {
    std::string line = "TolmoLogsManager: ";
    line += source.className();
    line += ": ";
    line += text;
    return line;
}

bool TolmoLogsManager::isOpen() {
    // This lookup can itself open the gate: a manager found by searching has its switch turned on
    // before it is read here, so even the first line gets through.
    const TolmoAdsService* ads = TolmoAdsService::Instance();
    return ads && ads->tolmoLogs;
}

void TolmoLogsManager::DebugLog(const TolmoLogSource& thisClass, std::string_view logstring) {
    if (isOpen()) Log::info(lineFor(thisClass, logstring));
}

void TolmoLogsManager::DebugLogError(const TolmoLogSource& thisClass, std::string_view logsstring) {
    if (isOpen()) Log::error(lineFor(thisClass, logsstring));
}

}  // namespace cf
