/*
 * Runs one shop panel around a cursor, currentItem, that left and right move and visi turns into
 * what is shown. Ownership, cash and the stored choice live in playerProgress, so shops share them
 * and the panel is redrawn from there after a change. Buying goes from buyButtonFunc, which only
 * asks, to buyButtonYes, which charges, unlocks and redraws. Selecting stores the cursor, and the
 * play paths then invoke nextTask to move on. Nearly every method branches on itemsTypes, or calls
 * one that does, to pick the item set or the gun set.
 */
#include "game/frontend/shop_script.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/Text.h"
#include "game/frontend/levelSelection.h"
#include "game/progress/playerProgress.h"
#include "suite/plugins/TolmoFacade.h"

namespace cf {
namespace {

// An unassigned reference is skipped, so a shop may leave out any of its optional buttons or
// panels.
void setActive(const Ref<GameObject>& go, bool on) {
    if (go) go->setActive(on);
}

void setAll(const std::vector<Ref<GameObject>>& objects, bool on) {
    for (const Ref<GameObject>& go : objects) setActive(go, on);
}

// The shop's selection events are optional extras: without an analytics manager they are simply
// not sent (no "splash missing" complaint for every tap).
void logIfAnalytics(TolmoAnalyticsEvent event, int number) {
    if (TolmoFacade::HasAnalytics()) TolmoFacade::LogEvent(event, number);
}

}  // namespace

void shop_script::weaponStats::reflect(Reflector<weaponStats>& r) {
    r.field("damage", &weaponStats::damage).field("stamina", &weaponStats::stamina).field("third", &weaponStats::third);
}

// A missing list counts as an empty row, which makes left and right do nothing and start() settle
// on 0.
int shop_script::entryCount() const { return listWeapons ? listWeapons->childCount() : 0; }

// Any itemsTypes other than kItemSet is treated as the gun set.
bool shop_script::owned(int x) const {
    return itemsTypes == kItemSet ? playerProgress::ITEMIsUnlocked(x) : playerProgress::gunIsUnlocked(x);
}

// The result -1 stands for "no price", given when x is outside the price list, which can be
// shorter than the row of entries. Both buying steps refuse on a negative price before touching
// any cash.
int shop_script::priceOf(int x) const {
    if (x < 0 || x >= static_cast<int>(pricesWeapons.size())) return -1;
    return pricesWeapons[static_cast<std::size_t>(x)];
}

void shop_script::awake() {
    // Both of the shop's questions hold every press while they are up, so nothing behind them
    // (the video button, the arrows) can be pressed by a finger that misses the box.
    for (const Ref<GameObject>& dialog : {buyPanel, panelPurchaseAfter})
        if (dialog && !dialog->getComponent<ModalPanel>()) dialog->addComponent<ModalPanel>();
}

void shop_script::start() {
    // Entry 0 of the gun set is unlocked whenever a shop starts, whichever set that shop sells,
    // and before visi asks about ownership.
    playerProgress::unlockThisGun(0);
    // Each shop opens on its own last selection; a stored index this row does not have (older
    // data, a shorter row) starts at the first entry.
    currentItem = itemsTypes == kItemSet ? playerProgress::getCurrentITEM() : playerProgress::getCurrentSword();
    // With four entries a stored 9 becomes 0. An empty row also ends at 0, because no index is
    // below a count of 0.
    if (currentItem < 0 || currentItem >= entryCount()) currentItem = 0;
    refreshCash();
    visi(currentItem);
}

void shop_script::left() {
    const int n = entryCount();
    if (n == 0) return;
    // Adding n keeps the left operand of % from going negative: with four entries, stepping left
    // from 0 gives (0 - 1 + 4) % 4 = 3.
    currentItem = (currentItem - 1 + n) % n;
    visi(currentItem);
}

void shop_script::right() {
    const int n = entryCount();
    if (n == 0) return;
    // The step past the last entry wraps: from 3 of four entries, (3 + 1) % 4 = 0.
    currentItem = (currentItem + 1) % n;
    visi(currentItem);
}

// Redraws the panel for entry x without moving the cursor or storing anything. Ownership is read
// afresh on each call, so it must run again after an unlock for the buy button and lock to give
// way to select and play.
void shop_script::visi(int x) {
    if (listWeapons) {
        for (int k = 0; k < listWeapons->childCount(); ++k)
            listWeapons->children()[static_cast<std::size_t>(k)]->gameObject().setActive(k == x);
    }
    setActive(selected, false);
    const bool have = owned(x);
    setActive(selectButton, have);
    setActive(playButton, have);
    setActive(buyButton, !have);
    setActive(lockImage, !have);
}

void shop_script::refreshCash() {
    if (myCash) myCash->text = std::to_string(playerProgress::getCash()) + "$";
}

// Only opens the question. No cash moves until buyButtonYes, which looks up the price again for
// the entry under the cursor at that time.
void shop_script::buyButtonFunc() {
    const int price = priceOf(currentItem);
    if (price < 0) {
        Log::error("shop_script on '" + name() + "': entry " + std::to_string(currentItem) + " has no price");
        return;
    }
    setActive(buyPanel, true);
    if (buyMSG) buyMSG->text = "Do you want to purchase this item for " + std::to_string(price) + "$?";
}

void shop_script::buyButtonYes() {
    const int price = priceOf(currentItem);
    if (price < 0) {
        Log::error("shop_script on '" + name() + "': entry " + std::to_string(currentItem) + " has no price");
        return;
    }
    // A second "yes" for what was just bought (two taps in one frame) must not charge again.
    if (owned(currentItem)) {
        setActive(buyPanel, false);
        return;
    }
    // Payment comes before the unlock, so an entry is granted only once it is paid for. At a price
    // of 500, a balance of 499 takes this branch and stays 499, while a balance of 500 passes and
    // ends at 0.
    if (!playerProgress::deductCash(price)) {
        // The question is answered: the note replaces it rather than stacking on it.
        setActive(buyPanel, false);
        setActive(panelPurchaseAfter, true);
        return;
    }
    // A bought item is unlocked but not selected; the stored item choice changes only through
    // SELECT_THIS or buttonGallon.
    if (itemsTypes == kItemSet) {
        playerProgress::unlockThisITEM(currentItem);
        setActive(buyPanel, false);
        refreshCash();
        visi(currentItem);
        // Events count entries from 1, so index 1 is reported as item 2.
        logIfAnalytics(TolmoAnalyticsEvent::ItemPurchased, currentItem + 1);
    } else {
        // The unlock precedes SELECT_THIS because that call redraws through visi, which must
        // already find the entry owned. Selecting first also means the selection event is sent
        // before the purchase event.
        playerProgress::unlockThisGun(currentItem);
        setActive(buyPanel, false);
        SELECT_THIS();
        visi(currentItem);
        refreshCash();
        logIfAnalytics(TolmoAnalyticsEvent::VehiclePurchased, currentItem + 1);
    }
}

void shop_script::buyButtonNo() {
    setActive(buyPanel, false);
    setActive(panelPurchaseAfter, false);
}

// Stores the cursor as the current choice without checking ownership. That is left to the callers:
// visi shows the select and play buttons only for owned entries, and buyButtonYes unlocks before
// it calls this.
void shop_script::SELECT_THIS() {
    if (itemsTypes == kItemSet) {
        // The item row chooses the item only; the vehicle choice stays as it was.
        playerProgress::setCurrentITEM(currentItem);
        logIfAnalytics(TolmoAnalyticsEvent::ItemSelect, currentItem + 1);
        TolmoFacade::ShowInterstitial(PlaceholderName::ItemSelectNext);
        visi(currentItem);
        return;
    }
    // A vehicle choice is kept under two settings, this one and the current gun below, both given
    // the same index. start() reads this one back to place the cursor, so the two must be written
    // together.
    playerProgress::setCurrentSword(currentItem);
    logIfAnalytics(TolmoAnalyticsEvent::VehicleSelect, currentItem + 1);
    TolmoFacade::ShowInterstitial(PlaceholderName::ItemSelectNext);
    playerProgress::setCurrentGun(currentItem);
    visi(currentItem);
}

void shop_script::PLAY_BUTTON() {
    // The choice is stored before nextTask runs, so whatever it triggers already finds the new
    // selection.
    SELECT_THIS();
    nextTask.invoke();
}

// Works on the index its button passes in, not on the cursor, which stays where it was. An owned
// item is stored first and nextTask comes last, so the next step sees the choice.
void shop_script::buttonGallon(int i) {
    // The lock overlay keeps a locked item from being chosen.
    if (!playerProgress::ITEMIsUnlocked(i)) {
        Log::info("shop_script: item " + std::to_string(i) + " is locked");
        return;
    }
    playerProgress::setCurrentITEM(i);
    logIfAnalytics(TolmoAnalyticsEvent::GameModeSelected, i + 1);
    TolmoFacade::ShowInterstitial(PlaceholderName::Location1);
    TolmoFacade::ShowCrossPromotionIcons(CrossPromotionScreen::Loading);
    nextTask.invoke();
}

// Brings each item button in line with ownership: child k of the parent is taken as item k, so the
// order of the children matters. It is a snapshot and has to be called again after an unlock.
void shop_script::buttonGallonRefreshold1() {
    if (!GallonsParent) return;
    for (int k = 0; k < GallonsParent->childCount(); ++k) {
        GameObject& item = GallonsParent->children()[static_cast<std::size_t>(k)]->gameObject();
        const bool unlocked = playerProgress::ITEMIsUnlocked(k);
        // The lock is the second child; a button with fewer children has no overlay to switch.
        if (item.transform().childCount() > 1) item.transform().children()[1]->gameObject().setActive(!unlocked);
        if (Button* button = item.getComponent<Button>()) button->setInteractable(unlocked);
    }
}

void shop_script::watchVideo() {
    TolmoFacade::LogEvent(TolmoAnalyticsEvent::WatchVideoEarnCoins);
    // The callback can arrive long after this call, so it captures a Ref and tests it instead of
    // keeping a bare this. If the shop is gone by then, no reward is paid.
    const Ref<shop_script> self(this);
    TolmoFacade::ShowRewardedVideo(PlaceholderName::MainMenuRewarded, [self](const std::string&, const std::string&) {
        if (self) self->giveReward();
    });
}

void shop_script::giveReward() {
    playerProgress::addCash(kVideoBonus);
    refreshCash();
}

void shop_script::backButton() { setAll(listShop, false); }

void shop_script::zNextShop() { setAll(nextShop, true); }

bool shop_script::backOneStep() {
    if (!gameObject().activeInHierarchy()) return false;
    const auto open = [](const Ref<GameObject>& go) { return go && go->activeInHierarchy(); };
    if (open(buyPanel) || open(panelPurchaseAfter)) {
        buyButtonNo();
        return true;
    }
    // Hiding comes before showing, so an object listed by both shops ends up visible.
    backButton();
    // The shop whose play button led here comes back, one screen up the way the player came.
    for (shop_script* shop : GameObject::findObjectsOfType<shop_script>(true)) {
        // The search covers hidden shops too, since the earlier one was switched off when this one
        // opened.
        if (shop == this) continue;
        for (const Ref<GameObject>& next : shop->nextShop)
            if (next.get() == &gameObject()) {
                setAll(shop->listShop, true);
                return true;
            }
    }
    // No shop leads here, so closing this one was the whole step; it still counts as handled.
    return true;
}

void shop_script::zNextScene() {
    // The level is started by the levelSelection screen; without one, an error is logged and
    // nothing starts.
    if (levelSelection* screen = GameObject::findObjectOfType<levelSelection>(true)) screen->realPlay();
    else Log::error("shop_script on '" + name() + "': no levelSelection in the scene to start the level");
}

// These strings are the names by which members can be reached from data, so they must be kept in
// step with whatever refers to them. The cursor and backOneStep are left out and cannot be reached
// this way.
void shop_script::reflect(Reflector<shop_script>& r) {
    r.field("listWeapons", &shop_script::listWeapons)
        .field("pricesWeapons", &shop_script::pricesWeapons)
        .field("buyButton", &shop_script::buyButton)
        .field("selectButton", &shop_script::selectButton)
        .field("selected", &shop_script::selected)
        .field("lockImage", &shop_script::lockImage)
        .field("playButton", &shop_script::playButton)
        .field("buyText", &shop_script::buyText)
        .field("buyMSG", &shop_script::buyMSG)
        .field("buyPanel", &shop_script::buyPanel)
        .field("myCash", &shop_script::myCash)
        .field("panelPurchaseAfter", &shop_script::panelPurchaseAfter)
        .field("itemsTypes", &shop_script::itemsTypes)
        .field("listShop", &shop_script::listShop)
        .field("nextShop", &shop_script::nextShop)
        .field("nextTask", &shop_script::nextTask)
        .field("GallonsParent", &shop_script::GallonsParent)
        .field("weaponInfo", &shop_script::weaponInfo)
        .field("panelInfo", &shop_script::panelInfo)
        .field("infoDull", &shop_script::infoDull)
        .field("infoBri", &shop_script::infoBri)
        .field("imgDamage", &shop_script::imgDamage)
        .field("imgStamina", &shop_script::imgStamina)
        .field("img3rd", &shop_script::img3rd)
        .method("left", &shop_script::left)
        .method("right", &shop_script::right)
        .method("visi", &shop_script::visi)
        .method("refreshCash", &shop_script::refreshCash)
        .method("buyButtonFunc", &shop_script::buyButtonFunc)
        .method("buyButtonYes", &shop_script::buyButtonYes)
        .method("buyButtonNo", &shop_script::buyButtonNo)
        .method("SELECT_THIS", &shop_script::SELECT_THIS)
        .method("PLAY_BUTTON", &shop_script::PLAY_BUTTON)
        .method("buttonGallon", &shop_script::buttonGallon)
        .method("buttonGallonRefreshold1", &shop_script::buttonGallonRefreshold1)
        .method("watchVideo", &shop_script::watchVideo)
        .method("giveReward", &shop_script::giveReward)
        .method("backButton", &shop_script::backButton)
        .method("zNextShop", &shop_script::zNextShop)
        .method("zNextScene", &shop_script::zNextScene)
        .method("buttonGallonRefresh", &shop_script::buttonGallonRefresh);
}

}  // namespace cf
