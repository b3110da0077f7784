/*
 * Checks the name rule by itself, then both loaders against a temporary assets folder. The fixture
 * points the process-wide assets folder at its own directory before each test and does not put it
 * back afterwards. Capturing the log lets the tests tell a silent miss from a refusal, as both
 * return nullopt.
 */
#include "engine/platform/Resources.h"

#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"

#include "engine/platform/testing/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace cf {
namespace {

namespace fs = std::filesystem;

TEST(Resources, OnlyPlainRelativeNames) {
    // The last entry passes its length, 8, because a plain literal would end at the NUL and become
    // the acceptable name "Ads".
    const std::vector<std::pair<std::string, bool>> cases = {
        {"AdsData", true},
        {"levels/level_1", true},
        {"name.with.dots", true},
        {"..", false},
        {"../AdsData", false},
        {"levels/../../etc/passwd", false},
        {"./AdsData", false},
        {"/etc/passwd", false},
        {"levels\\AdsData", false},
        {"levels//AdsData", false},
        {"levels/", false},
        {"", false},
        {std::string("Ads\0Data", 8), false},
    };
    for (const auto& [name, plain] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Resources::isPlainRelativeName(name), plain);
    }
}

class ResourcesInFolder : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root.path() / "assets/resources");
        Paths::setAssetsDir(root / "assets");
    }
    // GoogleTest builds a new fixture object for each test, so files written by one are not seen
    // by the next.
    testing::TempDir root;
};

TEST_F(ResourcesInFolder, LoadsTextByName) {
    testing::writeFile(root / "assets/resources/AdsData.json", "{\"a\": 1}\n");
    const auto capture = Log::capture();
    // The text comes back byte for byte, final newline included; nothing parses it.
    EXPECT_EQ(Resources::loadText("AdsData"), "{\"a\": 1}\n");
    EXPECT_EQ(Resources::loadText("Missing"), std::nullopt);
    // The missing resource must not be logged as an error.
    EXPECT_EQ(capture.errorCount(), 0);
}

TEST_F(ResourcesInFolder, RefusesANameThatLeavesTheFolder) {
    // The file exists where the traversal would lead, so only the name rule keeps it out.
    testing::writeFile(root / "assets/secret.json", "{}");
    const auto capture = Log::capture();
    EXPECT_EQ(Resources::loadText("../secret"), std::nullopt);
    // Refused at its first part, "..", whatever follows.
    EXPECT_EQ(Resources::readAsset("../../" + (root / "assets/secret.json").string()), std::nullopt);
    EXPECT_EQ(Resources::readAsset((root / "assets/secret.json").string()), std::nullopt);
    // One line for each refusal, from both loaders.
    EXPECT_EQ(capture.errorCount(), 3);
    // The message shows the name as the caller gave it, before "resources/" and ".json" are added.
    EXPECT_THAT(capture.lines()[0], ::testing::HasSubstr("refused resource name \"../secret\""));
}

TEST_F(ResourcesInFolder, ReadsBinaryAssetsWhole) {
    // The explicit length keeps what follows the NUL. A reader that translates line ends or takes
    // 0xff for the end of the file would fail the comparison below.
    const std::string bytes("\x89PNG\0\r\n\x1a\xff", 9);
    fs::create_directories(root / "assets/pictures");
    testing::writeFile(root / "assets/pictures/icon.png", bytes);
    const auto read = Resources::readAsset("pictures/icon.png");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
    // A folder is not a regular file, so it reads as absent.
    EXPECT_EQ(Resources::readAsset("pictures"), std::nullopt);
}

} // namespace
} // namespace cf
