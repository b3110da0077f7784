/*
 * Checks the log gate from outside: the text of a line for each kind of source, when lines are
 * held back, and how the lookup finds the ads manager, the root and the gate. Log::Capture
 * collects what is printed while it is in scope, so its position decides which lines a test sees.
 * Each test gets a fresh engine from the fixture, and the plugin types are registered before its
 * body runs.
 */
#include "suite/plugins/TolmoLogsManager.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "suite/plugins/TolmoAllPluginsDonotDestroy.h"
#include "suite/plugins/registerPluginTypes.h"
#include "suite/plugins/testing/SuiteTestKit.h"

namespace cf {
namespace {

// Not an engine object, so it takes the templated TolmoLogSource constructor, which reads
// kClassName.
struct PlainSource {
    static constexpr std::string_view kClassName = "AdMediationServerController";
};

class LogGate : public ::testing::Test {
protected:
    void SetUp() override { suite::registerPluginTypes(); }
    Engine engine;
};

TEST_F(LogGate, PrintsTheSourcesClassNameAndTextOnlyWhileTheAdsManagersSwitchIsOn) {
    auto& ads = testing::addAdsManager(true);
    {
        // The inner scope ends this capture before the next one starts, so the later check for no
        // lines is not met by these two.
        Log::Capture log;
        TolmoLogsManager::DebugLog(ads, "Ads are disabled From Server");
        TolmoLogsManager::DebugLogError(ads, "Ads are disabled From Server");
        // The leading "I" and "E" come from the log level; lineFor supplies the text after them.
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   "I TolmoLogsManager: TolmoAdsManager: Ads are disabled From Server",
                                   "E TolmoLogsManager: TolmoAdsManager: Ads are disabled From Server"}));
    }
    ads.tolmoLogs = false;
    Log::Capture log;
    TolmoLogsManager::DebugLog(ads, "Ads are disabled From Server");
    TolmoLogsManager::DebugLogError(ads, "Ads are disabled From Server");
    EXPECT_TRUE(log.lines().empty());
}

// Covers a scene object, a component, a plain class and a name given as text, in that order.
TEST_F(LogGate, EverySourceReportsItsOwnClassName) {
    auto& ads = testing::addAdsManager(true);
    auto* root = GameObject::create("Root").addComponent<TolmoAllPluginsDonotDestroy>();
    Log::Capture log;
    TolmoLogsManager::DebugLog(ads.gameObject(), "a");
    TolmoLogsManager::DebugLog(*root, "b");
    TolmoLogsManager::DebugLog(PlainSource{}, "c");
    TolmoLogsManager::DebugLog(TolmoLogSource::named("TolmoAnalyticsManager"), "d");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "I TolmoLogsManager: GameObject: a",
                               "I TolmoLogsManager: TolmoAllPluginsDonotDestroy: b",
                               "I TolmoLogsManager: AdMediationServerController: c",
                               "I TolmoLogsManager: TolmoAnalyticsManager: d"}));
}

TEST_F(LogGate, WithoutAnAdsManagerTheGateStaysShut) {
    Log::Capture log;
    // Even an error is held back, since the level plays no part in whether the gate is open.
    TolmoLogsManager::DebugLogError(PlainSource{}, "nobody hears this");
    EXPECT_TRUE(log.lines().empty());
}

// An ads manager that never registered itself, like one whose creation step has not run yet.
class UnregisteredAds : public testing::GateAdsManager {
public:
    // Left empty so that the inherited creation step does not register the manager, which leaves
    // searching as the one way to find it.
    void awake() override {}
};

TEST_F(LogGate, AnAdsManagerFoundBySearchIsRegisteredKeptAcrossScenesAndOpensTheGate) {
    // The test's own class is not among the plugin types, so it is registered here before a
    // component of it is added.
    TypeRegistry::add<UnregisteredAds>("TolmoAdsManager2");
    GameObject& holder = GameObject::create("Suite");
    GameObject& child = GameObject::create("Ads", &holder.transform());
    auto* ads = child.addComponent<UnregisteredAds>();
    // Shows the switch starts off, so finding it on below must be the lookup's doing.
    ASSERT_FALSE(ads->tolmoLogs);

    EXPECT_EQ(TolmoAdsService::Instance(), ads);
    EXPECT_TRUE(ads->tolmoLogs);
    EXPECT_EQ(holder.scene().name(), "DontDestroyOnLoad");  // the whole tree moves, not just the child

    // Once registered, looking it up again leaves the switch alone.
    ads->tolmoLogs = false;
    EXPECT_EQ(TolmoAdsService::Instance(), ads);
    EXPECT_FALSE(ads->tolmoLogs);
}

TEST_F(LogGate, TheRootAndTheGateAreFoundByLookupAndTheRootKeepsItselfWhenFirstActive) {
    // Asked before any object exists, so these also show that a lookup that found nothing does not
    // stop a later one from succeeding.
    EXPECT_EQ(TolmoAllPluginsDonotDestroy::instance(), nullptr);
    EXPECT_EQ(TolmoAllPluginsDonotDestroy::domain(), DomainName::NONE);
    EXPECT_EQ(TolmoLogsManager::instance(), nullptr);

    GameObject& suiteObject = GameObject::create("BRISOMAR");
    auto* root = suiteObject.addComponent<TolmoAllPluginsDonotDestroy>();
    root->_domianNameURL = DomainName::OSKELLA_DOT_COM;
    auto* gate = GameObject::create("Logs").addComponent<TolmoLogsManager>();
    // The tick runs the root's start step, which moves its object to the lasting scene; the check
    // on the next line comes before any lookup of the root could do so.
    engine.tick(1.0f / 60.0f);  // start
    EXPECT_EQ(suiteObject.scene().name(), "DontDestroyOnLoad");

    EXPECT_EQ(TolmoAllPluginsDonotDestroy::instance(), root);
    EXPECT_EQ(TolmoAllPluginsDonotDestroy::domain(), DomainName::OSKELLA_DOT_COM);
    EXPECT_EQ(TolmoLogsManager::instance(), gate);
    // The gate declares no start step of its own, so it is the lookup just above that moved it;
    // this check has to follow that call.
    EXPECT_EQ(gate->gameObject().scene().name(), "DontDestroyOnLoad");

    GameObject::destroy(suiteObject);
    engine.tick(1.0f / 60.0f);
    // The lookup has already stored this root, so the test shows that a stored reference to a
    // destroyed object is not handed out.
    EXPECT_EQ(TolmoAllPluginsDonotDestroy::instance(), nullptr);
}

}  // namespace
}  // namespace cf
