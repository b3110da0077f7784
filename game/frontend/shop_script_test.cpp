/*
 * Plays the two shops as a player would: the real level selection scene is loaded, buttons are
 * clicked by path, and results are read from stored preferences, visible objects, analytics events
 * and requested ads. The fixture seeds a known save before each test, and a test adds its own cash
 * or ownership before calling open, because the shop reads them when it starts. The view helper
 * squeezes what a shop shows into one string, so a whole display state is compared at once.
 */
#include "game/frontend/shop_script.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/FrontendTesting.h"
#include "game/frontend/levelSelection.h"

namespace cf {
namespace {

class ShopTest : public testing::FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // Stands for an install that is already seeded, owning item 0. No vehicle is marked as
        // owned, since the shop's start unlocks vehicle 0 by itself. Tests of a fresh install wipe
        // these values first.
        PlayerPrefs::setInt("initOnce", 100);
        PlayerPrefs::setInt("OPENLEVELS", 10);
        PlayerPrefs::setInt("ITEMS0", 10);
    }
    // Opens the level selection and then the shop at `path`, as the player would get there.
    shop_script& open(const char* shop) {
        addAds();
        addAnalytics();
        load(2);
        frame();
        // The shop is hidden until opened, so it is looked up with anyObject rather than find,
        // which click uses for objects that must be shown.
        GameObject* go = anyObject(shop);
        EXPECT_NE(go, nullptr) << shop;
        go->setActive(true);
        frame();  // the shop's start
        return *go->getComponent<shop_script>();
    }
    void click(const std::string& path) {
        GameObject* go = find(path);
        ASSERT_NE(go, nullptr) << path << " is not shown";
        // An empty result from click means the press went through; any other text appears in the
        // failure message.
        EXPECT_EQ(go->getComponent<Button>()->click(), "") << path;
    }
    static std::string text(const std::string& path) {
        const GameObject* go = anyObject(path);
        // A missing object yields a marker text, so the comparison fails with the path in view
        // instead of dereferencing null.
        return go != nullptr ? go->getComponent<Text>()->text : "<" + path + " missing>";
    }
    // Which of the shop's entry displays are shown, and its buttons.
    static std::string view(const char* shop) {
        // Writes one digit for each entry, 1 if shown, then the names of the visible buttons in a
        // fixed order. "0100 Buy Lock" is the second of four entries, not owned.
        std::string out;
        const GameObject* entries = anyObject(std::string(shop) + "/Entries");
        for (const Transform* t : entries->transform().children()) out += t->gameObject().activeSelf() ? "1" : "0";
        for (const char* b : {"Buy", "Lock", "Select", "Play", "Selected"})
            if (active(std::string(shop) + "/" + b)) out += std::string(" ") + b;
        return out;
    }
};

TEST_F(ShopTest, AFreshInstallShowsTheFirstVehicleOwned) {
    // Removes what the fixture seeded, so the 10 found in GUNS0 below can only have been written
    // after this point.
    PlayerPrefs::deleteAll();
    shop_script& shop = open("VehicleShop");
    EXPECT_EQ(shop.cursor(), 0);
    EXPECT_EQ(PlayerPrefs::getInt("GUNS0"), 10);
    EXPECT_EQ(view("VehicleShop"), "1000 Select Play");
    EXPECT_EQ(text("VehicleShop/CashText"), "0$");
}

TEST_F(ShopTest, LeftAndRightWrapAroundTheRow) {
    shop_script& shop = open("VehicleShop");
    ASSERT_EQ(shop.entryCount(), 4);
    struct Step {
        const char* press;
        int cursor;
        const char* view;
    };
    // The first step wraps left from 0 to 3 and the second wraps back, then four steps right cross
    // the whole row. Only entry 0 is owned, so it alone shows Select and Play.
    const Step steps[] = {
        {"Left", 3, "0001 Buy Lock"}, {"Right", 0, "1000 Select Play"}, {"Right", 1, "0100 Buy Lock"},
        {"Right", 2, "0010 Buy Lock"}, {"Right", 3, "0001 Buy Lock"},   {"Right", 0, "1000 Select Play"},
    };
    for (const Step& s : steps) {
        click(std::string("VehicleShop/") + s.press);
        EXPECT_EQ(shop.cursor(), s.cursor) << s.press;
        EXPECT_EQ(view("VehicleShop"), s.view) << s.press;
    }
}

TEST_F(ShopTest, BuyingWithExactlyThePriceSpendsItAllAndSelectsTheVehicle) {
    PlayerPrefs::setInt("CASH", 500);
    shop_script& shop = open("VehicleShop");
    // The price is set by the test so that the result does not hang on the scene's data. Setting
    // it after opening works because the price is looked up at each press.
    shop.pricesWeapons[3] = 500;
    click("VehicleShop/Left");
    click("VehicleShop/Buy");
    EXPECT_TRUE(active("VehicleShop/BuyPanel"));
    EXPECT_EQ(text("VehicleShop/BuyPanel/BuyMessage"), "Do you want to purchase this item for 500$?");
    click("VehicleShop/BuyPanel/BuyYes");
    // Called directly because the first answer has closed the panel, leaving no button to click.
    // The ownership check must stop it: with 0 cash left, a second charge would bring up the
    // no-cash note.
    shop.buyButtonYes();  // a second tap that came in the same frame
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::getInt("CASH", -1), 0);
    EXPECT_EQ(PlayerPrefs::getInt("GUNS3"), 10);
    EXPECT_EQ(PlayerPrefs::getInt("GUNS", -1), 3);
    EXPECT_EQ(PlayerPrefs::getInt("currentSword", -1), 3);
    EXPECT_FALSE(active("VehicleShop/BuyPanel"));
    EXPECT_EQ(view("VehicleShop"), "0001 Select Play");
    EXPECT_EQ(text("VehicleShop/CashText"), "0$");
    // Index 3 is reported as 4, and the selection comes first because buyButtonYes selects before
    // it logs the purchase.
    EXPECT_EQ(events(), (std::vector<std::string>{"vehicle-4-selected", "vehicle-4-purchased"}));
    EXPECT_EQ(ads->interstitialPlacements(), std::vector<PlaceholderName>{PlaceholderName::ItemSelectNext});
}

TEST_F(ShopTest, APurchaseTheBalanceDoesNotCoverChangesNothing) {
    // One short of the price, the closest balance that must still be refused.
    PlayerPrefs::setInt("CASH", 499);
    shop_script& shop = open("VehicleShop");
    shop.pricesWeapons[3] = 500;
    click("VehicleShop/Left");
    click("VehicleShop/Buy");
    click("VehicleShop/BuyPanel/BuyYes");
    EXPECT_EQ(PlayerPrefs::getInt("CASH"), 499);
    EXPECT_FALSE(PlayerPrefs::hasKey("GUNS3"));
    // Opening a shop does not store a selection, so this key would exist only if the refused
    // purchase had gone on to select.
    EXPECT_FALSE(PlayerPrefs::hasKey("GUNS"));
    EXPECT_TRUE(active("VehicleShop/NoCashPanel"));
    EXPECT_FALSE(active("VehicleShop/BuyPanel")) << "the note replaces the answered question, not stacked on it";
    EXPECT_EQ(view("VehicleShop"), "0001 Buy Lock");
    EXPECT_EQ(events(), std::vector<std::string>{});
    click("VehicleShop/NoCashPanel/NoCashClose");
    EXPECT_FALSE(active("VehicleShop/NoCashPanel"));
    EXPECT_FALSE(active("VehicleShop/BuyPanel"));
}

TEST_F(ShopTest, ACompletedVideoPaysExactlyOneHundred) {
    PlayerPrefs::setInt("CASH", 1200);
    open("VehicleShop");
    EXPECT_EQ(text("VehicleShop/CashText"), "1200$");
    click("VehicleShop/WatchVideo");
    EXPECT_EQ(ads->rewarded, std::vector<PlaceholderName>{PlaceholderName::MainMenuRewarded});
    EXPECT_EQ(PlayerPrefs::getInt("CASH"), 1200) << "nothing before the video completes";
    // Completing the video runs the callback that watchVideo handed over, which pays 100 and
    // redraws the cash: 1200 becomes 1300.
    ads->reward();
    EXPECT_EQ(PlayerPrefs::getInt("CASH"), 1300);
    EXPECT_EQ(text("VehicleShop/CashText"), "1300$");
    EXPECT_EQ(events(), std::vector<std::string>{"watch-video-EarnCoins"});
}

TEST_F(ShopTest, PlayInTheVehicleShopGoesOnToTheExtinguisherShopWithItsLocksShown) {
    // Together with item 0 from the fixture this makes items 0 and 2 owned, so locked and unlocked
    // buttons alternate in the loop below.
    PlayerPrefs::setInt("ITEMS2", 10);
    open("VehicleShop");
    click("VehicleShop/Play");
    EXPECT_EQ(PlayerPrefs::getInt("GUNS", -1), 0);
    EXPECT_FALSE(active("VehicleShop"));
    ASSERT_TRUE(active("ExtinguisherShop"));
    for (int k = 0; k < 4; ++k) {
        const std::string item = "ExtinguisherShop/Items/Item" + std::to_string(k);
        const bool owned = k == 0 || k == 2;
        // The test never calls buttonGallonRefreshold1 itself, so pressing Play has to bring the
        // locks up to date.
        EXPECT_EQ(active(item + "/Lock"), !owned) << item;
        EXPECT_EQ(find(item)->getComponent<Button>()->interactable, owned) << item;
    }
}

// The phone's back key: one screen at a time, the open question first, the way the player came.
TEST_F(ShopTest, TheBackKeyStepsBackOneScreenAtATime) {
    PlayerPrefs::setInt("CASH", 10);
    open("VehicleShop");
    const auto back = [this] {
        // One call is one full key press: held for the first frame and let go in the second, so it
        // counts as a single step back.
        InputState held;
        held.holdKey(KeyCode::Escape);
        Input::applyFrame(held, 1.f / 60.f);
        frame();
        Input::applyFrame(InputState{}, 1.f / 60.f);
        frame();
        Input::applyFrame(InputState{}, 1.f / 60.f);  // the key's release is over: later frames see nothing
    };
    // Moves to entry 3, which is not owned, so that Buy is there to press.
    click("VehicleShop/Left");
    click("VehicleShop/Buy");
    click("VehicleShop/BuyPanel/BuyYes");  // too little cash: the question and the no-cash note
    ASSERT_TRUE(active("VehicleShop/NoCashPanel"));
    back();
    EXPECT_FALSE(active("VehicleShop/NoCashPanel"));
    EXPECT_FALSE(active("VehicleShop/BuyPanel"));
    EXPECT_TRUE(active("VehicleShop")) << "the question went, the shop stays";

    // Returns to entry 0, since Play is shown only for an owned entry.
    click("VehicleShop/Right");
    click("VehicleShop/Play");
    ASSERT_TRUE(active("ExtinguisherShop"));
    back();
    EXPECT_FALSE(active("ExtinguisherShop"));
    EXPECT_TRUE(active("VehicleShop")) << "back to the shop the player came from";
    back();
    EXPECT_FALSE(active("VehicleShop"));
    EXPECT_TRUE(active("Levels")) << "back on the level list";
    EXPECT_EQ(activeIndex(), 2);
    back();
    // Gives the scene switch one more frame to take effect.
    frame();
    EXPECT_EQ(activeIndex(), 1) << "and from the level list to the menu";
}

TEST_F(ShopTest, ChoosingAnOwnedExtinguisherSetsTheModeAndStartsTheLevel) {
    PlayerPrefs::setInt("GUNS", 2);
    shop_script& shop = open("ExtinguisherShop");
    // This shop was opened directly and not through Play, so its item buttons are refreshed by
    // hand before one is clicked.
    shop.buttonGallonRefreshold1();
    click("ExtinguisherShop/Items/Item0");
    EXPECT_EQ(PlayerPrefs::getInt("ITEMS", -1), 0);
    EXPECT_EQ(PlayerPrefs::getInt("GUNS"), 2) << "the vehicle choice stays";
    EXPECT_EQ(events(), std::vector<std::string>{"gamemode-1-selected"});
    EXPECT_EQ(ads->interstitialPlacements(), std::vector<PlaceholderName>{PlaceholderName::Location1});
    // The request is noted at once, while the scene itself changes in the frame that follows.
    EXPECT_TRUE(GameObject::findObjectOfType<levelSelection>()->playRequested());
    frame();
    EXPECT_EQ(activeIndex(), 3);
}

TEST_F(ShopTest, BuyingAnExtinguisherUnlocksItOnceAndLiftsItsLock) {
    PlayerPrefs::setInt("CASH", 4000);
    PlayerPrefs::setInt("GUNS", 1);
    shop_script& shop = open("ExtinguisherShop");
    shop.buttonGallonRefreshold1();
    // Called directly, since the button of a locked item is not interactable; this checks the
    // guard inside the method.
    shop.buttonGallon(1);
    EXPECT_FALSE(PlayerPrefs::hasKey("ITEMS")) << "a locked extinguisher cannot be chosen";

    // Moves the cursor from 0 to 1, the item priced at 1500, so 4000 in cash leaves 2500.
    click("ExtinguisherShop/Right");
    click("ExtinguisherShop/Buy");
    EXPECT_EQ(text("ExtinguisherShop/BuyPanel/BuyMessage"), "Do you want to purchase this item for 1500$?");
    click("ExtinguisherShop/BuyPanel/BuyYes");
    EXPECT_EQ(PlayerPrefs::getInt("CASH"), 2500);
    EXPECT_EQ(PlayerPrefs::getInt("ITEMS1"), 10);
    // buyButtonYes does not touch these overlays, so the click on BuyYes has to set off their
    // refresh as well.
    EXPECT_FALSE(active("ExtinguisherShop/Items/Item1/Lock"));
    EXPECT_EQ(view("ExtinguisherShop"), "0100 Select Play") << "an owned item is not offered again";
    // No selection event appears, because buying an item only unlocks it; choosing it takes the
    // separate press below.
    EXPECT_EQ(events(), std::vector<std::string>{"item-2-purchased"});

    click("ExtinguisherShop/Select");
    EXPECT_EQ(PlayerPrefs::getInt("ITEMS"), 1);
    EXPECT_EQ(PlayerPrefs::getInt("GUNS"), 1) << "selecting an item keeps the vehicle";
    // The item branch of SELECT_THIS returns before either vehicle setting is written.
    EXPECT_FALSE(PlayerPrefs::hasKey("currentSword"));
}

TEST_F(ShopTest, AStoredSelectionOutsideTheRowStartsAtTheFirstEntry) {
    // The row has four entries, so 9 is past its end, as data saved for a longer row would be.
    PlayerPrefs::setInt("currentSword", 9);
    shop_script& shop = open("VehicleShop");
    EXPECT_EQ(shop.cursor(), 0);
    EXPECT_EQ(view("VehicleShop"), "1000 Select Play");
}

// A shop opens over the level selection: a backdrop that lets the grid and the SHOP button
// through puts their texts under the shop's own (the cash over "SHOP").
TEST_F(ShopTest, EachShopHidesTheLevelSelectionBehindIt) {
    for (const char* shop : {"VehicleShop", "ExtinguisherShop"}) {
        SCOPED_TRACE(shop);
        open(shop);
        const GameObject* backdrop = anyObject(std::string(shop) + "/Background");
        ASSERT_NE(backdrop, nullptr);
        const auto* rect = backdrop->getComponent<RectTransform>();
        ASSERT_NE(rect, nullptr);
        // Anchors from corner to corner stretch the backdrop with its parent, and an alpha of 1
        // lets nothing behind it show through.
        EXPECT_EQ(rect->anchorMin, glm::vec2(0.f, 0.f));
        EXPECT_EQ(rect->anchorMax, glm::vec2(1.f, 1.f));
        EXPECT_EQ(backdrop->getComponent<Image>()->color.a, 1.f);
    }
}

}  // namespace
}  // namespace cf
