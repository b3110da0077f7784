#pragma once
// What the desktop ad networks (AdMob and Unity Ads stand-ins) share: the fill rate the app sets
// from --ads-fill, the load delay, and the full-screen overlay an ad plays in.
//
// The overlay is a real object of the game, "AdOverlay": a dark panel over everything with a
// title, a countdown line and a "Close" button. A rewarded video counts down 5 s of unscaled time,
// then earns its reward and closes; closed earlier it is skipped. An interstitial stays until
// Close is pressed, or, in a headless run, closes itself after 2 s of unscaled time.
#include <chrono>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

class Text;

class DesktopAdSettings {
public:
    // 0..1: the share of loads that find an ad. Out-of-range values are clamped, NaN reads as 0.
    static void setFillRate(double rate);
    static double fillRate();
    // One load's luck: always true at 1, always false at 0.
    static bool rollFill();

    // The runner says whether there is a window; unset, a process without a display is headless.
    static void setHeadless(bool headless);
    static bool headless();

    static void setLoadDelay(std::chrono::milliseconds delay);
    static std::chrono::milliseconds loadDelay();

    static void reset();  // fill 1, windowed, 300 ms loads
};

enum class AdOverlayKind { Interstitial, Rewarded };

inline constexpr float kRewardedCountdownSeconds = 5.f;
inline constexpr float kHeadlessInterstitialSeconds = 2.f;

// The panel's behaviour. `onEnd(rewardEarned)` runs once, on the main thread, when it closes
// (or when it is destroyed by a scene change before it could).
class AdOverlayPanel : public Behaviour {
public:
    AdOverlayKind kind = AdOverlayKind::Interstitial;
    std::function<void(bool rewardEarned)> onEnd;
    Ref<Text> countdownText;

    float remainingSeconds() const { return remaining_; }
    // The Close button: a rewarded video closed before its end earns nothing.
    void close();

    void start() override;
    void update() override;
    void onDestroy() override;

    // The overlay shown last that still exists, or null: what a player sees on top. Cheaper
    // than a search of every object by name, which an automated player would do every frame.
    static AdOverlayPanel* newestOpen();

private:
    void finish(bool rewardEarned);
    void refreshCountdown();
    float remaining_ = -1.f;  // seconds until it ends by itself; < 0: never
    bool ended_ = false;
};

// Builds the overlay in the active scene. Call on the main thread (as the real SDKs' show calls
// are); `onEnd` as above.
AdOverlayPanel& showAdOverlay(AdOverlayKind kind, const std::string& title, std::function<void(bool)> onEnd);

}  // namespace cf
