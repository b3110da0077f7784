#include "engine/platform/Application.h"
#include "engine/platform/Handheld.h"
#include "engine/platform/Log.h"

#include "engine/platform/testing/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace cf {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// With neither variable set there is no display, so accepted web addresses are logged and recorded
// but no browser starts.
void withoutDisplay() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

struct UrlCase {
    std::string url;
    bool accepted;
};

TEST(Application, OpenUrlAcceptsOnlyWebAndStoreAddresses) {
    withoutDisplay();
    // The refused entries reach the different checks: missing or foreign schemes, missing hosts,
    // an empty store address, control characters, and 9000 letters against the limit of 8192.
    const std::vector<UrlCase> cases = {
        {"https://play.google.com/store/apps/details?id=com.brisomar.cityfire", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/Path", true},
        {"market://details?id=com.brisomar.cityfire", true},
        {"itms-apps://itunes.apple.com/app/id123456", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"tel:123", false},
        {"xdg-open", false},
        {"--help", false},
        {"/usr/bin/gnome-calculator", false},
        {"", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https:example.com", false},
        {"market:", false},
        {"https://example.com/\nE forged", false},
        {"https://example.com/\x7f", false},
        {"https://example.com/" + std::string(9000, 'a'), false},
    };
    std::vector<std::string> expectedOpened;
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.url);
        // A new capture for each case, so the count of one line below covers this call alone.
        const auto capture = Log::capture();
        EXPECT_EQ(Application::openURL(c.url), c.accepted);
        ASSERT_EQ(capture.lines().size(), 1u);
        if (c.accepted) {
            EXPECT_EQ(capture.lines()[0], "I openURL " + c.url);
            expectedOpened.push_back(c.url);
        } else {
            EXPECT_THAT(capture.lines()[0], StartsWith("E openURL refused "));
        }
    }
    // Compares the whole list in order. Nothing clears that list, so this holds only if no earlier
    // test in the process had an address accepted.
    EXPECT_EQ(Application::openedUrls(), expectedOpened);
}

// With a display, a web address reaches the viewer as one argument, shell characters and all.
TEST(Application, OpenUrlHandsTheAddressToTheViewerWithoutAShell) {
    const testing::TempDir dir;
    const auto record = dir / "argv.txt";
    const auto fake = dir / "xdg-open";
    // The script notes its argument count and first argument. It writes to a .tmp file and renames
    // it, so the waiting loop never sees a half-written record.
    testing::writeFile(fake, "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > \"" + record.string() + ".tmp\"\nmv \"" +
                                 record.string() + ".tmp\" \"" + record.string() + "\"\n");
    chmod(fake.c_str(), 0755);
    setenv("PATH", (dir.path().string() + ":/usr/bin:/bin").c_str(), 1);
    setenv("DISPLAY", ":99", 1);
    // In a shell, the semicolon would start a touch that creates "pwned", $(id) would be replaced,
    // and the space would split the text into two arguments.
    const std::string url = "https://example.com/?a=1;touch${IFS}" + (dir / "pwned").string() + "&b=$(id) 'q'";

    ASSERT_TRUE(Application::openURL(url));
    // The viewer runs on its own; give it ample time to write down what it got.
    for (int i = 0; i < 1000 && !std::filesystem::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // "1|" is the argument count, followed by the address unchanged.
    EXPECT_EQ(testing::readFile(record), "1|" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST(Application, SettingsStartAtTheirDefaults) {
    EXPECT_EQ(Application::identifier(), "com.brisomar.cityfire");
    EXPECT_EQ(Application::version(), "1.0.0");
    // The defaults are read before anything is set; a test that changed them earlier in the same
    // process would make these fail.
    EXPECT_EQ(Application::platform(), RuntimePlatform::Desktop);
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_FALSE(Application::isEditor());

    Application::setPlatform(RuntimePlatform::IPhonePlayer);
    Application::setTargetFrameRate(60);
    const auto log = Log::capture();
    Application::quit("the test is done");
    // The flag is already set, so this call adds no line.
    Application::quit("asked twice");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"I quit: the test is done"}) << "the first reason is the one that ended it";
    EXPECT_EQ(Application::platform(), RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_TRUE(Application::quitRequested());
}

TEST(Application, PlatformNamesOfTheCommandLine) {
    for (const RuntimePlatform platform : {RuntimePlatform::Desktop, RuntimePlatform::Android, RuntimePlatform::IPhonePlayer}) {
        // A round trip: each name must lead back to the platform it came from.
        EXPECT_EQ(runtimePlatformFromName(runtimePlatformName(platform)), platform);
    }
    EXPECT_EQ(runtimePlatformFromName("ios"), RuntimePlatform::IPhonePlayer);
    // Names are matched by exact case, and an unknown or empty one gives nullopt, not a default
    // platform.
    EXPECT_EQ(runtimePlatformFromName("Android"), std::nullopt);
    EXPECT_EQ(runtimePlatformFromName(""), std::nullopt);
}

TEST(Handheld, VibrationIsCountedAndLogged) {
    const auto capture = Log::capture();
    Handheld::vibrate();
    Handheld::vibrate();
    EXPECT_EQ(Handheld::vibrationCount(), 2);
    // Two calls leave two lines; repeats aren't merged.
    EXPECT_THAT(capture.lines(), ElementsAre("I Handheld.Vibrate", "I Handheld.Vibrate"));
}

} // namespace
} // namespace cf
