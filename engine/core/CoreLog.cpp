/*
 * Routes the engine core's error and information lines to one process-wide sink when it holds a
 * function, and to the platform log otherwise.
 */
#include "engine/core/CoreLog.h"

#include <string>
#include <utility>

#include "engine/platform/Log.h"

namespace cf::detail {

namespace {
CoreLogSink& sink() {
    static CoreLogSink s;
    return s;
}
}  // namespace

void logError(std::string_view text) {
    if (const auto& s = sink()) s('E', text);
    else Log::error(text);
}

void logInfo(std::string_view text) {
    if (const auto& s = sink()) s('I', text);
    else Log::info(text);
}

void setCoreLogSink(CoreLogSink s) { sink() = std::move(s); }

}  // namespace cf::detail
