// A store file that SQLite cannot read any more must not stop the game: it is kept aside for
// inspection, reported once, and a fresh store takes its place.
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace cf {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> damagedCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            found.push_back(entry.path());
    }
    return found;
}

std::string garbage(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

// A real store with enough rows to span several pages, cut in the middle of its third page.
void writeTruncatedStore(const fs::path& dir) {
    {
        KeyValueStore store(dir);
        for (int i = 0; i < 600; ++i) store.setString("key" + std::to_string(i), std::string(40, 'x'));
        store.save();
    }
    const fs::path file = dir / std::string(KeyValueStore::fileName);
    ASSERT_GT(fs::file_size(file), 4 * 4096u);
    fs::resize_file(file, 2 * 4096 + 2048);
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& dir)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class KeyValueStoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(KeyValueStoreDamage, DamagedFileIsMovedAsideReportedAndAFreshStoreWorks) {
    const testing::TempDir dir;
    const fs::path file = dir / std::string(KeyValueStore::fileName);
    GetParam().damage(dir.path());
    const std::string damagedBytes = testing::readFile(file);

    const Log::Capture log;
    KeyValueStore store(dir.path());

    ASSERT_EQ(log.errorCount(), 1) << ::testing::PrintToString(log.lines());
    const std::string line = log.lines().front();
    EXPECT_TRUE(line.starts_with("E prefs: ")) << line;
    EXPECT_NE(line.find("damaged"), std::string::npos) << line;

    const auto copies = damagedCopies(dir.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(line.find(copies.front().filename().string()), std::string::npos) << "the line names where the file went";
    EXPECT_EQ(testing::readFile(copies.front()), damagedBytes) << "the damaged file is kept as it was";

    EXPECT_TRUE(store.persistent());
    // Rows that could still be read were carried over unchanged; nothing else was made up.
    if (store.hasKey("key1")) {
        EXPECT_EQ(store.getString("key1"), std::string(40, 'x'));
    }
    EXPECT_FALSE(store.hasKey("CASH"));
    EXPECT_TRUE(store.setInt("CASH", 600));
    EXPECT_EQ(store.getInt("CASH"), 600);

    // The fresh file is a sound store of its own: it opens again without complaint.
    KeyValueStore reopened(dir.path());
    EXPECT_EQ(reopened.getInt("CASH"), 600);
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_EQ(damagedCopies(dir.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KeyValueStoreDamage,
    ::testing::Values(
        DamageCase{"Garbage", [](const fs::path& dir) { testing::writeFile(dir / "prefs.sqlite3", garbage(3 * 4096)); }},
        DamageCase{"GarbageAfterAValidHeader",
                   [](const fs::path& dir) {
                       testing::writeFile(dir / "prefs.sqlite3", std::string("SQLite format 3", 16) + garbage(8192));
                   }},
        DamageCase{"TruncatedMidPage", writeTruncatedStore}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cf
