#pragma once
// Forwards the game's analytics events to the analytics service, configured by the publisher's
// analytics document (see TolmoAnalyticsServerController).
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "suite/analytics/TolmoAdAnalyticsIDS.h"
#include "suite/plugins/TolmoTypes.h"

namespace cf {

class FlurrySdk;
template <class T>
class Reflector;

class TolmoAnalyticsManager : public Behaviour {
public:
    bool analyticsEnabled = false;
    bool debugMode = false;
    TolmoAdAnalyticsIDS _adAnalyticsIDS;

    // The registered manager, by the suite's lookup rule.
    static TolmoAnalyticsManager* Instance();

    // The service events go to. Unset, the desktop service (journal in the data folder).
    static void setAnalyticsService(std::shared_ptr<FlurrySdk> service);
    static FlurrySdk& analyticsService();

    void LogEvent(std::string_view EventName);
    void LogEvent(TolmoAnalyticsEvent event);
    void LogEvent(TolmoAnalyticsEvent event, int number);

    // The text sent for a predefined event; "unrecognized" for values outside the enumeration.
    static std::string getStringFromEventType(TolmoAnalyticsEvent event, int number);

    bool ShouldProceedForAnalytics();
    bool ShouldProceedForFlurry();
    void IntializeFlurry();
    // Loads the packaged copy and applies it.
    void ReadJsonAdsDataFromFile();

    bool createdByAwake() const { return isFromAwake; }
    // The start-up step (download, then the three launch events) has run to its end.
    bool startUpDone() const { return startUpDone_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onApplicationQuit() override;

    static void reflect(Reflector<TolmoAnalyticsManager>& r);

private:
    Routine startUp();
    void onConfigurationApplied();

    bool isFromAwake = false;
    int subscription_ = 0;
    bool startUpDone_ = false;
    static Ref<TolmoAnalyticsManager> instance_;
};

}  // namespace cf
