// The ads configuration document as any server might send it. Applying it must never crash,
// and what it leaves behind must be a configuration the ads manager can act on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "suite/ads/AdsConfigApply.h"

namespace {

// Aborts instead of using assert, so a broken rule still stops the fuzzer in builds that define
// NDEBUG.
void check(bool ok) {
    if (!ok) std::abort();
}

void checkNetworks(const std::vector<cf::AdNetworkName>& list) {
    for (const cf::AdNetworkName n : list) {
        // Compared as a plain number, so a value cast from outside the enumerators is caught too.
        const int v = static_cast<int>(n);
        check(v >= -1 && v <= 7);
        check(n != cf::AdNetworkName::VUNGLE);  // the document's "Vungle" reads as NONE
    }
}

void checkPlaceholders(const std::vector<cf::PlaceHolder>& list) {
    for (const cf::PlaceHolder& p : list) {
        const int v = static_cast<int>(p._placeholderName);
        check(v >= -1 && v <= 19);
        checkNetworks(p._adNetworkName);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const cf::json::ParseResult parsed = cf::json::parse(text);
    // Text that does not parse ends the run here; only parsed documents reach the apply step.
    if (!parsed.value) return 0;

    cf::TolmoAdsSettings settings;
    int lines = 0;
    // The callback counts into a local by reference, so the count is read only after the call has
    // returned.
    const bool complete = cf::applyAdsDocument(*parsed.value, settings,
                                               [&lines](cf::AdsLogSource, bool, std::string_view line) {
                                                   check(!line.empty());
                                                   ++lines;
                                               });
    check(lines >= 2);
    // This holds one way only: allEnabled may be true while complete is false, and then the checks
    // below still run, apart from the banner size.
    if (complete) check(settings.allEnabled);
    if (!settings.allEnabled) {
        // The empty defaults: gate open, nothing to show.
        check(settings.tolmoLogs && !settings.inTestMode);
        check(settings._tolmoAdType._tolmoInterstitialMediation._placeHolder.empty());
        check(settings._tolmoAdType._tolmoRewardedMediation._placeHolder.empty());
        check(settings._tolmoAdNetworkIDS._admobAppID == std::string());
    }
    const cf::TolmoBannerMediation& banner = settings._tolmoAdType._tolmoBannerMediation;
    if (complete) check(banner._size == cf::BannerSize::Banner);
    // Position is checked for every outcome, so the value left by a document that was not fully
    // applied must be in range as well.
    check(static_cast<int>(banner._position) >= 0 && static_cast<int>(banner._position) <= 5);
    checkNetworks(banner._adNetworkName);
    checkPlaceholders(settings._tolmoAdType._tolmoInterstitialMediation._placeHolder);
    checkPlaceholders(settings._tolmoAdType._tolmoRewardedMediation._placeHolder);
    // No document may set this id, which matches checkNetworks refusing VUNGLE in every list.
    check(!settings._tolmoAdNetworkIDS.vungleAppID.has_value());
    return 0;
}
