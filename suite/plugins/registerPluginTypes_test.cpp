// The suite's objects as the splash scene file configures them.
#include "suite/plugins/registerPluginTypes.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneError.h"
#include "engine/core/SceneManager.h"
#include "suite/analytics/TolmoAnalyticsManager.h"
#include "suite/plugins/TolmoAllPluginsDonotDestroy.h"
#include "suite/plugins/TolmoLogsManager.h"

namespace cf {
namespace {

// Loads a small splash scene from text and checks that its values arrive in the three components,
// which covers both the registered names and the reflected keys.
TEST(SuiteSceneFields, TheRootTheGateAndTheAnalyticsManagerReadTheirSceneValues) {
    // Both registrations come before the load, because the scene text refers to types and
    // enumerators by name.
    registerCoreTypes();
    suite::registerPluginTypes();
    Engine engine;
    engine.scenes().loadSceneTextNow(R"({ "name": "splash", "objects": [
        { "name": "TolmoAllPlugins", "components": [
            { "type": "TolmoAllPluginsDonotDestroy", "_domianNameURL": "BRISOMAR_DOT_COM" },
            { "type": "TolmoLogsManager" },
            { "type": "TolmoAnalyticsManager", "_AnalyticsEnabled": true, "_DebugMode": true,
              "_adAnalyticsIDS": { "_FlurryID": "SCENEKEY" } } ] } ] })");

    // The singletons are asked for right after the load, with no frame ticked in between.
    ASSERT_NE(TolmoAllPluginsDonotDestroy::instance(), nullptr);
    EXPECT_EQ(TolmoAllPluginsDonotDestroy::domain(), DomainName::BRISOMAR_DOT_COM);
    // This component has no scene fields, so its presence is all there is to check.
    EXPECT_NE(TolmoLogsManager::instance(), nullptr);
    TolmoAnalyticsManager* analytics = TolmoAnalyticsManager::Instance();
    ASSERT_NE(analytics, nullptr);
    EXPECT_TRUE(analytics->createdByAwake());
    EXPECT_TRUE(analytics->analyticsEnabled);
    EXPECT_TRUE(analytics->debugMode);
    // The key sits one level down in the scene, so this also proves that the nested group is read.
    EXPECT_EQ(analytics->_adAnalyticsIDS.flurryID, "SCENEKEY");
    // The scene leaves out "_OneSignalID", and the member must stay unset rather than become an
    // empty string.
    EXPECT_EQ(analytics->_adAnalyticsIDS.oneSignalID, std::nullopt);

    // A domain name the enumeration does not have is a scene error, not a silent NONE.
    EXPECT_THROW(engine.scenes().loadSceneTextNow(R"({ "name": "bad", "objects": [ { "name": "R", "components": [
                     { "type": "TolmoAllPluginsDonotDestroy", "_domianNameURL": "EXAMPLE_DOT_COM" } ] } ] })"),
                 SceneError);
}

}  // namespace
}  // namespace cf
