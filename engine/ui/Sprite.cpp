/*
 * Builds sprites by two routes, from a picture file or from pixels in memory, which meet in the
 * constructor that checks size and pivot. load() keeps the path and leaves the pixels null;
 * fromPixels() keeps the pixels and leaves the path empty.
 */
#include "engine/ui/Sprite.h"

#include <stb_image.h>

#include <cmath>

namespace cf {

Sprite::Sprite(std::string name, std::filesystem::path file, int width, int height, glm::vec2 pivot,
               std::shared_ptr<const std::vector<std::uint8_t>> pixels)
    : name_(std::move(name)), file_(std::move(file)), width_(width), height_(height), pivot_(pivot),
      pixels_(std::move(pixels)) {
    // The arguments have been moved from by now, so the messages use the members.
    if (width_ <= 0 || height_ <= 0)
        throw SpriteError("sprite '" + name_ + "': size " + std::to_string(width_) + " x " +
                          std::to_string(height_) + " is empty");
    if (!std::isfinite(pivot_.x) || !std::isfinite(pivot_.y))
        throw SpriteError("sprite '" + name_ + "': pivot is not a number");
}

std::shared_ptr<const Sprite> Sprite::load(const std::filesystem::path& file) {
    int width = 0, height = 0, channels = 0;
    // Only the header is examined, so a file with damaged pixel data can still pass here.
    if (!stbi_info(file.c_str(), &width, &height, &channels))
        throw SpriteError("sprite " + file.string() + ": not a picture (" + stbi_failure_reason() + ")");
    return std::make_shared<const Sprite>(file.stem().string(), file, width, height, glm::vec2{0.5f, 0.5f},
                                          nullptr);
}

std::shared_ptr<const Sprite> Sprite::fromPixels(std::string name, int width, int height,
                                                 std::vector<std::uint8_t> rgba, glm::vec2 pivot) {
    // Testing the signs first keeps a negative size from becoming huge in the cast, and
    // multiplying as size_t avoids int overflow. A 64 x 64 picture needs 16384 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u)
        throw SpriteError("sprite '" + name + "': " + std::to_string(rgba.size()) + " bytes do not make " +
                          std::to_string(width) + " x " + std::to_string(height) + " RGBA pixels");
    // Moved, not copied, into a shared read-only buffer.
    auto pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(rgba));
    return std::make_shared<const Sprite>(std::move(name), std::filesystem::path{}, width, height, pivot,
                                          std::move(pixels));
}

}  // namespace cf
