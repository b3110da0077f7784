#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace cf {

// Where the game reads its packaged files and keeps the player's data.
class Paths {
public:
    // The packaged assets, chosen once per process (see resolveAssetsDir) unless set.
    static std::filesystem::path assetsDir();
    static void setAssetsDir(const std::filesystem::path& dir);

    // The folder of the store and the analytics journal, created on first use. Default: the
    // package's XDG data folder (see defaultDataDir).
    static std::filesystem::path dataDir();
    static void setDataDir(const std::filesystem::path& dir);

    // The assets rule, in this order:
    //   1. $CITYFIRE_ASSETS when set and non-empty: an explicit choice always wins;
    //   2. "<dir of executable>/../assets" when that folder exists: an installed or unpacked
    //      build reads its own copy, never a source tree that happens to sit on the machine;
    //   3. the source tree's assets folder (development builds run from the build tree).
    static std::filesystem::path resolveAssetsDir(std::optional<std::string_view> env,
                                                  const std::filesystem::path& executableDir,
                                                  const std::filesystem::path& sourceDir);

    // $XDG_DATA_HOME (only when absolute, as XDG requires), else "$HOME/.local/share", plus
    // the package identifier. An empty home falls back to the account's home folder.
    static std::filesystem::path defaultDataDir(std::optional<std::string_view> xdgDataHome,
                                                std::optional<std::string_view> home);
};

} // namespace cf
