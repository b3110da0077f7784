#include <gtest/gtest.h>

#include "engine/motion/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/actors/effectsTesting.h"
#include "game/actors/flamesFollowBar.h"

namespace cf {
namespace {

using testing::EffectsTest;

class FlamesTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        GameObject& barObject = make("FireBar");
        bar = barObject.addComponent<Image>();
        bar->setFillAmount(0.5f);
        GameObject& fire = make("FireParts");
        follower = fire.addComponent<flamesFollowBar>();
        follower->bar = bar;
        for (const char* name : {"Flames0", "Smoke"}) {
            auto* p = make(name, &fire).addComponent<ParticleSystem>();
            p->startSize = 2.f;
            p->rate = 40.f;
            systems.push_back(p);
        }
        frames(2, kFrame);
    }
    Image* bar = nullptr;
    flamesFollowBar* follower = nullptr;
    std::vector<ParticleSystem*> systems;
};

TEST_F(FlamesTest, TheFlamesGrowShrinkAndGoOutWithTheFireBar) {
    struct Case {
        float fill;
        float size;  // of the scene's 2
        float rate;  // of the scene's 40
        bool burning;
    };
    // The reference fill (0.5) keeps the scene's flames; an empty bar puts them out; the fire
    // coming back lights them again.
    for (const Case c : {Case{0.5f, 2.f, 40.f, true}, Case{0.25f, 2.f * 0.65f, 20.f, true}, Case{1.f, 4.f, 80.f, true},
                         Case{0.f, -1.f, -1.f, false}, Case{0.05f, 2.f * 0.37f, 4.f, true}}) {
        bar->setFillAmount(c.fill);
        frames(1, kFrame);
        for (ParticleSystem* p : systems) {
            EXPECT_EQ(p->isEmitting(), c.burning) << "fill " << c.fill;
            if (!c.burning) continue;
            EXPECT_NEAR(p->startSize, c.size, 1e-4f) << "fill " << c.fill;
            EXPECT_NEAR(p->rate, c.rate, 1e-3f) << "fill " << c.fill;
        }
    }
}

TEST_F(FlamesTest, WithoutABarTheFlamesKeepWhatTheSceneGaveThem) {
    follower->bar = Ref<Image>();
    bar->setFillAmount(0.f);
    frames(3, kFrame);
    for (ParticleSystem* p : systems) {
        EXPECT_TRUE(p->isEmitting());
        EXPECT_FLOAT_EQ(p->startSize, 2.f);
        EXPECT_FLOAT_EQ(p->rate, 40.f);
    }
}

}  // namespace
}  // namespace cf
