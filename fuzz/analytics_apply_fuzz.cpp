// The analytics document as the server or the packaged copy may send it: any text is parsed and
// applied to a manager without crashing, and the result always follows the reading rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/json/Value.h"
#include "sdk/analytics/ScriptedFlurry.h"
#include "suite/analytics/TolmoAnalyticsManager.h"
#include "suite/analytics/TolmoAnalyticsServerController.h"
#include "suite/plugins/registerPluginTypes.h"

namespace {

struct World {
    World() {
        cf::suite::registerPluginTypes();
        cf::TolmoAnalyticsManager::setAnalyticsService(std::make_shared<cf::ScriptedFlurry>());
        manager = cf::GameObject::create("Analytics").addComponent<cf::TolmoAnalyticsManager>();
    }
    cf::Engine engine;
    cf::TolmoAnalyticsManager* manager = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    cf::TolmoAnalyticsManager& m = *world.manager;
    m.analyticsEnabled = true;
    m.debugMode = true;
    m._adAnalyticsIDS = {std::string("SCENE"), std::string("SCENE")};

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    cf::TolmoAnalyticsServerController::Instance().populateTolmoAnalyticsParamsFromFile(text, m);

    const cf::json::ParseResult parsed = cf::json::parse(text);
    if (!parsed.value) {
        // Not a document: the empty defaults.
        if (m.analyticsEnabled || m.debugMode || m._adAnalyticsIDS.flurryID != std::string()) std::abort();
    } else {
        const cf::json::Value* enabled = parsed.value->find("AnalyticsEnabled");
        const bool on = enabled && enabled->text() && enabled->asFlag();
        if (m.analyticsEnabled != on) std::abort();
        const cf::json::Value* ids = parsed.value->find("AnalyticsIDs");
        if (on && !(ids && ids->isObject()) && m._adAnalyticsIDS.flurryID != std::string("SCENE")) std::abort();
    }
    m.LogEvent(text.substr(0, 64));
    return 0;
}
