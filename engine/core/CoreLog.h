#pragma once
// Error and information lines written by the engine core ("E <text>" / "I <text>").
#include <functional>
#include <string_view>

namespace cf::detail {

void logError(std::string_view text);
void logInfo(std::string_view text);

// Tests and the platform log redirect the core's lines here; an empty function restores stdout.
using CoreLogSink = std::function<void(char level, std::string_view text)>;
void setCoreLogSink(CoreLogSink sink);

}  // namespace cf::detail
