// Paint from the shop pick, random textures and colours for traffic, and random enemy masks.
#include <set>

#include <gtest/gtest.h>

#include "engine/motion/Animator.h"
#include "engine/motion/PathFollower.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/actors/effectsRandom.h"
#include "game/actors/effectsTesting.h"
#include "game/actors/enemySettingScript.h"
#include "game/actors/maskStock.h"
#include "game/actors/paintChange.h"
#include "game/actors/randomColorsAndAssign.h"
#include "game/actors/randomTexture.h"
#include "game/progress/playerProgress.h"

namespace cf {
namespace {

using testing::EffectsTest;

// A single opaque white pixel is enough, since the tests tell textures apart by the path built
// from the name.
AssetRef<Texture2D> picture(const std::string& name) {
    return AssetRef<Texture2D>("textures/" + name + ".png", Texture2D::fromPixels(name, 1, 1, {255, 255, 255, 255}));
}

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// ---- paint from the shop ----------------------------------------------------------------

struct PaintCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* label;
    // The shop pick, which counts only while zOpt is false; otherwise zOpt_i is the index.
    int storedGun;
    bool zOpt;
    int zOpt_i;
    int expected;  // the entry that is used; -1 for none
};

class PaintChangeTest : public EffectsTest, public ::testing::WithParamInterface<PaintCase> {};

// Each case runs one frame with three colours and three textures on two materials, then compares
// both materials with the expected entry, or with their state before when no entry fits.
TEST_P(PaintChangeTest, PaintsEveryMaterialWithTheEntryOfTheShopPickOrTheFixedIndex) {
    const PaintCase& c = GetParam();
    playerProgress::setCurrentGun(c.storedGun);
    Log::Capture log;
    const std::vector<MaterialRef> mats{std::make_shared<Material>(), std::make_shared<Material>()};
    // The second material starts grey, so the cases that expect no change also cover a colour
    // other than the default one.
    mats[1]->color = Color{0.5f, 0.5f, 0.5f, 1.f};
    const std::vector<Color> before{mats[0]->color, mats[1]->color};

    auto* paint = make("Truck").addComponent<paintChange>();
    paint->useColor = true;
    paint->useTexture = true;
    paint->colors = {kRed, kGreen, kBlue};
    paint->textures = {picture("a"), picture("b"), picture("c")};
    paint->zOpt = c.zOpt;
    paint->zOpt_i = c.zOpt_i;
    paint->mats = mats;
    frames(1, kFrame);

    const int index = c.zOpt ? c.zOpt_i : c.storedGun;
    // The index is logged as it was chosen, even when it lies outside the lists, as 5 and -1 do
    // here.
    EXPECT_TRUE(log.contains("I vehicle no  " + std::to_string(index)));
    for (size_t m = 0; m < mats.size(); ++m) {
        if (c.expected < 0) {
            EXPECT_EQ(mats[m]->color, before[m]);
            EXPECT_TRUE(mats[m]->mainTexture.empty());
        } else {
            EXPECT_EQ(mats[m]->color, paint->colors[static_cast<size_t>(c.expected)]);
            EXPECT_EQ(mats[m]->mainTexture.path(), paint->textures[static_cast<size_t>(c.expected)].path());
        }
    }
    // Two lists make two errors. There are two materials as well, so reporting per material would
    // give four.
    EXPECT_EQ(log.errorCount(), c.expected < 0 ? 2 : 0) << "an index past the lists is reported, once per list";
}

// fixed_index stores pick 2 but expects entry 1, which proves that zOpt overrides the shop.
// pick_past_the_list and negative_fixed cover both ends of the range: 5 is beyond the three
// entries, and -1 lies before the first.
INSTANTIATE_TEST_SUITE_P(Picks, PaintChangeTest,
                         ::testing::Values(PaintCase{"shop_pick", 2, false, 0, 2}, PaintCase{"first", 0, false, 0, 0},
                                           PaintCase{"fixed_index", 2, true, 1, 1},
                                           PaintCase{"pick_past_the_list", 5, false, 0, -1},
                                           PaintCase{"negative_fixed", 0, true, -1, -1}),
                         [](const auto& info) { return std::string(info.param.label); });

// The colour list is filled although useColor is off, so a colour applied by mistake would turn
// the material red. zOpt_i keeps its default, which has to select entry 0, the only one there is.
TEST_F(EffectsTest, PaintChangeUsesOnlyTheKindsItIsAskedTo) {
    auto mat = std::make_shared<Material>();
    auto* paint = make("Van").addComponent<paintChange>();
    paint->useColor = false;
    paint->useTexture = true;
    paint->colors = {kRed};
    paint->textures = {picture("livery")};
    paint->zOpt = true;
    // The null entry checks that a gap in the list is stepped over.
    paint->mats = {mat, nullptr};
    frames(1, kFrame);
    EXPECT_EQ(mat->color, Color::white());
    EXPECT_EQ(mat->mainTexture.path(), "textures/livery.png");
}

// ---- random textures --------------------------------------------------------------------

TEST_F(EffectsTest, RandomTextureGivesTheMaterialOneOfItsTexturesEachDrawnInTime) {
    const std::vector<AssetRef<Texture2D>> texs{picture("a"), picture("b"), picture("c")};
    std::set<std::string> seen;
    // Each round uses a new material and a new component with its own seed, and the paths collect
    // in a set. The set must end up holding all three textures, so a draw that could not reach the
    // first or last entry would fail.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // The draw happens in start, which runs during the frame, so the seed has to be set before
        // frames().
        effects::seedRandom(seed);
        auto mat = std::make_shared<Material>();
        auto* random = make("Front" + std::to_string(seed)).addComponent<randomTexture>();
        random->mat = mat;
        random->texs = texs;
        frames(1, kFrame);
        ASSERT_FALSE(mat->mainTexture.empty());
        seen.insert(mat->mainTexture.path());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"textures/a.png", "textures/b.png", "textures/c.png"}));
}

// texs stays empty here. The material gets a texture of its own first, so that clearing it would
// be noticed as well as replacing it.
TEST_F(EffectsTest, RandomTextureWithNothingToChooseSaysSoAndLeavesTheMaterial) {
    Log::Capture log;
    auto mat = std::make_shared<Material>();
    mat->mainTexture = picture("own");
    auto* random = make("Front").addComponent<randomTexture>();
    random->mat = mat;
    frames(1, kFrame);
    EXPECT_EQ(mat->mainTexture.path(), "textures/own.png");
    EXPECT_EQ(log.errorCount(), 1);
}

// ---- traffic colours and paths ----------------------------------------------------------

class TrafficDressingTest : public EffectsTest {
protected:
    // Enough for two paths and an offset of six: cars 6 and 7 are the second vehicles on paths 0
    // and 1, while cars 2 to 5 stay without a path.
    static constexpr int kVehicles = 8;

    void SetUp() override {
        EffectsTest::SetUp();
        paths = &make("Paths");
        for (int p = 0; p < 2; ++p) {
            GameObject& path = make("Path" + std::to_string(p), paths);
            // Waypoints lie 10 apart along x, so waypoint 10 is at x = 100. Twelve of them leave
            // number 11 for the second vehicle to head for.
            for (int w = 0; w < 12; ++w) make("W" + std::to_string(w), &path, {w * 10.f, 0.f, p * 50.f});
        }
        traffic = &make("Traffic");
        // Each test activates the group itself, after it has set the seed or changed a setting
        // such as arraySize.
        traffic->setActive(false);  // dressed once every vehicle is in place
        for (int v = 0; v < kVehicles; ++v) {
            GameObject& car = make("Car" + std::to_string(v), traffic);
            // At speed 0 a car stays where setPath puts it, so its position can still be checked
            // after a frame.
            car.addComponent<PathFollower>()->speed = 0.f;
            GameObject& model = make("Model", &car);
            GameObject& body = make("Body", &model);
            auto* bodyRenderer = body.addComponent<MeshRenderer>();
            // Two slots, because rMatIndex names slot 1 for the body: an index that was ignored
            // would paint slot 0 instead.
            bodyRenderer->materials = {std::make_shared<Material>(), std::make_shared<Material>()};
            GameObject& doors = make("Doors", &model);
            // The door sits one level deeper than the body, so it is found only if the search goes
            // below the model's direct children.
            make("Door", &doors).addComponent<MeshRenderer>()->materials = {std::make_shared<Material>()};
        }
        dressing = traffic->addComponent<randomColorsAndAssign>();
        dressing->arraySize = 3;
        dressing->arrayColors = {kRed, kGreen, kBlue};
        dressing->matToSearch = std::make_shared<Material>();
        // No car has a Spoiler; the entry checks that a missing part is skipped without harm to
        // the others.
        dressing->rNames = {"Body", "Door", "Spoiler"};
        dressing->rMatIndex = {1, 0, 0};
        dressing->waypointsParent = paths;
    }
    GameObject& car(int v) { return *GameObject::find("Traffic/Car" + std::to_string(v)); }
    // The path starts below Model, as in "Doors/Door". The result is dereferenced unchecked, so it
    // has to name a part with a renderer that SetUp made.
    MeshRenderer& part(int v, const std::string& path) {
        return *car(v).transform().find("Model/" + path)->gameObject().getComponent<MeshRenderer>();
    }

    GameObject* paths = nullptr;
    GameObject* traffic = nullptr;
    randomColorsAndAssign* dressing = nullptr;
};

// The fixed seed makes the eight draws repeatable, which the last check needs: it wants at least
// two different paints among the cars.
TEST_F(TrafficDressingTest, EachVehicleGetsOneRandomColourOnAllItsNamedParts) {
    effects::seedRandom(3);
    traffic->setActive(true);
    frames(1, kFrame);

    ASSERT_EQ(dressing->paints().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dressing->paints()[i]->color, dressing->arrayColors[i]);
        // Compares pointers, not colours, so a paint that was the original material itself would
        // fail even if it looked right.
        EXPECT_NE(dressing->paints()[i], dressing->matToSearch) << "copies, the original stays as it is";
    }
    EXPECT_EQ(dressing->matToSearch->color, Color::white());
    std::set<const Material*> used;
    for (int v = 0; v < kVehicles; ++v) {
        const MaterialRef& body = part(v, "Body").materials.at(1);
        // Both slots must hold the very same material object, so a second draw for the door would
        // show up unless it hit the same colour.
        EXPECT_EQ(part(v, "Doors/Door").materials.at(0), body) << "one colour on every named part of car " << v;
        EXPECT_NE(std::find(dressing->paints().begin(), dressing->paints().end(), body), dressing->paints().end());
        used.insert(body.get());
    }
    EXPECT_GT(used.size(), 1u) << "the colours are drawn per vehicle";
}

// currentWaypoint is the one being headed for, so a start at waypoint 0 reads as 1 and a start at
// waypoint 10 reads as 11.
TEST_F(TrafficDressingTest, VehicleIAndVehicleIPlusSixShareAPathTheSecondFurtherOn) {
    traffic->setActive(true);
    frames(1, kFrame);
    for (int p = 0; p < 2; ++p) {
        auto& first = *car(p).getComponent<PathFollower>();
        auto& second = *car(p + 6).getComponent<PathFollower>();
        EXPECT_EQ(first.path.get(), &paths->transform().getChild(p)->gameObject());
        EXPECT_EQ(second.path.get(), first.path.get());
        EXPECT_EQ(first.currentWaypoint(), 1) << "from the first waypoint, heading for the next";
        EXPECT_EQ(second.currentWaypoint(), 11) << "from waypoint 10";
        EXPECT_FLOAT_EQ(car(p + 6).transform().position().x, 100.f);
    }
    EXPECT_EQ(car(2).getComponent<PathFollower>()->path.get(), nullptr) << "only as many vehicles as paths are placed";
}

// Five colours are wanted and three given, so the smaller number decides how many paints are made.
TEST_F(TrafficDressingTest, FewerColoursThanAskedForAreReportedAndTheRestUsed) {
    Log::Capture log;
    dressing->arraySize = 5;
    traffic->setActive(true);
    frames(1, kFrame);
    EXPECT_EQ(dressing->paints().size(), 3u);
    EXPECT_GE(log.errorCount(), 1);
    EXPECT_NE(part(0, "Body").materials.at(1), nullptr);
}

// ---- masks ------------------------------------------------------------------------------

class MaskTest : public EffectsTest {
protected:
    // The stock is inactive while it is filled, so maskStock comes to life with both masks already
    // below it.
    void makeStock() {
        GameObject& stock = make("Masks");
        stock.setActive(false);
        make("Skull", &stock);
        make("Clown", &stock);
        stock.addComponent<maskStock>();
        stock.setActive(true);
    }
    // The enemy stands at x = 3 and its head is raised and turned by 30 degrees, so a mask placed
    // in world space instead of the head's own would be off. Without a head, the animator's
    // headBone is left unset.
    enemySettingScript& enemy(bool withHead) {
        GameObject& e = make("Enemy", nullptr, {3, 0, 0});
        auto* animator = e.addComponent<Animator>();
        if (withHead) {
            GameObject& head = make("Head", &e, {0, 1.6f, 0});
            head.transform().setLocalEulerAngles({0, 30, 0});
            animator->headBone = &head.transform();
        }
        return *e.addComponent<enemySettingScript>();
    }
};

TEST_F(MaskTest, Start1PutsACopyOfARandomMaskOnTheHead) {
    makeStock();
    EXPECT_EQ(maskStock::count, 2);
    enemySettingScript& e = enemy(true);
    e.Start1();

    Transform* head = e.transform().find("Head");
    // An assertion rather than an expectation, because the next line takes child 0.
    ASSERT_EQ(head->childCount(), 1);
    Transform& mask = *head->getChild(0);
    // Only the start of the name is compared, which leaves room for a suffix on the copy.
    EXPECT_TRUE(mask.gameObject().name().starts_with("Skull") || mask.gameObject().name().starts_with("Clown"))
        << mask.gameObject().name();
    // Zero offset and zero rotation relative to the head mean that the mask follows the head's
    // pose exactly.
    EXPECT_EQ(mask.localPosition(), glm::vec3(0.f));
    EXPECT_LT(glm::length(mask.localEulerAngles()), 1e-3f);
    // Had a mask been moved instead of copied, only one would be left here.
    EXPECT_EQ(GameObject::find("Masks")->transform().childCount(), 2) << "the stock keeps its masks";
}

// Thirty fixed seeds must bring up both masks between them.
TEST_F(MaskTest, EveryMaskOfTheStockComesUp) {
    makeStock();
    std::set<std::string> seen;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        effects::seedRandom(seed);
        GameObject* mask = maskStock::getAMask();
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->parentObject(), nullptr) << "created without a parent";
        // Skull and Clown both have five letters, so the cut removes whatever the copy's name
        // carries after them.
        seen.insert(mask->name().substr(0, 5));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Clown", "Skull"}));
}

// The stock is present, so the missing head is the only reason for placing nothing.
TEST_F(MaskTest, WithoutAHeadItSaysNotFoundAndPlacesNothing) {
    makeStock();
    Log::Capture log;
    enemySettingScript& e = enemy(false);
    e.Start1();
    EXPECT_TRUE(log.contains("I not found"));
    EXPECT_EQ(e.transform().childCount(), 0);
}

// Relies on no stock being left over from an earlier test, since getAMask and count are static.
TEST_F(MaskTest, WithoutAStockThereIsNoMaskAndItSaysSo) {
    enemySettingScript& e = enemy(true);
    Log::Capture log;
    e.Start1();
    EXPECT_EQ(e.transform().find("Head")->childCount(), 0);
    EXPECT_EQ(log.errorCount(), 1);
}

// Stock and head are both there, so the flag alone keeps the mask away.
TEST_F(MaskTest, NoMaskIsPlacedWhenRandomMasksAreOff) {
    makeStock();
    enemySettingScript& e = enemy(true);
    e.useRandomMask = false;
    e.Start1();
    EXPECT_EQ(e.transform().find("Head")->childCount(), 0);
}

}  // namespace
}  // namespace cf
