/*
 * Builds small canvases in code on a 1280 x 720 screen and checks the rectangles and hit tests
 * that come out of them. The helpers nest: box calls widget, which hangs a new object with a
 * RectTransform under a parent, and canvas supplies the root. The expected numbers rely on a
 * canvas scale of 1 until a test changes the screen size or the canvas settings. Creation order
 * matters, since later siblings are drawn in front of earlier ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiTesting.h"

namespace cf {
namespace {

using ::testing::ElementsAre;

class UiLayoutTest : public testing::UiTest {
protected:
    GameObject& canvas(const std::string& name = "Canvas", int order = 0) {
        GameObject& go = GameObject::create(name);
        go.addComponent<Canvas>()->sortingOrder = order;
        return go;
    }
    // Position and size are in layout units, which equal pixels only at canvas scale 1. No graphic
    // is added, so the object is laid out but takes no presses yet.
    GameObject& widget(GameObject& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                       glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
        GameObject& go = GameObject::create(name, &parent.transform());
        auto* rt = go.addComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return go;
    }
    // With anchors and pivot at zero, min is measured from the parent's lower left corner: min
    // (10, 10) in a parent at (400, 200) puts the corner at (410, 210). The Image makes the object
    // a pointer target.
    GameObject& box(GameObject& parent, const std::string& name, glm::vec2 min, glm::vec2 size) {
        GameObject& go = widget(parent, name, {0, 0}, {0, 0}, {0, 0}, min, size);
        go.addComponent<Image>();
        return go;
    }
};

// The anchors pick a region of the parent, sizeDelta is added to that region's size, and the pivot
// is the point that stays put under scaling. Top right: the pivot sits at (1280 - 10, 720 - 10) =
// (1270, 710), so a 100 x 50 box starts at (1170, 660). Full stretch: 1280 - 40 by 720 - 20 gives
// 1240 x 700 centred on (640, 360). Mirrored: the box runs from x = 100 back to 0, yet min stays
// below max.
TEST_F(UiLayoutTest, RectanglesFollowAnchorsPivotPositionSizeAndScale) {
    GameObject& root = canvas();
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        glm::vec3 scale;
        UiRect expected;
    };
    const Case cases[] = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1, 1}, {{590, 335}, {690, 385}}},
        {"corner pivot", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1, 1}, {{10, 20}, {110, 70}}},
        {"top right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1, 1}, {{1170, 660}, {1270, 710}}},
        {"full stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {1, 1, 1}, {{20, 10}, {1260, 710}}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 80}, {1, 1, 1}, {{0, 5}, {1280, 85}}},
        {"scaled about the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {2, 2, 1}, {{540, 310}, {740, 410}}},
        {"scaled to nothing", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0, 0}, {{640, 360}, {640, 360}}},
        {"mirrored", {0, 0}, {0, 0}, {0, 0}, {100, 0}, {100, 50}, {-1, 1, 1}, {{0, 0}, {100, 50}}},
    };
    for (const Case& c : cases) {
        GameObject& go = widget(root, c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        go.transform().setLocalScale(c.scale);
        const UiRect r = go.getComponent<RectTransform>()->screenRect();
        EXPECT_EQ(r.min, c.expected.min) << c.name;
        EXPECT_EQ(r.max, c.expected.max) << c.name;
    }
}

TEST_F(UiLayoutTest, ChildrenLayOutInsideTheirParentAndTheCanvasScalesToTheScreen) {
    GameObject& root = canvas();
    // The panel covers (100, 100) to (500, 300). The button's top right corner is pinned to the
    // panel's, so it covers (450, 250) to (500, 300).
    GameObject& panel = widget(root, "Panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});
    GameObject& button = widget(panel, "Button", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
    GameObject& group = GameObject::create("Group", &button.transform());  // no RectTransform: passes through
    GameObject& label = widget(group, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    EXPECT_EQ(ui::screenRectOf(button), (UiRect{{450, 250}, {500, 300}}));
    EXPECT_EQ(ui::screenRectOf(label), (UiRect{{450, 250}, {500, 300}}));

    // Twice the reference size: every unit is two pixels.
    Screen::setSize({2560, 1440});
    EXPECT_EQ(ui::screenRectOf(button), (UiRect{{900, 500}, {1000, 600}}));

    // A wider screen: matching the width, the height or half of each.
    Screen::setSize({2560, 720});
    Canvas& c = *root.getComponent<Canvas>();
    struct Case { float match, scale; };
    // The screen is 2 times the reference width and 1 times its height. Half way between them is
    // the geometric mean, sqrt(2 * 1), not the average 1.5.
    for (const Case k : {Case{0.f, 2.f}, Case{1.f, 1.f}, Case{0.5f, std::sqrt(2.f)}})  {
        c.matchWidthOrHeight = k.match;
        EXPECT_FLOAT_EQ(c.scaleFactor(Screen::size()), k.scale) << k.match;
    }
    c.scaleWithScreenSize = false;
    // At a constant scale of 1 the button is back at its first place: the panel hangs from the
    // lower left corner, so the extra width does not move it.
    EXPECT_EQ(ui::screenRectOf(button), (UiRect{{450, 250}, {500, 300}}));
    c.scaleWithScreenSize = true;
    c.referenceResolution = {0, 720};
    EXPECT_EQ(c.scaleFactor(Screen::size()), 1.f) << "a bad reference size does not poison the layout";
}

TEST_F(UiLayoutTest, TheFrontmostTargetTakesThePoint) {
    // Made first, drawn last: the sorting order decides, not the order of the scene.
    GameObject& front = canvas("Front", 5);
    GameObject& back = canvas("Back", 0);
    GameObject& under = box(back, "Under", {0, 0}, {300, 300});
    GameObject& over = box(back, "Over", {100, 100}, {100, 100});
    // Popup covers (250, 250) to (350, 350), so (275, 275) lies in Popup and Under but outside
    // Over, which ends at 200.
    GameObject& popup = box(front, "Popup", {250, 250}, {100, 100});

    EXPECT_EQ(ui::hitTest({50, 50}), &under);
    EXPECT_EQ(ui::hitTest({150, 150}), &over) << "a later sibling is drawn over an earlier one";
    EXPECT_EQ(ui::hitTest({275, 275}), &popup) << "a higher sorting order is on top";
    EXPECT_THAT(ui::hitTestAll({275, 275}), ElementsAre(&popup, &under));
    EXPECT_EQ(ui::hitTest({1000, 600}), nullptr);
    EXPECT_EQ(ui::hitTest({300, 50}), nullptr) << "the far edge belongs to the next rectangle";

    front.getComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(ui::hitTest({275, 275}), &under);
}

// A dialog over a screen: presses beside its box go nowhere, its own buttons and anything
// drawn in front of it (an alert, an ad) still work, and closing it gives the screen back.
TEST_F(UiLayoutTest, AShownDialogHoldsEveryPressOfTheScreensBehindIt) {
    GameObject& screen = canvas("Screen", 0);
    GameObject& videoButton = box(screen, "Video", {0, 0}, {300, 300});
    GameObject& dialog = box(screen, "Question", {400, 200}, {400, 300});
    // The mark splits the drawing order: Video comes before the dialog and is shut out, while Yes
    // is its child and DrawnAfter a later sibling, so both stay reachable.
    dialog.addComponent<ModalPanel>();
    GameObject& yes = box(dialog, "Yes", {10, 10}, {100, 50});
    GameObject& later = box(screen, "DrawnAfter", {1000, 600}, {100, 100});
    GameObject& alertCanvas = canvas("Alert", 10);
    GameObject& ok = box(alertCanvas, "OK", {50, 50}, {100, 100});
    alertCanvas.setActive(false);

    struct Case { glm::vec2 at; GameObject* hit; const char* what; };
    const Case shown[] = {
        {{50, 50}, &dialog, "the button behind is out of reach"},
        {{420, 220}, &yes, "the dialog's own button"},
        {{500, 400}, &dialog, "the dialog's box"},
        {{1050, 650}, &later, "drawn in front of the dialog"},
        {{1270, 20}, &dialog, "empty screen beside it"},
    };
    for (const Case& c : shown) EXPECT_EQ(ui::hitTest(c.at), c.hit) << c.what;
    // The two functions differ here: the list holds only targets under the point, so the dialog,
    // which lies elsewhere, is missing from it although hitTest returns it.
    EXPECT_THAT(ui::hitTestAll({50, 50}), ::testing::IsEmpty());

    alertCanvas.setActive(true);
    EXPECT_EQ(ui::hitTest({75, 75}), &ok) << "an alert over the dialog takes its press";
    // Two marks are now shown. OK is in front of the question, so the press at (420, 220) is held
    // for OK, although Yes lies right under it.
    ok.addComponent<ModalPanel>();
    EXPECT_EQ(ui::hitTest({420, 220}), &ok) << "the frontmost of two dialogs wins";
    alertCanvas.setActive(false);

    dialog.getComponent<ModalPanel>()->setEnabled(false);
    EXPECT_EQ(ui::hitTest({50, 50}), &videoButton) << "a switched-off mark holds nothing";
    dialog.getComponent<ModalPanel>()->setEnabled(true);
    dialog.setActive(false);
    EXPECT_EQ(ui::hitTest({50, 50}), &videoButton) << "closed, the screen is back";
    EXPECT_EQ(ui::hitTest({1270, 20}), nullptr);
}

TEST_F(UiLayoutTest, HiddenAndNonTargetWidgetsLetThePointThrough) {
    GameObject& root = canvas();
    GameObject& under = box(root, "Under", {0, 0}, {300, 300});
    GameObject& over = box(root, "Over", {0, 0}, {300, 300});
    Image& image = *over.getComponent<Image>();
    struct Case {
        const char* name;
        // hide(true) takes the widget out and hide(false) must put it back: the next round starts
        // by asserting that Over is in front again.
        std::function<void(bool)> hide;
    };
    const Case cases[] = {
        {"inactive", [&](bool on) { over.setActive(!on); }},
        {"image disabled", [&](bool on) { image.setEnabled(!on); }},
        {"not a raycast target", [&](bool on) { image.raycastTarget = !on; }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ui::hitTest({10, 10}), &over) << c.name;
        c.hide(true);
        EXPECT_EQ(ui::hitTest({10, 10}), &under) << c.name;
        c.hide(false);
    }
    root.getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(ui::hitTest({10, 10}), nullptr) << "a disabled canvas shows nothing";
    EXPECT_TRUE(ui::layoutScreen().empty());

    root.getComponent<Canvas>()->setEnabled(true);
    // A child is drawn after its parent, so the stretched label covers Over completely and wins
    // the press with a Text and no Image.
    GameObject& label = widget(over, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    label.addComponent<Text>()->text = "Play";
    EXPECT_EQ(ui::hitTest({10, 10}), &label) << "texts take presses too";
}

// A zero and a NaN width each leave the size as it was and log one error, hence the two entries.
TEST_F(UiLayoutTest, ScreenSizesBelowAPixelAreRefused) {
    Screen::setSize({0, 720});
    Screen::setSize({std::nanf(""), 720});
    EXPECT_EQ(Screen::size(), glm::vec2(1280, 720));
    EXPECT_EQ(errors.size(), 2u);
    Screen::setSize({800, 480});
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 480);
}

}  // namespace
}  // namespace cf
