#pragma once
// A picture for the interface: a rectangle of a texture, with the point it turns and anchors
// about. The model stays renderer-free: a sprite from a file knows its file and size, and the
// renderer decodes the pixels when it first draws it; a sprite made in code (a downloaded
// icon) carries its own pixels.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace cf {

struct SpriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Sprite {
public:
    // Reads only the header of a PNG/JPEG/... file. Throws SpriteError naming the file.
    static std::shared_ptr<const Sprite> load(const std::filesystem::path& file);
    // RGBA8 pixels, rows top to bottom (what image decoding gives). The sprite covers the
    // whole picture. Throws SpriteError when the buffer does not hold width x height pixels.
    static std::shared_ptr<const Sprite> fromPixels(std::string name, int width, int height,
                                                    std::vector<std::uint8_t> rgba,
                                                    glm::vec2 pivot = {0.5f, 0.5f});

    const std::string& name() const { return name_; }
    const std::filesystem::path& file() const { return file_; }  // empty when made in code
    int width() const { return width_; }
    int height() const { return height_; }
    // In pixels of the texture, origin bottom left: x, y, width, height.
    glm::vec4 rect() const { return {0.f, 0.f, float(width_), float(height_)}; }
    glm::vec2 pivot() const { return pivot_; }  // 0..1 of the rect
    // Null for sprites read from a file.
    const std::shared_ptr<const std::vector<std::uint8_t>>& pixels() const { return pixels_; }

    Sprite(std::string name, std::filesystem::path file, int width, int height, glm::vec2 pivot,
           std::shared_ptr<const std::vector<std::uint8_t>> pixels);

private:
    std::string name_;
    std::filesystem::path file_;
    int width_;
    int height_;
    glm::vec2 pivot_;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels_;
};

}  // namespace cf
