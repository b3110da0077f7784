/*
 * Pins the reading rules of the ads configuration without an engine: each fixture test applies a
 * JSON text to a plain TolmoAdsSettings and checks the fields, the return value and the log lines.
 * GateRecorder stands in for the log gate and looks at the settings' log flag as each line
 * arrives, so the tests also fix the order in which the apply logs and changes that flag. Several
 * tests first plant a value as if it came from the scene, to show whether a bad member overwrites
 * it or leaves it alone. The last test covers the TolmoUtils conversions on their own.
 */
#include "suite/ads/AdsConfigApply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/ads/TolmoUtils.h"

namespace cf {
namespace {

using N = AdNetworkName;
using P = PlaceholderName;

json::Value parseOrDie(std::string_view text) {
    json::ParseResult r = json::parse(text);
    // A typing mistake in a test's JSON ends that test with the parser's message instead of
    // reading an optional that has no value.
    if (!r.value) throw std::runtime_error(r.error);
    return *r.value;
}

// Collects what the gate would print: a line counts only while the log flag is on.
struct GateRecorder {
    // Must point at the settings under test before the first line is logged, because the callback
    // reads the flag through it without a null check.
    TolmoAdsSettings* settings = nullptr;
    std::vector<std::string> printed;
    std::vector<std::string> all;
    AdsLogFn fn() {
        // The callback captures the recorder by address, so the recorder has to outlive the apply
        // call that uses it.
        return [this](AdsLogSource src, bool err, std::string_view text) {
            std::string line = std::string(err ? "E " : "I ") + "TolmoLogsManager: " +
                               std::string(className(src)) + ": " + std::string(text);
            all.push_back(line);
            // The flag is read at this moment and not at the end of the apply, so a line logged
            // just before the gate closes still counts as printed.
            if (settings->tolmoLogs) printed.push_back(line);
        };
    }
};

struct ApplyFixture : ::testing::Test {
    TolmoAdsSettings s;
    GateRecorder gate;
    bool apply(std::string_view text) {
        // Set again on each apply because a test may assign a fresh GateRecorder between calls,
        // which clears the pointer.
        gate.settings = &s;
        return applyAdsDocument(parseOrDie(text), s, gate.fn());
    }
};

TEST_F(ApplyFixture, FullDocumentReplacesEverythingInDocumentOrder) {
    // Starting with the gate closed shows that the flag is raised before the first line is logged;
    // otherwise "TolmoLogs are enabled" would be absent from the printed lines.
    s.tolmoLogs = false;
    const bool complete = apply(R"({
      "TolmoLogs": true, "AllEnabled": true, "TestMode": "TRUE",
      "AdIDs": {"AdmobAppID": "ca-app-pub-1~2", "AdmobBannerID": "b", "AdmobInterstitialID": "i",
                "AdmobRewardedID": 12345, "UnityAppID": "u", "VungleAppID": "v", "FBBannerID": ""},
      "AdType": {
        "BanerAd": {"Enabled": "yes", "Position": "BottomCentre", "Size": "Leaderboard", "Network": ["Unity", "Admob"]},
        "Interstitial": {"placeholder": {
            "MainMenuPlay": {"Network": ["Admob", "Unity", "TolmoAds"]},
            "mainmenuplay": {"Network": ["Unity"]},
            "MainMenuPlay": {"Network": ["Vungle", "Mopub", 7, {"a": 1}]}}},
        "Rewarded": {"placeholder": {"LvlSelectionRewarded": {"Network": ["Unity", "Admob"]}}}}})");
    EXPECT_TRUE(complete);
    EXPECT_TRUE(s.tolmoLogs);
    EXPECT_TRUE(s.allEnabled);
    EXPECT_TRUE(s.inTestMode);

    const TolmoAdNetworkIDS& ids = s._tolmoAdNetworkIDS;
    EXPECT_EQ(ids._admobAppID, "ca-app-pub-1~2");
    EXPECT_EQ(ids._admobRewardedID, "12345");  // a number is read by its text
    EXPECT_EQ(ids._fbBannerID, "");
    EXPECT_FALSE(ids._fbInterID.has_value());  // missing: no value, not an empty string
    EXPECT_FALSE(ids.vungleAppID.has_value());  // never read from a document

    const TolmoBannerMediation& b = s._tolmoAdType._tolmoBannerMediation;
    EXPECT_TRUE(b._isEnabled);
    EXPECT_EQ(b._position, BannerPosition::Bottom);
    EXPECT_EQ(b._size, BannerSize::Banner);
    EXPECT_EQ(b._adNetworkName, (std::vector<N>{N::UNITY, N::ADMOB}));

    const auto& inter = s._tolmoAdType._tolmoInterstitialMediation._placeHolder;
    ASSERT_EQ(inter.size(), 3u);
    EXPECT_EQ(inter[0]._placeholderName, P::MainMenuPlay);
    EXPECT_EQ(inter[0]._adNetworkName, (std::vector<N>{N::ADMOB, N::UNITY, N::TOLMOADS}));
    EXPECT_EQ(inter[1]._placeholderName, P::NONE);  // letter case counts
    EXPECT_EQ(inter[2]._placeholderName, P::MainMenuPlay);  // repeated member kept, in order
    // Four entries in, four out: "Vungle" and the number 7, read as the text "7", match no network
    // name, and the object has no text at all, so these three become NONE around MOPUB.
    EXPECT_EQ(inter[2]._adNetworkName, (std::vector<N>{N::NONE, N::MOPUB, N::NONE, N::NONE}));

    const auto& rew = s._tolmoAdType._tolmoRewardedMediation._placeHolder;
    ASSERT_EQ(rew.size(), 1u);
    EXPECT_EQ(rew[0]._placeholderName, P::LvlSelectionRewarded);

    // Reading the ids and placements writes no lines when both objects are present, so the two
    // flag lines are the whole output.
    EXPECT_EQ(gate.printed, (std::vector<std::string>{
                                "I TolmoLogsManager: TolmoAdsManager: TolmoLogs are enabled From Server Side",
                                "I TolmoLogsManager: TolmoAdsManager: Ads are enabled From Server Side"}));
}

// Traces the order of the steps: the first line goes out while the gate is open, the flag drops,
// the "Ads are Disabled" line is swallowed, and then the empty defaults raise the flag again.
TEST_F(ApplyFixture, LogsOffAndAdsOffLeavesGateOpenAndHidesTheDisabledLine) {
    const bool complete = apply(R"({"TolmoLogs": false, "AllEnabled": false})");
    EXPECT_FALSE(complete);
    EXPECT_TRUE(s.tolmoLogs);  // the empty defaults open it again
    EXPECT_FALSE(s.allEnabled);
    // "Disabled" lines: the first printed while the gate was open, the second after it closed.
    EXPECT_EQ(gate.printed, (std::vector<std::string>{
                                "I TolmoLogsManager: TolmoAdsManager: TolmoLogs are Disabled From Server Side"}));
    EXPECT_EQ(gate.all.back(), "I TolmoLogsManager: TolmoAdsManager: Ads are Disabled From Server Side");
}

// The cases fix how a flag is read: "yes" and even the number 0 count as on, while "False" in
// mixed case, an empty text, null, arrays and objects count as off.
TEST_F(ApplyFixture, AllEnabledFlagTexts) {
    struct Case { const char* value; bool on; };
    const Case cases[] = {{"\"yes\"", true},   {"\"False\"", false}, {"\"\"", false}, {"true", true},
                          {"false", false},    {"0", true},          {"[true]", false}, {"{}", false},
                          {"null", false}};
    for (const Case& c : cases) {
        // Fresh settings start each case with ads off, so a true result can only come from the
        // text under test.
        s = TolmoAdsSettings{};
        apply(std::string(R"({"TolmoLogs": true, "AdType": {}, "AllEnabled": )") + c.value + "}");
        EXPECT_EQ(s.allEnabled, c.on) << c.value;
    }
}

// The document has no "AllEnabled" at all, which counts as off. Test mode and a placement are
// planted first to show that the defaults wipe them rather than leave them standing.
TEST_F(ApplyFixture, DisabledAppliesEmptyDefaults) {
    s.inTestMode = true;
    s._tolmoAdType._tolmoInterstitialMediation._placeHolder.push_back({P::MainMenuPlay, {N::ADMOB}});
    EXPECT_FALSE(apply(R"({"TolmoLogs": true})"));
    EXPECT_FALSE(s.allEnabled);
    EXPECT_FALSE(s.inTestMode);
    EXPECT_EQ(s._tolmoAdNetworkIDS._admobAppID, "");
    EXPECT_EQ(s._tolmoAdNetworkIDS.mopubRewardedID, "");
    EXPECT_FALSE(s._tolmoAdNetworkIDS.vungleAppID.has_value());
    EXPECT_FALSE(s._tolmoAdType._tolmoBannerMediation._isEnabled);
    EXPECT_EQ(static_cast<int>(s._tolmoAdType._tolmoBannerMediation._size), 0);
    EXPECT_TRUE(s._tolmoAdType._tolmoInterstitialMediation._placeHolder.empty());
}

// A bad "AdIDs" is reported but does not stop the apply: the planted id survives, "AdType" is
// still read and the result is still true.
TEST_F(ApplyFixture, MissingOrMistypedAdIdsKeepsPreviousIdsAndGoesOn) {
    for (const char* ids : {"", R"(, "AdIDs": 5)", R"(, "AdIDs": ["a"])", R"(, "AdIDs": "x")"}) {
        s = TolmoAdsSettings{};
        s._tolmoAdNetworkIDS._unityAppID = "scene-id";
        // Drops the lines of the previous round, so the error found at the back belongs to this
        // one.
        gate = GateRecorder{};
        const bool complete = apply(std::string(R"({"TolmoLogs": true, "AllEnabled": true, "AdType": {})") + ids + "}");
        EXPECT_TRUE(complete) << ids;
        EXPECT_EQ(s._tolmoAdNetworkIDS._unityAppID, "scene-id") << ids;
        EXPECT_EQ(gate.printed.back(), "E TolmoLogsManager: AdMediationServerController: Error in json response format");
    }
}

// The false result only means that the notification is not due. The flags and ids read before
// "AdType" have already been written, and the planted placement stays.
TEST_F(ApplyFixture, MissingOrMistypedAdTypeKeepsPlacementsAndIsNotComplete) {
    for (const char* adType : {"", R"(, "AdType": 3)", R"(, "AdType": [])"}) {
        s = TolmoAdsSettings{};
        s._tolmoAdType._tolmoInterstitialMediation._placeHolder.push_back({P::MainMenuPlay, {N::ADMOB}});
        EXPECT_FALSE(apply(std::string(R"({"AllEnabled": true, "TestMode": true, "AdIDs": {"UnityAppID": "u"})") + adType + "}"));
        EXPECT_TRUE(s.allEnabled);
        EXPECT_TRUE(s.inTestMode);
        EXPECT_EQ(s._tolmoAdNetworkIDS._unityAppID, "u");
        EXPECT_EQ(s._tolmoAdType._tolmoInterstitialMediation._placeHolder.size(), 1u) << adType;
    }
}

TEST_F(ApplyFixture, TestModeMissingOrMistypedKeepsSceneValue) {
    for (const char* tm : {"", R"(, "TestMode": [false])", R"(, "TestMode": {})"}) {
        s = TolmoAdsSettings{};
        s.inTestMode = true;
        apply(std::string(R"({"AllEnabled": true)") + tm + "}");
        EXPECT_TRUE(s.inTestMode) << tm;
    }
    s.inTestMode = true;
    // The text "false" counts as a present flag, so it overwrites the planted value, unlike the
    // array and the object above.
    apply(R"({"AllEnabled": true, "TestMode": "false"})");
    EXPECT_FALSE(s.inTestMode);
}

TEST_F(ApplyFixture, MistypedContainersReadAsEmpty) {
    EXPECT_TRUE(apply(R"({"AllEnabled": true, "AdType": {
        "BanerAd": {"Enabled": true, "Position": ["TopLeft"], "Network": "Admob"},
        "Interstitial": {"placeholder": [{"MainMenuPlay": {"Network": ["Admob"]}}]},
        "Rewarded": {"placeholder": {"MainMenuRewarded": ["Admob"], "LvlRetryRewarded": {"Network": {"0": "Admob"}}}}}})"));
    const TolmoAdType& t = s._tolmoAdType;
    EXPECT_TRUE(t._tolmoBannerMediation._isEnabled);
    // An array has no text, so the position falls back to Top.
    EXPECT_EQ(t._tolmoBannerMediation._position, BannerPosition::Top);
    EXPECT_TRUE(t._tolmoBannerMediation._adNetworkName.empty());  // a single string is no list
    EXPECT_TRUE(t._tolmoInterstitialMediation._placeHolder.empty());
    // A placeholder whose value or "Network" has the wrong shape still gets its entry, only with
    // an empty network list; the name alone decides that it exists.
    ASSERT_EQ(t._tolmoRewardedMediation._placeHolder.size(), 2u);
    EXPECT_TRUE(t._tolmoRewardedMediation._placeHolder[0]._adNetworkName.empty());
    EXPECT_TRUE(t._tolmoRewardedMediation._placeHolder[1]._adNetworkName.empty());
}

TEST(TolmoUtils, Conversions) {
    using O = std::optional<std::string>;
    EXPECT_EQ(TolmoUtils::GetNetworkNameEnumFromString(O("Admob")), N::ADMOB);
    EXPECT_EQ(TolmoUtils::GetNetworkNameEnumFromString(O("IronSource")), N::IRONSOURCE);
    EXPECT_EQ(TolmoUtils::GetNetworkNameEnumFromString(O("Vungle")), N::NONE);
    EXPECT_EQ(TolmoUtils::GetNetworkNameEnumFromString(O("admob")), N::NONE);
    EXPECT_EQ(TolmoUtils::GetNetworkNameEnumFromString(std::nullopt), N::NONE);
    EXPECT_EQ(TolmoUtils::GetPlaceholderNameEnumFromString("RewardedLocation3"), P::RewardedLocation3);
    // Names are compared exactly: one trailing space is enough to miss, just as lower-case "admob"
    // misses above.
    EXPECT_EQ(TolmoUtils::GetPlaceholderNameEnumFromString("MainMenuPlay "), P::NONE);
    EXPECT_EQ(TolmoUtils::GetBannerPositionEnumFromString(O("Center")), BannerPosition::Top);
    EXPECT_EQ(TolmoUtils::GetBannerPositionEnumFromString(O("BottomRight")), BannerPosition::BottomRight);
    EXPECT_EQ(TolmoUtils::GetBannerPositionEnumFromString(std::nullopt), BannerPosition::Top);
    EXPECT_EQ(TolmoUtils::GetBannerSizeEnumFromString(O("SmartBanner")), BannerSize::Banner);
    EXPECT_EQ(TolmoUtils::GetAdmobBannerSizeFromTolmoBannerSize(BannerSize::Leaderboard), AdMobAdSize::Leaderboard);
    // Zero is the size that the empty defaults store, and it converts to no AdMob size at all.
    EXPECT_FALSE(TolmoUtils::GetAdmobBannerSizeFromTolmoBannerSize(static_cast<BannerSize>(0)).has_value());
    EXPECT_EQ(TolmoUtils::GetAdmobBannerPosFromTolmoBannerPos(BannerPosition::Center), AdMobAdPosition::TopRight);
    EXPECT_EQ(TolmoUtils::GetAdmobBannerPosFromTolmoBannerPos(BannerPosition::BottomLeft), AdMobAdPosition::BottomLeft);
}

}  // namespace
}  // namespace cf
