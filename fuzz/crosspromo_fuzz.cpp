// The cross-promotion list as the server sends it: any body, any group name. Whatever comes
// back must be a list of well-formed package names that never includes our own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "suite/ads/crosspromotion/CrossPromoList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // First line: the group answer; the rest: the list document.
    const std::size_t cut = input.find('\n');
    const std::string_view group = cut == std::string_view::npos ? std::string_view("Group1") : input.substr(0, cut);
    const std::string_view body = cut == std::string_view::npos ? input : input.substr(cut + 1);
    constexpr std::string_view own = "com.brisomar.cityfire";

    (void)cf::crosspromo::namesGroup(group);
    (void)cf::crosspromo::switchIsOn(group);
    (void)cf::crosspromo::printable(body);
    if (const auto list = cf::crosspromo::parsePromotedList(body, group, own)) {
        for (const auto& package : list->packages) {
            if (!cf::crosspromo::isAndroidPackageName(package) || package == own) std::abort();
        }
        for (const auto& rejected : list->rejected) {
            if (rejected.shown.size() > 4 * 80 + 3) std::abort();  // a bounded log line
        }
    }
    return 0;
}
