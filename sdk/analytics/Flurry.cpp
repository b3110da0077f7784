/*
 * Turns an event status into its enumerator's name, with "Failed" for a value outside the enum.
 */
#include "sdk/analytics/Flurry.h"

namespace cf {

std::string_view toString(FlurryEventStatus status) {
    switch (status) {
    case FlurryEventStatus::Recorded: return "Recorded";
    case FlurryEventStatus::NotStarted: return "NotStarted";
    case FlurryEventStatus::InvalidName: return "InvalidName";
    case FlurryEventStatus::Failed: return "Failed";
    }
    return "Failed";
}

} // namespace cf
