#pragma once
// A picture for materials (road markings, vehicle paint, building fronts). A texture read from
// a file knows its size at once and decodes its pixels when first drawn; one made in code
// (a downloaded picture) carries its pixels.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cf {

class Texture2D {
public:
    // Reads the header only. Throws std::runtime_error naming the file when it is no picture.
    static std::shared_ptr<const Texture2D> load(const std::filesystem::path& file);
    // RGBA8, rows top to bottom. Throws when the buffer does not hold width x height pixels.
    static std::shared_ptr<const Texture2D> fromPixels(std::string name, int width, int height,
                                                       std::vector<std::uint8_t> rgba);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Decodes on first use; a file that fails to decode gives a magenta 1 x 1 picture so a
    // broken asset shows up on screen instead of crashing the frame.
    const std::vector<std::uint8_t>& pixels() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Texture2D(std::string name, std::filesystem::path file, int width, int height, std::vector<std::uint8_t> rgba);

private:
    std::string name_;
    std::filesystem::path file_;
    int width_, height_;
    mutable std::once_flag decoded_;
    mutable std::vector<std::uint8_t> rgba_;
    mutable int decodedW_ = 0, decodedH_ = 0;
};

// Decodes any picture file to RGBA8 rows top to bottom; false when it cannot.
bool decodePictureFile(const std::filesystem::path& file, std::vector<std::uint8_t>& rgba, int& w, int& h);

}  // namespace cf
