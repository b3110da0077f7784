// A publisher server that sends too much: a list of a hundred games, pictures that claim or
// hold far more pixels than a promotion needs. The game keeps what it can afford, refuses the
// rest with an error line, and never asks for more than it will keep.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Log.h"
#include "suite/ads/crosspromotion/CrossPromoTestSupport.h"
#include "suite/ads/crosspromotion/CrossPromotionServerController.h"
#include "suite/plugins/TolmoAllPluginsDonotDestroy.h"
#include "suite/plugins/TolmoDomains.h"

namespace cf {
namespace {

const std::string kGroupPath = "/CrossPromotion/GroupsController.php";
const std::string kSwitchPath = "/CrossPromotion/EnableController.php";
const std::string kListPath = "/CrossPromotion/MoreApps.json";

std::string package(int n) { return "com.tolmo.game" + std::to_string(n); }

std::string listOf(int games) {
    std::string list = R"({"Group1": [)";
    for (int n = 0; n < games; ++n) list += (n > 0 ? ", \"" : "\"") + package(n) + "\"";
    return list + "]}";
}

// A real PNG of one colour (it compresses to little on the wire, however many pixels it has).
std::string solidPng(int width, int height) {
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0x80);
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &out, width, height, 4, pixels.data(), width * 4);
    return out;
}

// Only the header of a PNG: it claims a size, and the decoder must refuse before it takes any
// memory for the pixels.
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    const auto be32 = [&png](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
    };
    be32(13);
    png += "IHDR";
    be32(width);
    be32(height);
    png += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);  // the decoder does not check the checksum
    return png;
}

class CrossPromoHostileServer : public ::testing::Test {
protected:
    void SetUp() override { TypeRegistry::add<CrossPromotionServerController>("CrossPromotionServerController"); }
    void TearDown() override {
        CrossPromotionServerController::_onCrossPromoIconLoaded.clear();
        CrossPromotionServerController::_onInterstitialLoaded.clear();
    }

    void start(int games) {
        server.text(kGroupPath, "Group1");
        server.text(kSwitchPath, "1");
        server.text(kListPath, listOf(games), 200, "application/json");
        server.start();
        ASSERT_TRUE(TolmoDomains::setConfigBase(server.base()));
        GameObject& root = GameObject::create("TolmoAllPlugins");
        root.addComponent<TolmoAllPluginsDonotDestroy>()->_domianNameURL = DomainName::BRISOMAR_DOT_COM;
        root.addComponent<cptest::GateOpener>()->tolmoLogs = true;
        CrossPromotionServerController::_onCrossPromoIconLoaded.add(
            [this](const std::vector<AppDetails>& list) { icons = list.size(); });
        CrossPromotionServerController::_onInterstitialLoaded.add(
            [this](const std::vector<AppDetails>& list) { interstitials = list.size(); });
        GameObject::create("CrossPromotion").addComponent<CrossPromotionServerController>();
    }
    void servePictures(int games, const std::string& icon, const std::string& interstitial) {
        for (int n = 0; n < games; ++n) {
            server.text("/CrossPromotion/Icons/" + package(n) + ".png", icon, 200, "image/png");
            server.text("/CrossPromotion/Interstitials/" + package(n) + ".jpg", interstitial, 200, "image/png");
        }
    }
    // Until both picture rounds have been through every game they asked for.
    void waitForPictures(int asked) {
        cptest::pumpUntil(engine, [&] {
            int seen = 0;
            for (const std::string& r : server.requests())
                seen += r.rfind("/CrossPromotion/Icons/", 0) == 0 || r.rfind("/CrossPromotion/Interstitials/", 0) == 0;
            return seen >= 2 * asked;
        }, 30.0);
        cptest::pumpFor(engine, 0.3);
    }
    int linesWith(const std::string& start, const std::string& part) const {
        int n = 0;
        for (const std::string& l : log.lines()) n += l.rfind(start, 0) == 0 && l.find(part) != std::string::npos;
        return n;
    }

    Engine engine;
    cptest::PublisherServer server;
    Log::Capture log;
    std::size_t icons = 0, interstitials = 0;
};

TEST_F(CrossPromoHostileServer, AHugeListIsCutToTheFirstSixteenGames) {
    const std::string small = solidPng(8, 8);
    servePictures(100, small, small);
    start(100);
    waitForPictures(16);
    EXPECT_EQ(linesWith("E ", "Cross Promo list has 100 games; only the first 16 are loaded"), 1);
    EXPECT_EQ(icons, 16u);
    EXPECT_EQ(interstitials, 16u);
    EXPECT_FALSE(server.requested("/CrossPromotion/Icons/" + package(16) + ".png")) << "nothing past the cut is fetched";
}

TEST_F(CrossPromoHostileServer, PicturesOfMoreThanTheCapAreRefusedBeforeTheirPixelsAreTaken) {
    // 4096 x 4096 would be 64 MB each once decoded.
    servePictures(3, pngClaiming(4096, 4096), pngClaiming(8192, 8192));
    start(3);
    waitForPictures(3);
    EXPECT_EQ(linesWith("E Cross Promo picture refused: Icons/", "4096x4096 is out of range"), 3);
    EXPECT_EQ(linesWith("E Cross Promo picture refused: Interstitials/", "8192x8192 is out of range"), 3)
        << ::testing::PrintToString(log.lines());
    EXPECT_EQ(icons, 0u);
    EXPECT_EQ(interstitials, 0u);
}

TEST_F(CrossPromoHostileServer, AllPicturesTogetherStayWithinTheirBudget) {
    // Sixteen games of two 1024 x 1024 pictures: 128 MB decoded, twice the budget.
    const std::string big = solidPng(1024, 1024);
    servePictures(16, big, big);
    start(16);
    waitForPictures(16);
    const std::size_t kept = icons + interstitials;
    EXPECT_EQ(kept, 16u) << "64 MB holds sixteen 4 MB pictures";
    EXPECT_EQ(linesWith("E Cross Promo picture refused: ", "the pictures would take more than 64 MB"), 16);
}

}  // namespace
}  // namespace cf
