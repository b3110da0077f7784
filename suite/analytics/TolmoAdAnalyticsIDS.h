#pragma once
#include <optional>
#include <string>

namespace cf {

template <class T>
class Reflector;

// The analytics service ids. A key missing from the document has no value, which is not the
// same as an empty one (the empty defaults write empty strings).
struct TolmoAdAnalyticsIDS {
    std::optional<std::string> flurryID;
    std::optional<std::string> oneSignalID;  // carried, never used

    static void reflect(Reflector<TolmoAdAnalyticsIDS>& r);
};

}  // namespace cf
