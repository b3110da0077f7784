/*
 * Checks the ease curves with their name and number lookups, then how named tween arguments become
 * timing and how elapsed time becomes a phase of the tween.
 */
#include <gtest/gtest.h>

#include "engine/motion/Ease.h"
#include "engine/motion/TweenArgs.h"

namespace cf {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneAndNamesRoundTrip) {
    // Walking by index reaches each enumerator, so a curve added to the enumeration is tested
    // without touching this loop.
    for (int i = 0; i < easeTypeCount; ++i) {
        const EaseType e = *easeTypeFromIndex(i);
        SCOPED_TRACE(std::string(easeTypeName(e)));
        EXPECT_EQ(easeTypeFromName(easeTypeName(e)), e);
        EXPECT_NEAR(ease(e, 0.f), 0.f, 1e-5f);
        EXPECT_NEAR(ease(e, 1.f), e == EaseType::punch ? 0.f : 1.f, 1e-5f);
        EXPECT_FLOAT_EQ(ease(e, 2.f), ease(e, 1.f)) << "t past the end is clamped";
    }
    EXPECT_FALSE(easeTypeFromName("wobbly"));
    EXPECT_FALSE(easeTypeFromIndex(easeTypeCount));
    EXPECT_FLOAT_EQ(ease(EaseType::linear, 0.25f), 0.25f);
    EXPECT_LT(ease(EaseType::easeInQuad, 0.5f), 0.5f);
    EXPECT_GT(ease(EaseType::easeOutQuad, 0.5f), 0.5f);
}

TEST(TweenArgs, TimingAndLoopsFromNamedArguments) {
    std::vector<std::string> errors;
    // The key "X" is read despite its capital, whole numbers serve as floats, the loop type is
    // given by number, and the negative delay comes out as 0.
    const TweenRequest r = readTweenArgs({{"X", 3.f}, {"time", 2}, {"delay", -1.f}, {"looptype", 2}, {"islocal", true}},
                                         "position", errors);
    EXPECT_TRUE(errors.empty());
    // Just x was named, so y and z come from the start position passed in.
    EXPECT_EQ(r.targetFrom({9, 8, 7}), glm::vec3(3, 8, 7));
    EXPECT_FLOAT_EQ(r.timing.time, 2.f);
    EXPECT_FLOAT_EQ(r.timing.delay, 0.f);
    EXPECT_EQ(r.timing.loop, LoopType::pingPong);
    EXPECT_TRUE(r.isLocal);

    struct Case { float elapsed; LoopType loop; float fraction; bool finished; };
    // On a one second tween, 1.25 s of ping-pong is a quarter into the way back, hence 0.75; 2.25
    // s is a quarter into the next way out.
    for (const Case c : {Case{0.5f, LoopType::none, 0.5f, false}, Case{3.f, LoopType::none, 1.f, true},
                         Case{1.25f, LoopType::loop, 0.25f, false}, Case{1.25f, LoopType::pingPong, 0.75f, false},
                         Case{2.25f, LoopType::pingPong, 0.25f, false}}) {
        const TweenPhase p = tweenPhase(TweenTiming{1.f, 0.f, c.loop}, c.elapsed);
        EXPECT_NEAR(p.fraction, c.fraction, 1e-5f) << c.elapsed;
        EXPECT_EQ(p.finished, c.finished) << c.elapsed;
    }
}

}  // namespace
}  // namespace cf
