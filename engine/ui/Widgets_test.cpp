/*
 * Exercises the interface widgets both from code and through scene text loaded by the engine: fill
 * amounts, sprites, snapshots, events, copying and refused input. Tests write the pictures they
 * name before loading, because a missing sprite file makes the load throw. The scene text
 * everyWidget feeds both the round-trip test and the copy test, so a changed value there may need
 * a changed expectation in either. Problems that do not throw are collected in `errors`, which
 * some tests check for being empty or for its message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/SceneError.h"
#include "engine/json/Value.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTesting.h"

namespace cf {
namespace {

using ::testing::HasSubstr;

// Adds nothing to the base fixture; it only gives these tests their suite name.
class Widgets : public testing::UiTest {};

// Numbers compare by value: 1 and 1.0 are the same field value.
bool sameJson(const json::Value& a, const json::Value& b) {
    // Numbers are handled before the type check, which could otherwise tell a whole number from a
    // fraction. The tolerance absorbs rounding when a double from the file is stored as a float
    // and written back.
    if (a.isNumber() && b.isNumber()) return std::fabs(a.asDouble() - b.asDouble()) < 1e-6;
    if (a.type() != b.type()) return false;
    // Arrays recurse so that the number rule also reaches their elements, such as the parts of a
    // colour. Objects do not get it and fall through to plain equality.
    if (a.isArray()) {
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (!sameJson(a.array()[k], b.array()[k])) return false;
        return true;
    }
    return a == b;
}

TEST_F(Widgets, FillAmountStaysWithinZeroToOne) {
    Image& image = *GameObject::create("Bar").addComponent<Image>();
    EXPECT_EQ(image.fillAmount(), 1.f);
    struct Case { float in, out; };
    // Infinities count as values beyond the ends and are clamped like 1.75 or -0.5; only NaN is
    // refused.
    for (const Case c : {Case{0.25f, 0.25f}, Case{-0.5f, 0.f}, Case{1.75f, 1.f}, Case{0.f, 0.f}, Case{1.f, 1.f},
                         Case{std::numeric_limits<float>::infinity(), 1.f},
                         Case{-std::numeric_limits<float>::infinity(), 0.f}}) {
        image.setFillAmount(c.in);
        EXPECT_EQ(image.fillAmount(), c.out) << c.in;
    }
    // Clamping is silent: none of the inputs above may report an error, which also leaves the list
    // empty for the NaN check.
    EXPECT_TRUE(errors.empty());

    image.setFillAmount(0.4f);
    image.setFillAmount(std::nanf(""));
    EXPECT_EQ(image.fillAmount(), 0.4f) << "a NaN keeps the old fill";
    // Exactly one report is expected. ASSERT ends the test on a mismatch, so errors[0] is not read
    // from an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Bar"));
}

TEST_F(Widgets, FillAmountFromASceneFileIsClampedToo) {
    // A number out of range is no load error: 3 ends up as 1 and -2.5 as 0. A value of the wrong
    // type, such as "full", is refused instead.
    engine->scenes().loadSceneTextNow(R"({ "name": "s", "objects": [
        { "name": "Over", "components": [ { "type": "Image", "fillAmount": 3 } ] },
        { "name": "Under", "components": [ { "type": "Image", "fillAmount": -2.5 } ] } ] })");
    EXPECT_EQ(object("Over").getComponent<Image>()->fillAmount(), 1.f);
    EXPECT_EQ(object("Under").getComponent<Image>()->fillAmount(), 0.f);
}

TEST_F(Widgets, OverrideSpriteShowsInsteadOfTheSpriteUntilCleared) {
    // The pictures differ in size as well as in name, so the checks show that the right pixels are
    // active and not just the right label.
    writePicture("sprites/plain.ppm", 4, 2);
    writePicture("sprites/lock.ppm", 3, 3);
    engine->scenes().loadSceneTextNow(R"({ "name": "s", "objects": [
        { "name": "Level", "components": [ { "type": "Image", "sprite": "sprites/plain.ppm",
                                             "overrideSprite": "sprites/lock.ppm" } ] } ] })");
    Image& image = *object("Level").getComponent<Image>();
    ASSERT_NE(image.activeSprite(), nullptr);
    // A loaded sprite is named after its file without folder and extension: "sprites/lock.ppm"
    // gives "lock".
    EXPECT_EQ(image.activeSprite()->name(), "lock");
    EXPECT_EQ(image.activeSprite()->width(), 3);
    // Null removes only the override; the plain sprite was kept underneath and shows again.
    image.setOverrideSprite(nullptr);
    ASSERT_NE(image.activeSprite(), nullptr);
    EXPECT_EQ(image.activeSprite()->name(), "plain");
    EXPECT_EQ(image.activeSprite()->width(), 4);
    EXPECT_EQ(image.activeSprite()->height(), 2);
}

TEST_F(Widgets, BadSpritesAreRefusedWithTheirReason) {
    writePicture("sprites/ok.ppm", 1, 1);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it.
    std::ofstream(assets / "sprites/junk.png") << "not a picture";
    struct Case { const char* path; const char* says; };
    for (const Case c : {Case{"sprites/missing.png", "not found"}, Case{"sprites/junk.png", "not a picture"},
                         Case{"../outside.png", "leaves the assets folder"}}) {
        // The path is pasted into the JSON without escaping, so a new case must not contain quotes
        // or backslashes.
        const std::string doc = std::string(R"({ "name": "s", "objects": [ { "name": "Icon", "components": [
            { "type": "Image", "sprite": ")") + c.path + R"(" } ] } ] })";
        try {
            engine->scenes().loadSceneTextNow(doc, "icons.json");
            // Reached only when the load did not throw. It records a failure without ending the
            // test, so the remaining cases still run.
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const SceneError& e) {
            // The message has to carry the reason, the document's name and the field, so that an
            // author can find the faulty entry.
            EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.path;
            EXPECT_THAT(e.what(), HasSubstr("icons.json"));
            EXPECT_THAT(e.what(), HasSubstr("sprite"));
        }
    }
    // Pixels take four bytes each, so a 2 by 2 picture needs 2 * 2 * 4 = 16; one byte fewer is
    // refused.
    EXPECT_THROW(Sprite::fromPixels("icon", 2, 2, std::vector<std::uint8_t>(15)), SpriteError);
    EXPECT_EQ(Sprite::fromPixels("icon", 2, 2, std::vector<std::uint8_t>(16))->pixels()->size(), 16u);
}

TEST_F(Widgets, SnapshotsCarryTheWidgetState) {
    writePicture("sprites/lock.ppm", 2, 2);
    GameObject& go = GameObject::create("Level3");
    Text& text = *go.addComponent<Text>();
    Image& image = *go.addComponent<Image>();
    Button& button = *go.addComponent<Button>();
    text.setText("3");
    image.setFillAmount(0.5f);
    button.interactable = false;

    json::Value out = json::Value::object();
    // The components all write into the same object, so fields of the text, the image and the
    // button are read from one place below.
    for (const auto& c : go.components()) c->snapshot(out);
    EXPECT_EQ(out.getString("text"), "3");
    EXPECT_EQ(out.getDouble("fillAmount"), 0.5);
    // An override that is not set appears as null and is not left out. The ASSERT also guards the
    // pointer that find returns.
    ASSERT_TRUE(out.contains("overrideSprite"));
    EXPECT_TRUE(out.find("overrideSprite")->isNull());
    EXPECT_FALSE(out.getBool("interactable", true));

    // A sprite loaded from a file is written as its asset path. Repeating the snapshot into the
    // same object replaces the null from before.
    image.overrideSprite = AssetRef<Sprite>::load("sprites/lock.ppm");
    image.snapshot(out);
    EXPECT_EQ(out.getString("overrideSprite"), "sprites/lock.ppm");
    image.setOverrideSprite(Sprite::fromPixels("downloaded", 1, 1, {0, 0, 0, 255}));
    image.snapshot(out);
    EXPECT_EQ(out.getString("overrideSprite"), "downloaded") << "a sprite made in code is named by its name";
}

// Every widget field with a value other than its default, as a scene file writes it.
constexpr const char* everyWidget = R"({ "name": "roundtrip", "objects": [
  { "id": "canvas", "name": "Canvas", "components": [
      { "type": "Canvas", "sortingOrder": 2, "scaleWithScreenSize": false, "referenceResolution": [800, 600],
        "matchWidthOrHeight": 1 } ],
    "children": [
      { "id": "play", "name": "Play", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0.25], "anchorMax": [1, 0.75], "pivot": [0, 1],
            "anchoredPosition": [10, -20], "sizeDelta": [-40, 30] },
          { "type": "Image", "color": [1, 0, 0, 0.5], "sprite": "sprites/play.ppm", "overrideSprite": "sprites/lock.ppm",
            "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25, "fillOrigin": 1, "fillClockwise": false,
            "preserveAspect": true, "raycastTarget": false },
          { "type": "Button", "interactable": false, "targetGraphic": {"ref": "play", "component": "Image"},
            "normalColor": [0.5, 0.5, 0.5, 1], "pressedColor": [0, 1, 0, 1], "disabledColor": [0, 0, 1, 0.25],
            "onClick": [ { "target": "label", "component": "Text", "method": "setText", "arg": "go" } ] },
          { "type": "PointerEvents",
            "onPointerDown": [ { "target": "play", "component": "Image", "method": "setFillAmount", "arg": 0.5 } ],
            "onPointerUp": [ { "target": "play", "component": "Button", "method": "setInteractable", "arg": true } ] } ],
        "children": [
          { "id": "label", "name": "Label", "components": [
              { "type": "Text", "text": "Play", "fontSize": 32, "color": [1, 1, 1, 1], "alignment": "MiddleCenter",
                "raycastTarget": false } ] } ] } ] } ] })";

TEST_F(Widgets, EveryWidgetFieldSurvivesASceneFileRoundTrip) {
    writePicture("sprites/play.ppm", 2, 2);
    writePicture("sprites/lock.ppm", 2, 2);
    // The text is used twice: parsed as plain JSON for the expected values, and loaded as a scene
    // for the actual ones.
    const json::Value doc = *json::parse(everyWidget).value;
    engine->scenes().loadSceneTextNow(everyWidget, "roundtrip.json");
    ASSERT_TRUE(errors.empty()) << errors.front();

    // Each component of the file, written back field by field, gives the file's values.
    std::function<void(const json::Value&, const GameObject&)> compare = [&](const json::Value& node,
                                                                             const GameObject& go) {
        // Walks the file's tree and the live objects in step. A failed ASSERT in here leaves only
        // the current call of the lambda, not the whole test.
        for (const json::Value& entry : node.getArray("components").array()) {
            const std::string type = entry.getString("type");
            const Component* c = go.getComponentByTypeName(type);
            ASSERT_NE(c, nullptr) << type;
            for (const auto& [field, value] : entry.members()) {
                // "type" selects the component and is not one of its fields.
                if (field == "type") continue;
                const FieldInfo* info = c->typeInfo().field(field);
                ASSERT_NE(info, nullptr) << type << "." << field;
                json::Value written;
                info->access->write(c, written);
                // The file refers to an id ("play"), but the written form carries the object's
                // name ("Play"), either under "ref" or as a bare string. Comparing with go.name()
                // works because the reference in this scene points at its own object.
                if (value.isObject() && value.contains("ref")) {
                    EXPECT_EQ(written.getString("ref", written.isString() ? written.asString() : ""), go.name())
                        << type << "." << field << " -> " << json::dump(written);
                } else if (value.isArray() && value.size() > 0 && value.array()[0].isObject()) {
                    // Event lists: target written by object name, the rest as in the file.
                    ASSERT_EQ(written.size(), value.size()) << type << "." << field;
                    // Only method and argument are compared here; that the targets were bound
                    // shows in the calls at the end of the test.
                    for (std::size_t k = 0; k < value.size(); ++k) {
                        const json::Value& w = written.array()[k];
                        const json::Value& f = value.array()[k];
                        EXPECT_EQ(w.getString("method"), f.getString("method")) << json::dump(w);
                        EXPECT_TRUE(sameJson(*w.find("arg"), *f.find("arg"))) << json::dump(w);
                    }
                } else {
                    EXPECT_TRUE(sameJson(written, value)) << type << "." << field << ": " << json::dump(written);
                }
            }
        }
        const json::Value* children = node.find("children");
        // A node without children gives a null pointer, which ends the loop at once. Children are
        // paired by index, so loading must keep the file's order.
        for (std::size_t k = 0; children && k < children->size(); ++k)
            compare(children->array()[k], go.transform().children()[k]->gameObject());
    };
    compare(doc.getArray("objects").array()[0], object("Canvas"));

    // And the loaded lists call what the file bound.
    GameObject& play = object("Canvas/Play");
    // The file stores the button as not interactable, so it is switched on before the click, which
    // must change the label from "Play" to "go".
    play.getComponent<Button>()->interactable = true;
    EXPECT_EQ(play.getComponent<Button>()->click(), "");
    EXPECT_EQ(object("Canvas/Play/Label").getComponent<Text>()->text, "go");
    // Switched off again so that the pointerUp binding has something to change; pointerDown
    // likewise moves the fill from 0.25 to 0.5.
    play.getComponent<Button>()->interactable = false;
    play.getComponent<PointerEvents>()->pointerDown();
    play.getComponent<PointerEvents>()->pointerUp();
    EXPECT_EQ(play.getComponent<Image>()->fillAmount(), 0.5f);
    EXPECT_TRUE(play.getComponent<Button>()->interactable);
}

TEST_F(Widgets, WidgetsCopyWithInstantiate) {
    writePicture("sprites/play.ppm", 2, 2);
    writePicture("sprites/lock.ppm", 2, 2);
    engine->scenes().loadSceneTextNow(everyWidget, "roundtrip.json");
    GameObject& copy = GameObject::instantiate(object("Canvas/Play"));
    const Image& image = *copy.getComponent<Image>();
    // 0.25 differs from the default of 1, so it can only have come from the original.
    EXPECT_EQ(image.fillAmount(), 0.25f);
    EXPECT_EQ(image.fillMethod, FillMethod::Horizontal);
    ASSERT_NE(image.activeSprite(), nullptr);
    EXPECT_EQ(image.activeSprite()->name(), "lock");
    const Button& button = *copy.getComponent<Button>();
    // Compares addresses: a reference within the copied objects has to be redirected, not left on
    // the original's image.
    EXPECT_EQ(button.targetGraphic.get(), &image) << "the copy's button tints the copy's image";
    EXPECT_EQ(copy.getComponent<RectTransform>()->sizeDelta, glm::vec2(-40, 30));
    EXPECT_EQ(copy.transform().children()[0]->gameObject().getComponent<Text>()->alignment, TextAnchor::MiddleCenter);
}

TEST_F(Widgets, UnknownWidgetFieldsAndBadValuesAreRefused) {
    struct Case { const char* component; const char* says; };
    // The cases cover an unknown field, a string for a number, an unlisted enum name and a number
    // for a bool.
    for (const Case c : {Case{R"({ "type": "Text", "txt": "x" })", "txt"},
                         Case{R"({ "type": "Image", "fillAmount": "full" })", "fillAmount"},
                         Case{R"({ "type": "Text", "alignment": "Sideways" })", "alignment"},
                         Case{R"({ "type": "Button", "interactable": 1 })", "interactable"}}) {
        const std::string doc = std::string(R"({ "name": "s", "objects": [ { "name": "W", "components": [ )") +
                                c.component + " ] } ] }";
        try {
            engine->scenes().loadSceneTextNow(doc, "bad.json");
            ADD_FAILURE() << c.component << " was accepted";
        } catch (const SceneError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.component;
            EXPECT_THAT(e.what(), HasSubstr("bad.json"));
        }
    }
}

}  // namespace
}  // namespace cf
