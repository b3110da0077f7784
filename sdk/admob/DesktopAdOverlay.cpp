/*
 * Holds the process-wide settings of the desktop ads and builds the panel an ad plays in.
 * showAdOverlay() creates the canvas, labels and Close button and ties them to an AdOverlayPanel;
 * start() then picks the countdown and update() runs it down. Timeout, button and outside
 * destruction each lead to onEnd, and ended_ keeps it from being called twice. The settings are
 * atomics because the SDK worker reads them while another thread may set them.
 */
#include "sdk/admob/DesktopAdOverlay.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace cf {

namespace {

std::atomic<double> gFillRate{1.0};
// -1: not set; then a run without any display counts as headless, since nobody could press Close.
std::atomic<int> gHeadless{-1};
std::atomic<long long> gLoadDelayMs{300};

// Makes the object fill its parent: anchors at opposite corners with no extra size. An existing
// RectTransform is reused.
RectTransform& stretch(GameObject& go) {
    auto* rt = go.getComponent<RectTransform>();
    if (!rt) rt = go.addComponent<RectTransform>();
    rt->anchorMin = {0.f, 0.f};
    rt->anchorMax = {1.f, 1.f};
    rt->anchoredPosition = {0.f, 0.f};
    rt->sizeDelta = {0.f, 0.f};
    return *rt;
}

Text& addLabel(GameObject& parent, const std::string& name, const std::string& text, glm::vec2 anchor, int size) {
    GameObject& go = GameObject::create(name, &parent.transform());
    go.addComponent<RectTransform>()->place(anchor, {0.f, 0.f}, {900.f, 80.f});
    Text* t = go.addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = Color::white();
    t->alignment = TextAnchor::MiddleCenter;
    return *t;
}

}  // namespace

void DesktopAdSettings::setFillRate(double rate) {
    // std::clamp would let NaN through, since comparisons with it are false, so it becomes 0
    // first. Otherwise 1.7 is stored as 1 and -0.2 as 0.
    if (std::isnan(rate)) rate = 0.0;
    gFillRate = std::clamp(rate, 0.0, 1.0);
}
double DesktopAdSettings::fillRate() { return gFillRate; }

bool DesktopAdSettings::rollFill() {
    // Read once, so every comparison below uses the same rate even if another thread changes it.
    // The two ends return without a draw; a rate of 0.25 fills about one load in four.
    const double rate = gFillRate;
    if (rate >= 1.0) return true;
    if (rate <= 0.0) return false;
    static std::mutex mutex;
    static std::mt19937 engine{std::random_device{}()};
    const std::lock_guard lock(mutex);
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine) < rate;
}

void DesktopAdSettings::setHeadless(bool headless) { gHeadless = headless ? 1 : 0; }
bool DesktopAdSettings::headless() {
    // A value from setHeadless() wins. With -1 the environment decides, and both variables must be
    // unset or empty to count as headless.
    const int set = gHeadless;
    if (set >= 0) return set == 1;
    const auto empty = [](const char* name) {
        const char* v = std::getenv(name);
        return v == nullptr || *v == '\0';
    };
    return empty("DISPLAY") && empty("WAYLAND_DISPLAY");
}

void DesktopAdSettings::setLoadDelay(std::chrono::milliseconds delay) { gLoadDelayMs = std::max<long long>(0, delay.count()); }
std::chrono::milliseconds DesktopAdSettings::loadDelay() { return std::chrono::milliseconds(gLoadDelayMs.load()); }

void DesktopAdSettings::reset() {
    gFillRate = 1.0;
    gHeadless = 0;
    gLoadDelayMs = 300;
}

void AdOverlayPanel::start() {
    // A rewarded video counts down with or without a display; an interstitial is given a time only
    // when headless.
    if (kind == AdOverlayKind::Rewarded) remaining_ = kRewardedCountdownSeconds;
    else if (DesktopAdSettings::headless()) remaining_ = kHeadlessInterstitialSeconds;
    refreshCountdown();
}

void AdOverlayPanel::update() {
    // A negative remaining_ at this point means there is no countdown, so the panel waits for
    // Close. A countdown that crosses zero below finishes in the same call.
    if (ended_ || remaining_ < 0.f) return;
    // Ads play in real time, whatever the game's time scale.
    remaining_ -= Time::unscaledDeltaTime();
    refreshCountdown();
    if (remaining_ <= 0.f) finish(kind == AdOverlayKind::Rewarded);
}

void AdOverlayPanel::close() { finish(false); }

// Covers a panel destroyed without finish(): its owner still hears of the end, without a reward.
// After finish() the flag is already set, so the destruction it asks for reports nothing more.
void AdOverlayPanel::onDestroy() {
    if (!ended_) {
        ended_ = true;
        if (onEnd) onEnd(false);
    }
}

void AdOverlayPanel::finish(bool rewardEarned) {
    if (ended_) return;
    // Set before onEnd runs, so a callback that leads back to close() finds the panel already
    // ended.
    ended_ = true;
    if (onEnd) onEnd(rewardEarned);
    GameObject::destroy(gameObject());
}

void AdOverlayPanel::refreshCountdown() {
    Text* t = countdownText.get();
    if (!t) return;
    if (kind != AdOverlayKind::Rewarded) {
        t->text = remaining_ >= 0.f ? "Closes by itself" : "";
        return;
    }
    // Rounds up, so 4.2 s left reads as 5 and 0 appears only once the time is up. The max() keeps
    // a long frame from showing a negative number.
    const int seconds = static_cast<int>(std::ceil(std::max(remaining_, 0.f)));
    t->text = "Reward in " + std::to_string(seconds) + " s";
}

namespace {
// Overlays in the order they were shown; a destroyed one reads as null and is dropped. Main
// thread only, like every show call.
std::vector<Ref<AdOverlayPanel>>& shownOverlays() {
    static std::vector<Ref<AdOverlayPanel>> shown;
    return shown;
}
}  // namespace

// Pops dead entries off the back until a live one is last: if the third of three overlays is gone,
// the second is returned. Dead entries further down stay until showAdOverlay() sweeps the list.
AdOverlayPanel* AdOverlayPanel::newestOpen() {
    auto& shown = shownOverlays();
    while (!shown.empty() && shown.back().get() == nullptr) shown.pop_back();
    return shown.empty() ? nullptr : shown.back().get();
}

AdOverlayPanel& showAdOverlay(AdOverlayKind kind, const std::string& title, std::function<void(bool)> onEnd) {
    GameObject& root = GameObject::create("AdOverlay");
    stretch(root);
    root.addComponent<Canvas>()->sortingOrder = 32000;  // over every screen of the game
    Image* shade = root.addComponent<Image>();
    shade->color = Color{0.f, 0.f, 0.f, 0.92f};

    addLabel(root, "Title", title, {0.5f, 0.65f}, 40);
    Text& countdown = addLabel(root, "Countdown", "", {0.5f, 0.5f}, 28);

    GameObject& closeGo = GameObject::create("Close", &root.transform());
    closeGo.addComponent<RectTransform>()->place({0.92f, 0.9f}, {0.f, 0.f}, {140.f, 60.f});
    closeGo.addComponent<Image>()->color = Color{0.8f, 0.8f, 0.8f, 1.f};
    Button* close = closeGo.addComponent<Button>();
    addLabel(closeGo, "Label", "Close", {0.5f, 0.5f}, 24).color = Color{0.1f, 0.1f, 0.1f, 1.f};

    AdOverlayPanel* panel = root.addComponent<AdOverlayPanel>();
    auto& shown = shownOverlays();
    std::erase_if(shown, [](const Ref<AdOverlayPanel>& r) { return r.get() == nullptr; });
    shown.emplace_back(panel);
    // start() chooses the countdown from kind and refreshes the label, so these fields must be set
    // before it runs.
    panel->kind = kind;
    panel->onEnd = std::move(onEnd);
    panel->countdownText = Ref<Text>(&countdown);
    // The button's listener holds a Ref, so a press after the panel is gone does nothing.
    Ref<AdOverlayPanel> weak(panel);
    close->onClick.addListener([weak] {
        if (AdOverlayPanel* p = weak.get()) p->close();
    });
    return *panel;
}

}  // namespace cf
