#include "engine/net/ImageData.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include <stb_image.h>

namespace cf {
namespace {
std::optional<ImageData> refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}
}  // namespace

std::optional<ImageData> decodeImage(std::span<const std::uint8_t> bytes, std::string* error, std::int64_t pixelLimit) {
    if (bytes.empty()) return refuse(error, "no image data");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return refuse(error, "image data too large");
    const int length = static_cast<int>(bytes.size());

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
