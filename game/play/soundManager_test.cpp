/*
 * Drives soundManager inside a running level and checks which sources play and how many voices the
 * audio device has. Most counts are compared with one taken just before the call, so voices
 * already playing do not matter. Clip lengths are waited out in real seconds, the crash follow-up
 * mainly in game seconds.
 */
#include "game/play/soundManager.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/play/playTesting.h"

namespace cf {
namespace {

using playtest::LevelTest;

class SoundTest : public LevelTest {
protected:
    void SetUp() override {
        // Has to come first: it registers the types and prepares the clips that startLevel's scene
        // needs.
        LevelTest::SetUp();
        startLevel(1);
    }
    // Needs a live player and an index from 0 to 5.
    AudioSource& slot(int i) { return *soundManager::instance->etcSounds[static_cast<std::size_t>(i)]; }
    // Every effect voice that plays, the level music aside.
    std::size_t effectVoices() { return AudioDevice::voiceCount() - (gc().bgSound->isPlaying() ? 1 : 0); }
};

TEST_F(SoundTest, EachMeaningPlaysItsSlotOnceUntilItEnds) {
    struct Case {
        const char* name;
        std::function<void()> play;
        int slot;
    };
    const Case cases[] = {{"error", soundManager::playErrorSound, 0},
                          {"fuel", soundManager::playFuelSound, 1},
                          {"crash", soundManager::playCrashSound, 2},
                          {"missile", soundManager::playMissileFireSound, 4},
                          {"nitro", soundManager::playNitroSound, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read again for each case, because earlier sounds are still playing: "fuel" starts with
        // the voice of "error" counted and expects one more.
        const std::size_t voices = effectVoices();
        c.play();
        EXPECT_TRUE(slot(c.slot).isPlaying());
        c.play();
        EXPECT_EQ(effectVoices(), voices + 1) << "a sound that plays is not started again";
    }
    // Slot 5 loops in the test scene, so it ends only when stopped.
    soundManager::stopNitroSound();
    EXPECT_FALSE(slot(5).isPlaying());

    realSeconds(0.6);  // the effect clip is 0.45 s
    EXPECT_FALSE(slot(1).isPlaying());
    soundManager::playFuelSound();
    EXPECT_TRUE(slot(1).isPlaying());
}

TEST_F(SoundTest, ACrashIsFollowedOnceAfterTimeMaxOfGameTime) {
    soundManager::playCrashSound();
    EXPECT_TRUE(soundManager::instance->boolNextSound);
    // The checks fall at 0.45 s and 0.55 s after the first crash, either side of the 0.5 s wait.
    // Had the second crash restarted it, only 0.25 s would have passed at the later check.
    gameSeconds(0.3);
    soundManager::playCrashSound();  // still pending: the wait is not restarted
    gameSeconds(0.15);
    EXPECT_FALSE(slot(3).isPlaying());
    gameSeconds(0.1);
    EXPECT_TRUE(slot(3).isPlaying());
    EXPECT_FALSE(soundManager::instance->boolNextSound);
    // Long enough for the 0.45 s clip to end and for a wrongly repeated follow-up to show.
    realSeconds(1.0);
    EXPECT_FALSE(slot(3).isPlaying()) << "played once";
}

TEST_F(SoundTest, TheFollowUpWaitsLongWhileTheLevelIsOver) {
    gc().LevelPassed();  // time scale 0.001
    soundManager::playCrashSound();
    // 400 real seconds are 0.4 s of game time, still short of 0.5; the next 110 bring it to 0.51.
    realSeconds(400.0);
    EXPECT_TRUE(soundManager::instance->boolNextSound);
    realSeconds(110.0);
    EXPECT_FALSE(soundManager::instance->boolNextSound);
}

TEST_F(SoundTest, TaskCompletePlaysItsFirstClipAsAOneShot) {
    soundManager& sm = *soundManager::instance;
    EXPECT_EQ(sm.taskCompAS->clip.get(), sm.taskClips[0].get()) << "made the source's clip when first active";
    sm.playTaskCompSound();
    EXPECT_TRUE(sm.taskCompAS->isPlaying());
    // Taken while the one-shot plays, so the second call must leave the count unchanged.
    const std::size_t voices = effectVoices();
    sm.playTaskCompSound();
    EXPECT_EQ(effectVoices(), voices);
    EXPECT_EQ(sm.getIndex(sm.taskClips), 0);
}

TEST_F(SoundTest, ASlotOutsideTheListIsAnErrorLine) {
    auto log = Log::capture();
    // Six slots make 0 to 5 valid, so 6 and -1 are the nearest indices outside at either end.
    soundManager::instance->playSoundsETC(6);
    soundManager::instance->stopSoundsETC(-1);
    EXPECT_TRUE(log.contains("E soundManager: play of slot 6, but only 6 sound slots are set"));
    EXPECT_TRUE(log.contains("E soundManager: stop of slot -1, but only 6 sound slots are set"));
}

TEST_F(SoundTest, WithoutAPlayerEveryStaticCallIsQuiet) {
    GameObject::destroy(obj("SoundManager"));
    // One frame lets the destruction take effect, so that instance is empty when the calls are
    // made.
    frames(1);
    ASSERT_FALSE(soundManager::instance);
    auto log = Log::capture();
    const std::size_t voices = AudioDevice::voiceCount();
    soundManager::playErrorSound();
    soundManager::playFuelSound();
    soundManager::playCrashSound();
    soundManager::playMissileFireSound();
    soundManager::playNitroSound();
    soundManager::stopNitroSound();
    EXPECT_EQ(AudioDevice::voiceCount(), voices);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace cf
