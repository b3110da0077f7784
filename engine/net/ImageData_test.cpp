// Served pictures: PNG and JPEG are decoded, within the pixel cap the caller sets; anything
// else is refused with a reason before stb_image's other readers ever see it.
#include "engine/net/ImageData.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cf {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Encodes a flat picture in memory, so the decoding tests need no picture files. Each pixel has
// three bytes and no alpha, so any alpha seen after decoding was added by the decoder.
std::vector<std::uint8_t> encoded(bool jpeg, int width, int height) {
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0x40);
    std::vector<std::uint8_t> out;
    // The writer hands the encoded file over in pieces, so each piece is appended. The lambda
    // captures nothing because it has to convert to a plain function pointer; the vector travels
    // through `context` instead.
    const auto append = [](void* context, void* data, int size) {
        auto* into = static_cast<std::vector<std::uint8_t>*>(context);
        into->insert(into->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    if (jpeg) stbi_write_jpg_to_func(append, &out, width, height, 3, pixels.data(), 90);
    else stbi_write_png_to_func(append, &out, width, height, 3, pixels.data(), width * 3);
    return out;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> fileBytes(const std::string& name) {
    std::ifstream in(std::string(CITYFIRE_SOURCE_DIR) + "/engine/net/testdata/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ServedPictures, PngAndJpegDecodeToRgbaOfTheirSize) {
    for (const bool jpeg : {false, true}) {
        std::string error;
        const auto image = decodeImage(encoded(jpeg, 40, 24), &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width, 40);
        EXPECT_EQ(image->height, 24);
        EXPECT_EQ(image->pixels.size(), 40u * 24u * 4u);
        EXPECT_EQ(image->pixels[3], 0xff) << "opaque alpha added";
    }
}

TEST(ServedPictures, OtherFormatsAndGarbageAreRefusedWithAReason) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", bytesOf("<html>404</html>")},
        {"gif", bytesOf("GIF89a\x01\x00\x01\x00\x00\x00\x00;")},
        {"bmp", bytesOf("BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00")},
        // A PNM header that made stb_image's PNM reader write out of bounds.
        {"pnm", fileBytes("pnm_header_overflow.pnm")},
        {"png signature only", bytesOf("\x89PNG\r\n\x1a\n")},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a reason left by the previous one cannot satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(decodeImage(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // Empty bytes are refused too, so without this check a missing file would let the pnm case
    // pass unnoticed.
    EXPECT_FALSE(fileBytes("pnm_header_overflow.pnm").empty()) << "the test file is there";
}

TEST(ServedPictures, APictureOverTheCallersPixelCapIsRefused) {
    const auto picture = encoded(false, 300, 200);
    std::string error;
    // The cap is inclusive and counts pixels, not bytes: 60000 pixels pass a cap of 60000 and fail
    // one of 59999.
    EXPECT_TRUE(decodeImage(picture, &error, 300 * 200));
    EXPECT_FALSE(decodeImage(picture, &error, 300 * 200 - 1));
    EXPECT_EQ(error, "image size 300x200 is out of range");
}

}  // namespace
}  // namespace cf
