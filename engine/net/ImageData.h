#pragma once
// Decoding downloaded pictures (cross-promotion icons and interstitials) into RGBA8 pixels.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cf {

struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA8, rows top to bottom, width * height * 4 bytes
};

// Larger pictures are refused before any pixel memory is taken: a hostile file can claim
// 60000 x 60000 in a few header bytes.
inline constexpr int maxImageSide = 8192;
inline constexpr std::int64_t maxImagePixels = 4096LL * 4096LL;

// PNG and JPEG only. Empty on bad data, other formats or absurd sizes; the reason goes to `error`
// when given. Safe to call from any thread.
// `pixelLimit` lowers the cap on width x height for callers that keep many pictures.
std::optional<ImageData> decodeImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                                     std::int64_t pixelLimit = maxImagePixels);

}  // namespace cf
