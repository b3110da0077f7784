#pragma once
// Key names of the analytics configuration document and the packaged copy's name.
namespace cf {

struct TolmoAnalyticConstants {
    static constexpr const char* KEY_AnalyticsEnabled = "AnalyticsEnabled";
    static constexpr const char* KEY_DebugMode = "DebugMode";
    static constexpr const char* KEY_AnalyticsIDs = "AnalyticsIDs";
    static constexpr const char* KEY_FlurryID = "FlurryID";
    static constexpr const char* KEY_OneSignalID = "OneSignalID";
    static constexpr const char* KEY_Flurry = "Flurry";  // defined by the document format, never read
    static constexpr const char* FILE_PATH_AnalyticData = "AnalyticsData";
};

}  // namespace cf
