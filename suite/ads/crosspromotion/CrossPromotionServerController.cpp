/*
 * Runs the download as a chain of coroutines, each started by the step before it. Enabling builds
 * the base address and asks for the group and the switch; when both answers pass, the package list
 * is fetched, and its names go to two routines that load icons and interstitials side by side.
 * Those two share the byte budget and the last decoded picture. A failure before the pictures ends
 * the chain without an event, while a failed picture costs just that one entry.
 */
#include "suite/ads/crosspromotion/CrossPromotionServerController.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/core/Reflector.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "suite/ads/TolmoUtils.h"
#include "suite/ads/crosspromotion/CrossPromoList.h"
#include "suite/plugins/TolmoAllPluginsDonotDestroy.h"
#include "suite/plugins/TolmoLogsManager.h"

namespace cf {

// Static, so listeners are shared by every controller and stay registered when one goes away;
// whoever adds a listener that can die first has to remove it.
CrossPromoEvent<std::vector<AppDetails>> CrossPromotionServerController::_onInterstitialLoaded;
CrossPromoEvent<std::vector<AppDetails>> CrossPromotionServerController::_onCrossPromoIconLoaded;

namespace {

// The routine resumes on the main thread once the network thread has finished the transfer.
WaitUntil finished(const std::shared_ptr<WebRequest>& request) {
    // The lambda holds its own reference, so the request stays alive for as long as the wait does.
    return waitUntil([request] { return request->isDone(); });
}

// Used for text answers. The picture routines test succeeded() and image() instead, since a
// picture can arrive and still be refused when it is decoded.
bool failed(const WebRequest& request) { return request.isHttpError() || request.isNetworkError(); }

// What the server may make the game hold: a phone has little memory, and a server that sends
// too much must not take the game down with it.
constexpr std::size_t maxPromotedGames = 16;
constexpr std::int64_t pictureMaxPixels = 2048LL * 2048LL;
// 64 MB, that is 67108864 bytes. At four bytes a pixel, a picture of 2048 by 2048 takes 16 MB, so
// four of them fill the budget and a fifth is refused.
constexpr std::size_t picturesMaxBytes = std::size_t{64} << 20;

std::size_t bytesOf(const ImageData& image) { return image.pixels.size(); }

// The whole picture, pivot at the centre.
std::shared_ptr<const Sprite> pictureOf(const std::string& name, const ImageData& image) {
    try {
        return Sprite::fromPixels(name, image.width, image.height, image.pixels, {0.5f, 0.5f});
    } catch (const SpriteError&) {
        return nullptr;  // a decoder that disagrees with itself: the game is left out
    }
}

}  // namespace

// The store address is copied here, so a later change of googleStoreBaseURL does not reach the
// links.
void CrossPromotionServerController::awake() {
    platform = "Android";
    storeBaseURL = googleStoreBaseURL;
}

void CrossPromotionServerController::onEnable() {
    const std::string base = TolmoUtils::GetDomainStringFromEnum(TolmoAllPluginsDonotDestroy::domain());
    if (base.empty()) {
        TolmoLogsManager::DebugLogError(*this, "Dear Developer Select Domain Name For Cross Promotion");
        return;
    }
    // No separator is added, so the domain string has to end in a slash. The routine reads
    // baseURL, so it must be set before the start below.
    baseURL = base + crossPromoURL;
    startCoroutine(groupRoutine());
}

Routine CrossPromotionServerController::groupRoutine() {
    const std::string own(Application::identifier());
    const std::string groupAddress = baseURL + controllerName + own;
    const std::string switchAddress = baseURL + controllerName2 + own;

    // The two requests run one after the other, and neither answer is judged until both have
    // ended. A failed group request is therefore reported only after the switch request is over.
    const auto groupRequest = WebRequest::get(groupAddress);
    co_await finished(groupRequest);
    const auto switchRequest = WebRequest::get(switchAddress);
    co_await finished(switchRequest);

    if (failed(*groupRequest)) {
        TolmoLogsManager::DebugLogError(*this, groupRequest->error());
        co_return;
    }
    // Stored only after the error check, so an error page's body never becomes the group.
    // listRoutine later looks up this member in the list.
    group = groupRequest->text();
    // An error page's body is no answer: a failed switch request leaves cross promotion off.
    if (failed(*switchRequest)) {
        TolmoLogsManager::DebugLogError(*this, switchRequest->error());
        co_return;
    }
    IsEnabled = switchRequest->text();
    // The group is checked before the switch, so an unusable group answer is reported even when
    // the switch is off.
    if (!crosspromo::namesGroup(group)) {
        TolmoLogsManager::DebugLogError(*this, "Package name missmatch");
        co_return;
    }
    if (!crosspromo::switchIsOn(IsEnabled)) {
        TolmoLogsManager::DebugLog(*this, "Cross Promotion Is Disabled From Server Side");
        co_return;
    }
    startCoroutine(listRoutine());
}

Routine CrossPromotionServerController::listRoutine() {
    const auto request = WebRequest::get(baseURL + packagesURL + crosspromo::randomSuffix());
    co_await finished(request);
    if (failed(*request)) {
        Log::info(request->error());  // straight to the engine's log, whatever the gate says
        co_return;
    }
    const auto list = crosspromo::parsePromotedList(request->text(), group, Application::identifier());
    // A body that is not JSON ends the chain without a log line.
    if (!list) co_return;
    constexpr std::size_t shownRejections = 10;
    // Limits what a bad list can write to the log: 13 rejected entries give 10 lines and then one
    // saying "3 more".
    for (std::size_t k = 0; k < list->rejected.size() && k < shownRejections; ++k) {
        const crosspromo::RejectedEntry& bad = list->rejected[k];
        TolmoLogsManager::DebugLogError(*this, "Cross Promo entry skipped (" + bad.reason + "): " + bad.shown);
    }
    if (list->rejected.size() > shownRejections)
        TolmoLogsManager::DebugLogError(*this, "Cross Promo entries skipped: " +
                                                   std::to_string(list->rejected.size() - shownRejections) + " more");
    std::vector<std::string> packages = list->packages;
    if (packages.size() > maxPromotedGames) {
        Log::error("Cross Promo list has " + std::to_string(packages.size()) + " games; only the first " +
                   std::to_string(maxPromotedGames) + " are loaded");
        packages.resize(maxPromotedGames);
    }
    // Both picture routines count against this one total, so it is reset before either starts.
    picturesBytes_ = 0;
    // The icon routine takes a copy and the second call moves the vector away, so the order
    // matters. Both take it by value because it has to outlive this routine.
    startCoroutine(iconRoutine(packages));
    startCoroutine(interstitialRoutine(std::move(packages)));
}

// Loads one icon after another, so the result keeps the list's order with the failed ones left
// out.
Routine CrossPromotionServerController::iconRoutine(std::vector<std::string> packages) {
    std::vector<AppDetails> loaded;
    for (const std::string& package : packages) {
        TolmoLogsManager::DebugLog(*this, "icon Loading start For Package .... " + package);
        const std::string name = iconsURL + package + iconsExtention;
        const auto request = WebRequest::getImage(baseURL + name + crosspromo::randomSuffix(), pictureMaxPixels);
        co_await finished(request);
        if (!request->succeeded() || !request->image()) {
            // A picture that could not be processed is also reported straight to the engine's log,
            // which the log switch does not silence. An ordinary failure such as a 404 gives just
            // the switched line below.
            if (request->result() == WebRequest::Result::DataProcessingError)
                Log::error("Cross Promo picture refused: " + name + ": " + request->error());
            TolmoLogsManager::DebugLog(*this, "Load Cross Promo Icon Error: " + request->error());
            continue;
        }
        if (!admitPicture(name, *request->image())) continue;
        // The interstitial routine writes the same member. Nothing suspends between this line and
        // the next, so the sprite is made from the picture just stored.
        texture = *request->image();
        if (auto picture = pictureOf(name, texture)) loaded.push_back({storeBaseURL + package, package, std::move(picture)});
    }
    // Raised once for the whole list and not at all when nothing loaded, so listeners never get an
    // empty one.
    if (!loaded.empty()) _onCrossPromoIconLoaded.raise(loaded);
}

// Works like iconRoutine and independently of it: either event can come first, and a game with
// just one usable picture appears in just one of the lists.
Routine CrossPromotionServerController::interstitialRoutine(std::vector<std::string> packages) {
    std::vector<AppDetails> loaded;
    for (const std::string& package : packages) {
        TolmoLogsManager::DebugLog(*this, "interstitial Loading start For Package .... " + package);
        const std::string name = InterStitialURL + package + InterStitialExtention;
        const auto request = WebRequest::getImage(baseURL + name + crosspromo::randomSuffix(), pictureMaxPixels);
        co_await finished(request);
        if (!request->succeeded() || !request->image()) {
            if (request->result() == WebRequest::Result::DataProcessingError)
                Log::error("Cross Promo picture refused: " + name + ": " + request->error());
            TolmoLogsManager::DebugLog(*this, "LoadInterstitials: " + request->error());
            continue;
        }
        if (!admitPicture(name, *request->image())) continue;
        texture = *request->image();
        if (auto picture = pictureOf(name, texture)) loaded.push_back({storeBaseURL + package, package, std::move(picture)});
    }
    if (!loaded.empty()) _onInterstitialLoaded.raise(loaded);
}

bool CrossPromotionServerController::admitPicture(const std::string& name, const ImageData& image) {
    const std::size_t bytes = bytesOf(image);
    // The sizes are unsigned, so min keeps the subtraction from wrapping below zero. With 60 MB
    // used, a picture of 5 MB exceeds the 4 MB left and is refused; it is not counted, so a
    // smaller one after it can still fit.
    if (bytes > picturesMaxBytes - std::min(picturesBytes_, picturesMaxBytes)) {
        Log::error("Cross Promo picture refused: " + name + ": the pictures would take more than " +
                   std::to_string(picturesMaxBytes >> 20) + " MB");
        return false;
    }
    picturesBytes_ += bytes;
    return true;
}

// Exposes the address parts that have defaults. Values worked out at run time, such as baseURL,
// group and IsEnabled, are left out.
void CrossPromotionServerController::reflect(Reflector<CrossPromotionServerController>& r) {
    r.field("googleStoreBaseURL", &CrossPromotionServerController::googleStoreBaseURL)
        .field("packagesURL", &CrossPromotionServerController::packagesURL)
        .field("controllerName", &CrossPromotionServerController::controllerName)
        .field("controllerName2", &CrossPromotionServerController::controllerName2)
        .field("crossPromoURL", &CrossPromotionServerController::crossPromoURL)
        .field("iconsExtention", &CrossPromotionServerController::iconsExtention)
        .field("iconsURL", &CrossPromotionServerController::iconsURL)
        .field("InterStitialExtention", &CrossPromotionServerController::InterStitialExtention)
        .field("InterStitialURL", &CrossPromotionServerController::InterStitialURL);
}

}  // namespace cf
