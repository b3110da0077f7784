#include "engine/net/ImageData.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>

#include <stb_image.h>

namespace cf {
namespace {
std::optional<ImageData> refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view signature) {
    return bytes.size() >= signature.size() && std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

// Served pictures are PNG icons and JPEG interstitials. stb_image's readers of the other formats
// (PNM, PSD, PIC, GIF, HDR, TGA, BMP) are where its known memory faults live, so a server gets
// no way to reach them.
bool isPngOrJpeg(std::span<const std::uint8_t> bytes) {
    return startsWith(bytes, std::string_view("\x89PNG\r\n\x1a\n", 8)) || startsWith(bytes, "\xff\xd8\xff");
}
}  // namespace

std::optional<ImageData> decodeImage(std::span<const std::uint8_t> bytes, std::string* error, std::int64_t pixelLimit) {
    if (bytes.empty()) return refuse(error, "no image data");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return refuse(error, "image data too large");
    const int length = static_cast<int>(bytes.size());
    if (!isPngOrJpeg(bytes)) return refuse(error, "not an image: only PNG and JPEG pictures are read");

    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels))
        return refuse(error, std::string("not an image: ") + stbi_failure_reason());
    if (w <= 0 || h <= 0 || w > maxImageSide || h > maxImageSide ||
        static_cast<std::int64_t>(w) * h > std::min(pixelLimit, maxImagePixels))
        return refuse(error, "image size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range");

    // Another module may flip its own loads for OpenGL; ours are always top row first.
    stbi_set_flip_vertically_on_load_thread(0);
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4), stbi_image_free);
    if (!pixels) return refuse(error, std::string("image could not be decoded: ") + stbi_failure_reason());

    ImageData image;
    image.width = w;
    image.height = h;
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    image.pixels.assign(pixels.get(), pixels.get() + size);
    return image;
}

}  // namespace cf
