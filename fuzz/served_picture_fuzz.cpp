// Pictures as a publisher server sends them: any bytes at all. Decoding either refuses with a
// reason or gives pixels that match the size it reports, and never more than the cap the game
// asked for, whatever the file claims in its header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/net/ImageData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::int64_t cap = 512LL * 512LL;  // small, so that oversized claims are common
    std::string error;
    const auto image = cf::decodeImage(std::span(data, size), &error, cap);
    if (!image) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (image->width <= 0 || image->height <= 0) std::abort();
    if (static_cast<std::int64_t>(image->width) * image->height > cap) std::abort();
    if (image->pixels.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4)
        std::abort();
    return 0;
}
