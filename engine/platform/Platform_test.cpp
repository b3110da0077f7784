/*
 * Exercises the platform interface as the desktop backend provides it on Linux: reading files
 * whole, finding the program's folder and running frames to their end. The frame test relies on
 * runFrames blocking until the end callback has run, so locals captured by reference are still
 * alive in both callbacks.
 */
#include "engine/platform/Platform.h"

#include "engine/platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace cf {
namespace {

namespace fs = std::filesystem;

TEST(Platform, ReadsAnAssetWholeAndSaysWhyItCannot) {
    testing::TempDir dir;
    const fs::path file = dir.path() / "blob.bin";
    std::string bytes = "head";
    bytes.push_back('\0');  // binary data survives: no text mode, no stop at a zero byte
    // 70009 bytes in all, so a reader that stops after one small buffer loses the tail.
    bytes += std::string(70000, 'x') + "tail";
    // The temporary stream closes at the end of this statement, which flushes the bytes before the
    // read below.
    std::ofstream(file, std::ios::binary) << bytes;

    std::string error;
    const auto read = platform::readAsset(file, &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, bytes);

    const auto empty = dir.path() / "empty.json";
    std::ofstream(empty).close();
    // An empty file is a successful read of nothing; "absent" would show up if it counted as a
    // failure.
    EXPECT_EQ(platform::readAsset(empty).value_or("absent"), "");

    const auto missing = platform::readAsset(dir.path() / "nowhere.json", &error);
    EXPECT_FALSE(missing.has_value());
    EXPECT_NE(error.find("nowhere.json"), std::string::npos) << error;
    EXPECT_FALSE(platform::readAsset(dir.path(), &error).has_value()) << "a folder is no asset";
}

TEST(Platform, TheProgramFolderIsTheExecutables) {
    char exe[4096] = {};
    // readlink writes no terminator; the byte held back stays zero from the initialisation.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    // Joining "" adds the trailing separator that programDir keeps from SDL; path equality tells
    // "/a/b/" from "/a/b".
    EXPECT_EQ(platform::programDir(), fs::path(exe).parent_path().lexically_normal() / "");
}

TEST(Platform, FramesRunUntilTheyStopThenTheEndRunsOnceAfterTheFramesAreReleased) {
    int frames = 0;
    std::vector<std::string> order;
    // Moved into the frame callback below, which leaves that callback the sole owner; watch
    // expires once it is released.
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    bool releasedBeforeEnd = false;
    platform::runFrames(
        [&frames, &order, held = std::move(held)] {
            order.push_back("frame");
            return ++frames < 3;
        },
        [&] {
            order.push_back("done");
            releasedBeforeEnd = watch.expired();
        });
    EXPECT_FALSE(platform::framesRunLater());
    EXPECT_EQ(order, (std::vector<std::string>{"frame", "frame", "frame", "done"}));
    EXPECT_TRUE(releasedBeforeEnd) << "the frame's captures must go before the end runs";
}

}  // namespace
}  // namespace cf
