// Script files as people write them by hand: any text. The reader never throws, keeps only
// steps it understood, and says for every refused step which one it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const cf::Script script = cf::parseScript(text);
    int last = 0;
    for (const cf::ScriptStep& step : script.steps) {
        if (step.number <= last) std::abort();  // in file order, each once
        last = step.number;
        if (step.frame.has_value() == step.time.has_value()) std::abort();  // due by frame or by time
        if (step.frame && *step.frame < 0) std::abort();
        if (step.time && !(*step.time >= 0.0 && std::isfinite(*step.time))) std::abort();
    }
    for (const auto& error : script.errors)
        if (error.empty()) std::abort();
    return 0;
}
