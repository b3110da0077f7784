// The game's pictures and its window, through the real executable: PNGs at the end of a run and
// from script steps, and a click in a real window (under Xvfb) reaching a button.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>
#include <stb_image.h>

#include "engine/json/Value.h"
#include "engine/platform/testing/TempDir.h"
#include "app/testing/GameRun.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

using testing::binary;
using testing::spawn;
using testing::testdata;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t end = std::min(rest.find(':', start), rest.size());
        if (end > start && ::access((fs::path(rest.substr(start, end - start)) / program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    explicit Picture(const fs::path& file) {
        int n = 0;
        if (unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 3)) {
            rgb.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
            stbi_image_free(data);
        }
    }
    // From the top left, as a picture viewer shows it.
    glm::ivec3 at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // How many pixels in the box have a channel above `level`.
    int brightIn(int x0, int y0, int x1, int y1, int channel, int level) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += at(x, y)[channel] > level;
        return n;
    }
};

class Pictures : public ::testing::Test {
protected:
    int run(std::vector<std::string> extra, const std::string& video = "offscreen",
            const std::vector<std::string>& environment = {}) {
        // Never the real publisher: a local port that refuses at once.
        std::vector<std::string> argv = {binary().string(), "--data-dir", (dir_ / "data").string(), "--log",
                                         logFile().string(), "--config-base", "http://127.0.0.1:9/"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return spawn(argv, dir_ / "stdout.txt", video, environment);
    }
    fs::path file(const std::string& name) const { return dir_ / name; }
    fs::path logFile() const { return dir_ / "log.txt"; }
    std::string log() const { return readText(logFile()) + readText(dir_ / "stdout.txt"); }
    std::map<std::string, json::Value> objects(const fs::path& snapshot) {
        auto parsed = json::parse(readText(snapshot));
        EXPECT_TRUE(parsed.value) << snapshot << ": " << parsed.error;
        std::map<std::string, json::Value> byPath;
        if (parsed.value)
            for (const json::Value& o : parsed.value->getArray("objects").array()) byPath[o.getString("path")] = o;
        return byPath;
    }

    testing::TempDir dir_;
};

// The picture scene: a red cube in the middle, a green panel top left, a blue "GO" button
// bottom right that greys itself out when clicked, and a green cube that is switched off.
TEST_F(Pictures, AHeadlessRunDrawsTheFinalFrameAndScriptStepsDrawMidRun) {
    testing::writeFile(file("script.json"), R"([{"frame": 1, "screenshot": ")" + file("mid.png").string() +
                                                R"("}, {"frame": 2, "click": "Canvas/Go"}])");
    ASSERT_EQ(run({"--headless", "--scene", testdata("picture.json").string(), "--frames", "4", "--script",
                   file("script.json").string(), "--screenshot", file("final.png").string()}),
              0)
        << log();
    const Picture mid(file("mid.png")), final(file("final.png"));
    ASSERT_EQ(mid.w, 1280);
    ASSERT_EQ(mid.h, 720);
    ASSERT_EQ(final.w, 1280);
    for (const Picture* p : {&mid, &final}) {
        EXPECT_GT(p->at(640, 360).r, 80) << "the cube in front of the camera, in the middle";
        EXPECT_LT(p->at(640, 360).g, 30);
        EXPECT_GT(p->brightIn(20, 20, 320, 170, 1, 200), 300 * 150 * 9 / 10) << "the panel covers its rectangle";
        EXPECT_EQ(p->brightIn(340, 300, 520, 420, 1, 40), 0) << "the switched-off cube leaves no pixels";
        EXPECT_GT(p->brightIn(1010, 590, 1210, 660, 0, 200), 200) << "the button's label";
    }
    EXPECT_GT(mid.at(980, 570).b, 220) << "before the click the button is blue";
    EXPECT_LT(final.at(980, 570).b, 180) << "after it the button shows its disabled tint";
    EXPECT_NE(log().find("I screenshot " + file("mid.png").string()), std::string::npos) << log();
}

TEST_F(Pictures, APictureThatCannotBeWrittenFailsTheRun) {
    testing::writeFile(file("blocker"), "a file where a folder should be");
    const std::string nowhere = (file("blocker") / "shot.png").string();
    EXPECT_EQ(run({"--headless", "--scene", testdata("picture.json").string(), "--frames", "2", "--screenshot", nowhere}),
              1);
    EXPECT_NE(log().find("E screenshot " + nowhere), std::string::npos) << log();

    testing::writeFile(file("script.json"), R"([{"frame": 1, "screenshot": ")" + nowhere + R"("}])");
    EXPECT_EQ(run({"--headless", "--scene", testdata("picture.json").string(), "--frames", "2", "--script",
                   file("script.json").string()}),
              1);
    EXPECT_NE(log().find("E script: step 1"), std::string::npos) << log();

    testing::writeFile(file("script.json"), R"([{"frame": 1, "screenshot": ""}])");
    EXPECT_EQ(run({"--headless", "--scene", testdata("picture.json").string(), "--frames", "2", "--script",
                   file("script.json").string()}),
              1);
    EXPECT_NE(log().find("\"screenshot\" needs a non-empty string"), std::string::npos) << log();
}

// In a window an interstitial waits for its Close button (only a headless run closes it by
// itself): the bot closes it as a player would and goes on into the level.
TEST_F(Pictures, AWindowedAutoplayClosesTheAdsThatWaitAndPlaysOn) {
    const int rc = run({"--autoplay", "--seconds", "25"}, "offscreen", {testing::kWindowedLeakCheck});
    ASSERT_EQ(rc, 0) << log();
    const std::string text = log();
    EXPECT_NE(text.find("ShowInterstitial()"), std::string::npos) << "an ad stood in the way";
    EXPECT_NE(text.find("I autoplay: scene 3 \"gameplay_fire\""), std::string::npos) << text;
    EXPECT_NE(text.find("I level 1  leg 1/"), std::string::npos) << "the bot plays the level";
}

TEST_F(Pictures, AMouseClickInARealWindowPressesTheButton) {
    if (!onPath("xvfb-run") || !onPath("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
    // The game opens its 1280 x 720 window; once it is mapped the mouse clicks the middle of
    // the "GO" button (window coordinates, top left origin), and the run ends on its own.
    const std::string game = "'" + binary().string() + "' --scene '" + testdata("picture.json").string() +
                             "' --seconds 6 --snapshot '" + file("snap.json").string() + "' --data-dir '" +
                             (dir_ / "data").string() + "' --log '" + logFile().string() + "'";
    const std::string session = game + " & game=$!\n"
                                "win=$(timeout 20 xdotool search --sync --onlyvisible --name '^cityfire$' | head -n 1)\n"
                                "[ -n \"$win\" ] || { echo 'no window'; kill $game; wait $game; exit 3; }\n"
                                "sleep 1\n"
                                "xdotool mousemove --window \"$win\" 1110 625 click 1\n"
                                "wait $game\n";
    // No leak check at exit for an X11 window: the checker's own tracer crashes now and then
    // (one run in five under the sanitizers) while it stops the X client's threads, and fails
    // the run. The same game code runs leak-checked headless in the other tests.
    const int rc = spawn({"timeout", "60", "xvfb-run", "-a", "-s", "-screen 0 1600x900x24", "sh", "-c", session},
                         file("stdout.txt"), "x11", {testing::kWindowedLeakCheck});
    ASSERT_EQ(rc, 0) << log();
    auto byPath = objects(file("snap.json"));
    EXPECT_EQ(byPath["Canvas/Go/Label"].getString("text"), "clicked") << log();
    EXPECT_FALSE(byPath["Canvas/Go"].getBool("interactable", true));
}

// A window that closes says why in the log, whoever closed it: destroyed from outside (the next
// frame's drawing fails), the X connection killed, or a signal that SDL makes a quit.
TEST_F(Pictures, AWindowTakenAwayFromOutsideSaysWhyInTheLog) {
    if (!onPath("xvfb-run") || !onPath("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
    struct Case {
        const char* name;
        const char* action;  // shell, with $win and $game
        bool endsInOrder;    // the game's own end, exit code 0
        const char* line;
    };
    const Case cases[] = {
        {"destroyed", "xdotool windowclose \"$win\"", true,
         "I quit: the display refused the game's window (destroyed or taken away by the X server)"},
        {"connection killed", "xdotool windowkill \"$win\"", false,
         "E exit: the connection to the X display broke (the X server went away or closed the game's connection); "
         "Xlib ends the process now"},
        {"SIGTERM", "kill -TERM $game", true, "I quit: the system asked the game to close (a signal or the desktop)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(logFile());
        const std::string game = "'" + binary().string() + "' --scene '" + testdata("picture.json").string() +
                                 "' --seconds 60 --data-dir '" + (dir_ / "data").string() + "' --log '" + logFile().string() + "'";
        const std::string session = game + " & game=$!\n"
                                    "win=$(timeout 20 xdotool search --sync --onlyvisible --name '^cityfire$' | head -n 1)\n"
                                    "[ -n \"$win\" ] || { echo 'no window'; kill $game; wait $game; exit 3; }\n"
                                    "sleep 1\n" + std::string(c.action) + "\n"
                                    "wait $game\n";
        const int rc = spawn({"timeout", "60", "xvfb-run", "-a", "-s", "-screen 0 1280x720x24", "sh", "-c", session},
                             file("stdout.txt"), "x11", {testing::kWindowedLeakCheck});  // as above
        const std::string text = log();
        ASSERT_NE(rc, 3) << text;
        ASSERT_NE(rc, 124) << "the game did not end: " << text;
        if (c.endsInOrder) EXPECT_EQ(rc, 0) << text;
        else EXPECT_NE(rc, 0) << text;
        EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace cf
