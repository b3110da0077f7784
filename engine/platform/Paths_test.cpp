/*
 * Checks the folder rules on made-up inputs, then the process-wide data folder on real temporary
 * directories. The two rule tests call resolveAssetsDir and defaultDataDir directly and leave the
 * shared state alone. The last two go through dataDir, which keeps its answer for the life of the
 * process, so the environment test holds just where nothing has set or asked for the data folder
 * before it.
 */
#include "engine/platform/Paths.h"

#include "engine/platform/testing/TempDir.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

namespace fs = std::filesystem;

TEST(Paths, AssetsFolderOrder) {
    const testing::TempDir root;
    const fs::path installedBin = root / "installed/bin";
    fs::create_directories(installedBin);
    fs::create_directories(root / "installed/assets");
    // Its sibling would be build/assets, which is not created, so this executable falls through to
    // the source tree.
    const fs::path buildBin = root / "build/app";
    fs::create_directories(buildBin);
    // Not created either: the last rule returns its path without looking at the disk.
    const fs::path source = root / "source";

    struct Case {
        std::optional<std::string_view> env;
        fs::path exeDir;
        fs::path expected;
    };
    // A default string_view is a variable set to nothing, nullopt an unset one; both must reach
    // the packaged folder.
    const std::vector<Case> cases = {
        {"/explicit/assets", installedBin, "/explicit/assets"},
        {std::string_view(), installedBin, root / "installed/assets"},
        {std::nullopt, installedBin, root / "installed/assets"},
        {std::nullopt, buildBin, source / "assets"},
        {std::nullopt, fs::path(), source / "assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exeDir.string());
        EXPECT_EQ(Paths::resolveAssetsDir(c.env, c.exeDir, source), c.expected);
    }
}

TEST(Paths, DataFolderFollowsXdg) {
    struct Case {
        std::optional<std::string_view> xdg;
        std::optional<std::string_view> home;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"/xdg/data", "/home/p", "/xdg/data/com.brisomar.cityfire"},
        {"relative/data", "/home/p", "/home/p/.local/share/com.brisomar.cityfire"},
        {"", "/home/p", "/home/p/.local/share/com.brisomar.cityfire"},
        {std::nullopt, "/home/p", "/home/p/.local/share/com.brisomar.cityfire"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        EXPECT_EQ(Paths::defaultDataDir(c.xdg, c.home), c.expected);
    }
    // Without a usable HOME the account's own home folder is used, never the bare root.
    const fs::path fallback = Paths::defaultDataDir(std::nullopt, std::nullopt);
    // The home folder depends on the account running the test, so the full path cannot be spelled
    // out here.
    EXPECT_EQ(fallback.filename(), "com.brisomar.cityfire");
    EXPECT_NE(fallback, fs::path("/.local/share/com.brisomar.cityfire"));
}

TEST(Paths, DataFolderIsCreatedOnFirstUse) {
    const testing::TempDir root;
    const fs::path dir = root / "deep/data";
    Paths::setDataDir(dir);
    // setDataDir just records the path; the first dataDir call makes both missing levels.
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_EQ(Paths::dataDir(), dir);
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST(Paths, DefaultDataFolderUsesTheEnvironment) {
    const testing::TempDir root;
    // The final 1 replaces a value the variable may already have.
    setenv("XDG_DATA_HOME", root.path().c_str(), 1);
    EXPECT_EQ(Paths::dataDir(), root / "com.brisomar.cityfire");
    EXPECT_TRUE(fs::is_directory(root / "com.brisomar.cityfire"));
}

} // namespace
} // namespace cf
