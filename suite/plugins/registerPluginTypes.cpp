/*
 * Connects the suite's components and enumerations to the text of scene files. The reflect methods
 * tie a scene key to the member that receives its value, and registerPluginTypes gives the type
 * registry the enumerator names and the component type names. Registration has to run before a
 * scene that uses these names is loaded. The strings here are a file format: changing one breaks
 * the scenes that already use it, whatever the C++ member is called.
 */
#include "suite/plugins/registerPluginTypes.h"

#include "engine/core/TypeRegistry.h"
#include "suite/analytics/TolmoAnalyticsManager.h"
#include "suite/plugins/TolmoAllPluginsDonotDestroy.h"
#include "suite/plugins/TolmoLogsManager.h"
#include "suite/plugins/TolmoTypes.h"

namespace cf {

// The value is an enumeration, so the scene gives it as a name, such as "BRISOMAR_DOT_COM", which
// is looked up among the DomainName entries registered below.
void TolmoAllPluginsDonotDestroy::reflect(Reflector<TolmoAllPluginsDonotDestroy>& r) {
    r.field("_domianNameURL", &TolmoAllPluginsDonotDestroy::_domianNameURL);
}

// No scene fields: a scene entry for this component needs nothing but its type.
void TolmoLogsManager::reflect(Reflector<TolmoLogsManager>&) {}

// Describes a nested group rather than a component, so it has no type name of its own in
// registerPluginTypes. The scene keys start with an underscore and a capital, unlike the members
// they fill.
void TolmoAdAnalyticsIDS::reflect(Reflector<TolmoAdAnalyticsIDS>& r) {
    // A scene may leave a key out: without "_OneSignalID", oneSignalID stays empty as an optional,
    // which differs from holding an empty string.
    r.field("_FlurryID", &TolmoAdAnalyticsIDS::flurryID).field("_OneSignalID", &TolmoAdAnalyticsIDS::oneSignalID);
}

void TolmoAnalyticsManager::reflect(Reflector<TolmoAnalyticsManager>& r) {
    // The last of these three fields is an object in the scene, read through the reflect method
    // above: "_adAnalyticsIDS": { "_FlurryID": "SCENEKEY" } puts SCENEKEY into flurryID.
    r.field("_AnalyticsEnabled", &TolmoAnalyticsManager::analyticsEnabled)
        .field("_DebugMode", &TolmoAnalyticsManager::debugMode)
        .field("_adAnalyticsIDS", &TolmoAnalyticsManager::_adAnalyticsIDS);
}

namespace suite {

void registerPluginTypes() {
    // These names repeat the texts that tolmoName returns, so a new enumerator has to be added in
    // both places. The fallbacks differ: tolmoName answers "NONE" for an unknown value, while a
    // scene naming an unknown domain fails to load with a SceneError.
    TypeRegistry::addEnum<DomainName>({{"NONE", DomainName::NONE},
                                       {"BRISOMAR_DOT_COM", DomainName::BRISOMAR_DOT_COM},
                                       {"OSKELLA_DOT_COM", DomainName::OSKELLA_DOT_COM},
                                       {"PRUNDEL_DOT_COM", DomainName::PRUNDEL_DOT_COM},
                                       {"TAVISTRO_DOT_COM", DomainName::TAVISTRO_DOT_COM}});
    // NONE is -1 here and ADMOB is 0, so a zero value means a real network, unlike DomainName,
    // where 0 is NONE.
    TypeRegistry::addEnum<AdNetworkName>({{"NONE", AdNetworkName::NONE},
                                          {"ADMOB", AdNetworkName::ADMOB},
                                          {"UNITY", AdNetworkName::UNITY},
                                          {"TOLMOADS", AdNetworkName::TOLMOADS},
                                          {"APPLOVIN", AdNetworkName::APPLOVIN},
                                          {"FACEBOOK", AdNetworkName::FACEBOOK},
                                          {"IRONSOURCE", AdNetworkName::IRONSOURCE},
                                          {"VUNGLE", AdNetworkName::VUNGLE},
                                          {"MOPUB", AdNetworkName::MOPUB}});
    // Each name is paired with its enumerator, so the order of these entries carries no meaning.
    // The table behind tolmoName is different: there the position is the value.
    TypeRegistry::addEnum<PlaceholderName>({{"NONE", PlaceholderName::NONE},
                                            {"MainMenuPlay", PlaceholderName::MainMenuPlay},
                                            {"LvlSelectNext", PlaceholderName::LvlSelectNext},
                                            {"ItemSelectNext", PlaceholderName::ItemSelectNext},
                                            {"GamePlayComplete", PlaceholderName::GamePlayComplete},
                                            {"GamePlayFail", PlaceholderName::GamePlayFail},
                                            {"SettingsBtn", PlaceholderName::SettingsBtn},
                                            {"HomeBtn", PlaceholderName::HomeBtn},
                                            {"RetryBtn", PlaceholderName::RetryBtn},
                                            {"PauseBtn", PlaceholderName::PauseBtn},
                                            {"Location1", PlaceholderName::Location1},
                                            {"Location2", PlaceholderName::Location2},
                                            {"Location3", PlaceholderName::Location3},
                                            {"Location4", PlaceholderName::Location4},
                                            {"MainMenuRewarded", PlaceholderName::MainMenuRewarded},
                                            {"LvlSelectionRewarded", PlaceholderName::LvlSelectionRewarded},
                                            {"ItemSelectionRewarded", PlaceholderName::ItemSelectionRewarded},
                                            {"LvlRetryRewarded", PlaceholderName::LvlRetryRewarded},
                                            {"RewardedLocation1", PlaceholderName::RewardedLocation1},
                                            {"RewardedLocation2", PlaceholderName::RewardedLocation2},
                                            {"RewardedLocation3", PlaceholderName::RewardedLocation3}});
    // NONE is -1 and Top is 0, so a position left at zero means Top, not none.
    TypeRegistry::addEnum<BannerPosition>({{"NONE", BannerPosition::NONE},
                                           {"Top", BannerPosition::Top},
                                           {"Bottom", BannerPosition::Bottom},
                                           {"TopLeft", BannerPosition::TopLeft},
                                           {"TopRight", BannerPosition::TopRight},
                                           {"BottomLeft", BannerPosition::BottomLeft},
                                           {"BottomRight", BannerPosition::BottomRight},
                                           {"Center", BannerPosition::Center}});
    // Values run from 1 to 5 besides NONE at -1, so no name here yields 0.
    TypeRegistry::addEnum<BannerSize>({{"NONE", BannerSize::NONE},
                                       {"Banner", BannerSize::Banner},
                                       {"MediumRectangle", BannerSize::MediumRectangle},
                                       {"IABBanner", BannerSize::IABBanner},
                                       {"Leaderboard", BannerSize::Leaderboard},
                                       {"SmartBanner", BannerSize::SmartBanner}});

    // The string is what a scene writes under "type" to get the component. It is matched as text,
    // so renaming the class leaves scenes working as long as the string stays.
    TypeRegistry::add<TolmoAllPluginsDonotDestroy>("TolmoAllPluginsDonotDestroy");
    TypeRegistry::add<TolmoLogsManager>("TolmoLogsManager");
    TypeRegistry::add<TolmoAnalyticsManager>("TolmoAnalyticsManager");
}

}  // namespace suite
}  // namespace cf
