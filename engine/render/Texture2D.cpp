/*
 * Builds textures along two paths that meet in one constructor: from a file, where only the header
 * is parsed up front, or from finished pixels. An empty buffer marks a texture as not yet decoded.
 * The pixel getters share one once-flag, so whichever runs first does the decoding and the others
 * reuse its result.
 */
#include "engine/render/Texture2D.h"

#include <climits>
#include <stdexcept>

#include <stb_image.h>

#include "engine/platform/Platform.h"

namespace cf {

bool decodePictureFile(const std::filesystem::path& file, std::vector<std::uint8_t>& rgba, int& w, int& h) {
    int channels = 0;
    const auto bytes = platform::readAsset(file);
    // stb_image takes the length as an int, so a larger file would be cut short by the cast below.
    if (!bytes || bytes->size() > static_cast<std::size_t>(INT_MAX)) return false;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                          static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!data) return false;
    // Widened before multiplying so the product cannot overflow int; a 2 x 3 picture copies 24
    // bytes.
    rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

Texture2D::Texture2D(std::string name, std::filesystem::path file, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), file_(std::move(file)), width_(width), height_(height), rgba_(std::move(rgba)) {
    if (!rgba_.empty()) {
        decodedW_ = width_;
        decodedH_ = height_;
        // Spends the flag with an empty call, otherwise pixels() would decode file_ over the
        // supplied buffer.
        std::call_once(decoded_, [] {});
    }
}

std::shared_ptr<const Texture2D> Texture2D::load(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    const auto bytes = platform::readAsset(file);
    if (!bytes || bytes->size() > static_cast<std::size_t>(INT_MAX) ||
        !stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), static_cast<int>(bytes->size()), &w,
                               &h, &channels))
        throw std::runtime_error("'" + file.string() + "' is not a picture stb_image can read");
    return std::make_shared<Texture2D>(file.stem().string(), file, w, h, std::vector<std::uint8_t>{});
}

std::shared_ptr<const Texture2D> Texture2D::fromPixels(std::string name, int width, int height,
                                                       std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw std::runtime_error("texture '" + name + "': the pixels do not fill " + std::to_string(width) + " x " +
                                 std::to_string(height));
    return std::make_shared<Texture2D>(std::move(name), std::filesystem::path{}, width, height, std::move(rgba));
}

const std::vector<std::uint8_t>& Texture2D::pixels() const {
    // Concurrent first callers wait here until the decode is done. A failed decode also spends the
    // flag, so the fallback stays.
    std::call_once(decoded_, [this] {
        if (!decodePictureFile(file_, rgba_, decodedW_, decodedH_)) {
            rgba_ = {255, 0, 255, 255};
            decodedW_ = decodedH_ = 1;
        }
    });
    return rgba_;
}

int Texture2D::pixelWidth() const {
    // Called for its side effect: decodedW_ may still be 0 before the decode.
    pixels();
    return decodedW_;
}

int Texture2D::pixelHeight() const {
    pixels();
    return decodedH_;
}

}  // namespace cf
