/*
 * Drives AudioSource, the listener and the mixer through an Engine ticked by hand, and checks the
 * outcome in the headless backend's voice table, so no sound card is needed. The fixture gives
 * each test its own asset directory and gathers error lines in `errors`, which tests compare by
 * count and text. Durations are checked by counting ticks until isPlaying() turns false. A moved
 * source, a changed blend or a new mixer level is checked only after a frame, while volume, pause
 * and stop calls are checked at once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTestFiles.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneError.h"
#include "engine/core/Time.h"
#include "engine/json/Value.h"
#include "engine/platform/Paths.h"

namespace cf {
namespace {

using ::testing::HasSubstr;

// At this tick a clip of L seconds should last 60 * L frames: 0.25 s gives 15.
constexpr float frameTime = 1.f / 60.f;

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep directories apart when several test processes run
        // at once.
        assets = std::filesystem::temp_directory_path() /
                 ("cf_audio_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assets / "sounds");
        std::filesystem::create_directories(assets / "mixers");
        Paths::setAssetsDir(assets);
        // Only level 'E' is kept, so other log lines do not disturb the counts. The sink captures
        // `this`, which is why TearDown must replace it before the fixture goes.
        detail::setCoreLogSink([this](char level, std::string_view text) {
            if (level == 'E') errors.emplace_back(text);
        });
        // The device is global state reached through static calls, so it is reset before each test
        // builds its engine.
        AudioDevice::reset();
        registerCoreTypes();
        audio::registerTypes();
        engine = std::make_unique<Engine>();
        engine->addSystem(std::make_unique<AudioSystem>());
    }
    void TearDown() override {
        // The engine goes first, while the sink and the asset directory are still there for its
        // teardown.
        engine.reset();
        detail::setCoreLogSink({});
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing out of TearDown.
        std::filesystem::remove_all(assets, ec);
    }

    // A length of 0 leaves the source without a clip, for tests that play only one-shots.
    // playOnAwake is off unless asked for, so a test decides itself when the sound starts.
    AudioSource& source(float clipLength, bool playOnAwake = false) {
        GameObject& go = GameObject::create("Speaker");
        auto* s = go.addComponent<AudioSource>();
        s->playOnAwake = playOnAwake;
        if (clipLength > 0.f) s->setClip(AudioClip::silent("clip", clipLength));
        return *s;
    }
    void frame() { engine->tick(frameTime); }
    // Looks before each tick, so the result is the number of frames after which the sound is over.
    // A sound that never ends returns `limit` and fails the comparison instead of hanging the run.
    int framesWhilePlaying(const AudioSource& s, int limit = 10000) {
        int n = 0;
        while (s.isPlaying() && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    // The reference cast throws std::bad_cast when another backend is installed, so a wrong setup
    // cannot pass unnoticed.
    static const HeadlessAudioBackend& out() {
        return dynamic_cast<const HeadlessAudioBackend&>(AudioDevice::backend());
    }
    // EXPECT_EQ does not end the test, so the empty table needs its own answer before begin() is
    // dereferenced; -1 matches no gain expected here.
    static float onlyGain() {
        EXPECT_EQ(out().voices().size(), 1u);
        return out().voices().empty() ? -1.f : out().voices().begin()->second.gain;
    }

    std::filesystem::path assets;
    std::vector<std::string> errors;
    std::unique_ptr<Engine> engine;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthInRealTimeWhateverTheTimeScale) {
    struct Case { float length, timeScale; int frames; };
    // Expected frames are length * 60 in each case: 2 s gives 120 even with time frozen at scale
    // 0. This rests on AudioSystem::advance passing on unscaled time.
    for (const Case c : {Case{1.f, 1.f, 60}, Case{0.5f, 1.f, 30}, Case{1.f, 0.001f, 60}, Case{2.f, 0.f, 120}}) {
        Time::setTimeScale(c.timeScale);
        AudioSource& s = source(c.length);
        s.play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(framesWhilePlaying(s), c.frames) << c.length << " s at time scale " << c.timeScale;
        GameObject::destroy(s.gameObject());
    }
    // The scale is static state and would otherwise carry over into later tests.
    Time::setTimeScale(1.f);
}

TEST_F(AudioSourceTest, ALoopedSourcePlaysUntilStoppedAndPlayRestarts) {
    AudioSource& s = source(0.5f);
    s.setLoop(true);
    s.play();
    // 600 frames are 10 s, twenty passes of the 0.5 s clip.
    for (int k = 0; k < 600; ++k) frame();
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());

    s.setLoop(false);
    s.play();
    for (int k = 0; k < 15; ++k) frame();
    EXPECT_NEAR(s.time(), 0.25f, 1e-3f);
    s.play();
    EXPECT_EQ(s.time(), 0.f) << "play starts the clip again from the beginning";
    // The full 30 frames, not the 15 that were left before the restart. The voice count of 0 then
    // shows that the first voice was not left behind.
    EXPECT_EQ(framesWhilePlaying(s), 30);
    EXPECT_EQ(AudioDevice::voiceCount(), 0u);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipForTheirOwnLength) {
    AudioSource& s = source(0.f);
    s.setVolume(0.8f);
    s.playOneShot(AudioClip::silent("beep", 0.25f), 0.5f);
    EXPECT_TRUE(s.isPlaying()) << "a source without a clip plays its one-shots";
    EXPECT_FLOAT_EQ(onlyGain(), 0.4f) << "source volume times the one-shot's share";
    EXPECT_EQ(framesWhilePlaying(s), 15);

    // Over a looped clip; stop ends them all.
    s.setClip(AudioClip::silent("engine", 1.f));
    s.setLoop(true);
    s.play();
    s.playOneShot(AudioClip::silent("horn", 2.f));
    s.playOneShot(AudioClip::silent("horn", 2.f));
    // One looped clip and two one-shots, which overlap instead of replacing each other.
    EXPECT_EQ(AudioDevice::voiceCount(), 3u);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(AudioDevice::voiceCount(), 0u);

    // The spelled-out type selects the shared_ptr overload.
    s.playOneShot(std::shared_ptr<const AudioClip>());
    EXPECT_EQ(errors.size(), 1u) << "a one-shot without a clip is an error line";
}

TEST_F(AudioSourceTest, PauseHoldsTheSoundAndUnpauseGoesOn) {
    AudioSource& s = source(1.f);
    s.play();
    for (int k = 0; k < 30; ++k) frame();
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    // 2 s of pause is longer than the whole clip, so a clock that ran on would have ended it. The
    // 30 frames counted afterwards are the half that was left.
    for (int k = 0; k < 120; ++k) frame();
    s.unPause();
    EXPECT_EQ(framesWhilePlaying(s), 30);
}

TEST_F(AudioSourceTest, TheListenerScalesEveryVoiceAndItsPauseHoldsThemAll) {
    AudioSource& s = source(1.f);
    s.setVolume(0.5f);
    s.play();
    EXPECT_FLOAT_EQ(onlyGain(), 0.5f);
    struct Case { float set, volume, gain; };
    // The gain is the source's 0.5 times the clamped listener volume: 2 clamps to 1 and gives 0.5,
    // -1 clamps to 0. No frame runs in between, so a change must reach playing voices at once.
    for (const Case c : {Case{0.5f, 0.5f, 0.25f}, Case{2.f, 1.f, 0.5f}, Case{-1.f, 0.f, 0.f}, Case{1.f, 1.f, 0.5f}}) {
        AudioListener::setVolume(c.set);
        EXPECT_EQ(AudioListener::volume(), c.volume) << c.set;
        EXPECT_FLOAT_EQ(onlyGain(), c.gain) << c.set;
    }
    // Comparisons with NaN are false, so a plain clamp would let it through; the listener must
    // report it and still read 1.
    AudioListener::setVolume(std::nanf(""));
    EXPECT_EQ(AudioListener::volume(), 1.f);
    EXPECT_EQ(errors.size(), 1u);

    for (int k = 0; k < 30; ++k) frame();
    AudioListener::setPause(true);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_TRUE(out().voices().begin()->second.paused);
    // 5 s held on a 1 s clip: time() must stay at 0.5 and 30 frames must remain.
    for (int k = 0; k < 300; ++k) frame();
    EXPECT_TRUE(s.isPlaying()) << "held by the listener, not ended";
    EXPECT_NEAR(s.time(), 0.5f, 1e-3f);
    AudioListener::setPause(false);
    EXPECT_EQ(framesWhilePlaying(s), 30);
}

TEST_F(AudioSourceTest, APlacedSourceIsHeardFromWhereItIsRelativeToTheListener) {
    GameObject& ears = GameObject::create("Camera");
    ears.addComponent<AudioListener>();
    // The turn takes local +z to world +x and local +x to world -z, so a source at negative z is
    // on the right.
    ears.transform().setRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));  // facing +x
    AudioSource& s = source(1.f);
    s.spatialBlend = 1.f;
    s.minDistance = 2.f;
    s.maxDistance = 50.f;
    s.setLoop(true);
    s.play();
    struct Case { const char* where; glm::vec3 at; float gain, pan; };
    // Beyond minDistance the gain is 2 / distance: 2/8 is 0.25 and 2/4 is 0.5. At distance 1 it
    // stays 1, and at 60, past maxDistance, it is 0 rather than 2/60.
    for (const Case c : {Case{"within the near distance", {1, 0, 0}, 1.f, 0.f},
                         Case{"ahead, four times as far", {8, 0, 0}, 0.25f, 0.f},
                         Case{"on the listener's left", {0, 0, 4}, 0.5f, -1.f},
                         Case{"on its right", {0, 0, -4}, 0.5f, 1.f},
                         Case{"past the far distance", {60, 0, 0}, 0.f, 0.f}}) {
        s.transform().setPosition(c.at);
        frame();
        EXPECT_NEAR(onlyGain(), c.gain, 1e-4f) << c.where;
        EXPECT_NEAR(out().voices().begin()->second.pan, c.pan, 1e-4f) << c.where;
    }
    s.spatialBlend = 0.5f;
    s.transform().setPosition({0, 0, -4});
    frame();
    // The flat gain 1 and the placed gain 2/4 average to 0.75; the pan is half of 1.
    EXPECT_NEAR(onlyGain(), 0.75f, 1e-4f) << "half placed: half way between flat and placed";
    EXPECT_NEAR(s.pan(), 0.5f, 1e-4f);
    GameObject& otherEars = GameObject::create("SecondCamera");
    otherEars.addComponent<AudioListener>();
    otherEars.transform().setPosition({0, 0, -4});
    otherEars.setActive(false);
    otherEars.setActive(true);  // now the current one
    frame();
    // At distance 0 the placed gain is 1 as well, so the blend makes no difference.
    EXPECT_NEAR(onlyGain(), 1.f, 1e-4f) << "heard from the second camera, right beside it";
    otherEars.setActive(false);
    frame();
    EXPECT_NEAR(onlyGain(), 0.75f, 1e-4f) << "back to the first camera when the second goes";
    GameObject::destroy(ears);
    frame();
    frame();
    // The blend is still 0.5 and the source has not moved; only the missing listener brings the
    // gain back from 0.75 to 1.
    EXPECT_FLOAT_EQ(onlyGain(), 1.f) << "without a listener every source is flat";
}

TEST_F(AudioSourceTest, DisabledSourcesDoNotPlayAndStopWhenDisabled) {
    AudioSource& s = source(1.f);
    s.play();
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_FALSE(s.isPlaying());
    // ASSERT, because the next line indexes the vector.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("disabled"));

    // Now the component is enabled but its object is not active; that alone must refuse play() and
    // add a second error line.
    s.setEnabled(true);
    s.gameObject().setActive(false);
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(errors.size(), 2u);

    // playOnAwake: plays when enabled, again after each re-enable.
    s.playOnAwake = true;
    s.gameObject().setActive(true);
    EXPECT_TRUE(s.isPlaying());
    s.setEnabled(false);
    s.setEnabled(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.f, 1e-6f);
    GameObject::destroyImmediate(s.gameObject());
    // No frame runs after destroyImmediate, so the voice must end during the destruction itself.
    EXPECT_EQ(AudioDevice::voiceCount(), 0u) << "a destroyed source leaves nothing playing";
}

TEST_F(AudioSourceTest, SnapshotShowsPlayingAndVolume) {
    AudioSource& s = source(1.f);
    s.setVolume(0.3f);
    json::Value entry = json::Value::object();
    s.snapshot(entry);
    // The default is the opposite of what is expected, so a missing key fails too.
    EXPECT_FALSE(entry.getBool("playing", true));
    EXPECT_NEAR(entry.getDouble("volume"), 0.3, 1e-6);
    EXPECT_FALSE(entry.contains("pitch")) << "a source at its recorded pitch does not mention it";
    s.play();
    s.setPitch(1.5f);
    // Writes into the same entry again, so the new values must replace those of the first
    // snapshot.
    s.snapshot(entry);
    EXPECT_TRUE(entry.getBool("playing"));
    EXPECT_NEAR(entry.getDouble("pitch"), 1.5, 1e-6);
}

// Each group's volume names an exposed parameter: vM starts at 0 dB, vFX at -6. The temporary
// stream closes at the end of the statement, so the file is complete on return.
void writeMixer(const std::filesystem::path& file) {
    std::ofstream(file) << R"({ "name": "MainMixer", "exposed": { "vM": 0, "vFX": -6 },
        "groups": [ { "name": "Music", "volume": "vM" }, { "name": "FX", "volume": "vFX" } ] })";
}

TEST_F(AudioSourceTest, ScenesNameClipsAndMixersByPathAndMixerParametersAreDecibels) {
    // 8000 frames at 8000 Hz make the 1 s length checked below.
    testing::writeWav(assets / "sounds/menu.wav", 8000, 1, 8000);
    writeMixer(assets / "mixers/main.json");
    engine->scenes().loadSceneTextNow(R"({ "name": "menu", "objects": [
        { "name": "Music", "components": [ { "type": "AudioSource", "clip": "sounds/menu.wav", "volume": 0.5,
            "loop": true, "mixer": "mixers/main.json", "mixerGroup": "Music" } ] },
        { "name": "Ears", "components": [ { "type": "AudioListener" } ] } ] })");
    GameObject* go = GameObject::find("Music");
    ASSERT_NE(go, nullptr);
    AudioSource& s = *go->getComponent<AudioSource>();
    ASSERT_TRUE(s.clip);
    EXPECT_FLOAT_EQ(s.clip->length(), 1.f);
    EXPECT_TRUE(s.isPlaying()) << "playOnAwake is on by default";
    EXPECT_FLOAT_EQ(onlyGain(), 0.5f);

    ASSERT_TRUE(s.mixer);
    const AudioMixer& mixer = *s.mixer.get();
    EXPECT_EQ(mixer.name(), "MainMixer");
    // Starts at a value the file does not hold, so reading -6 proves that getFloat wrote it.
    float dB = 1.f;
    ASSERT_TRUE(mixer.getFloat("vFX", dB));
    EXPECT_EQ(dB, -6.f);
    struct Case { float set, read, gain; };
    // The gain is 0.5 * 10^(dB/20): -6.0206 dB halves it to 0.25, and 40 is held at the 20 dB
    // ceiling, a factor of 10, giving 5. At or below -80 the gain is exactly 0.
    for (const Case c : {Case{-80.f, -80.f, 0.f}, Case{-6.0206f, -6.0206f, 0.25f}, Case{-200.f, -80.f, 0.f},
                         Case{40.f, 20.f, 5.f}, Case{0.f, 0.f, 0.5f}}) {
        ASSERT_TRUE(mixer.setFloat("vM", c.set));
        ASSERT_TRUE(mixer.getFloat("vM", dB));
        EXPECT_FLOAT_EQ(dB, c.read) << c.set;
        frame();  // the device follows the mixer levels each frame
        EXPECT_NEAR(onlyGain(), c.gain, 1e-4f) << c.set;
    }
    EXPECT_FALSE(mixer.setFloat("Music", 0.f)) << "groups are not parameters";
    EXPECT_FALSE(mixer.getFloat("nope", dB));

    // The fields go back out as the file wrote them.
    const TypeInfo& info = s.typeInfo();
    json::Value clip, mixerPath;
    info.field("clip")->access->write(&s, clip);
    info.field("mixer")->access->write(&s, mixerPath);
    EXPECT_EQ(clip.asString(), "sounds/menu.wav");
    EXPECT_EQ(mixerPath.asString(), "mixers/main.json");
    EXPECT_TRUE(errors.empty());
}

TEST_F(AudioSourceTest, AnUnknownMixerGroupPlaysThroughMasterWithAnErrorLine) {
    writeMixer(assets / "mixers/main.json");
    AudioSource& s = source(1.f);
    s.mixer = AssetRef<AudioMixer>::load("mixers/main.json");
    s.mixerGroup = "Musik";
    // mixerGroup is a plain field, so the wrong name is reported only here, when play() uses it.
    s.play();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Musik"));
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, BadAudioAssetsAreSceneErrors) {
    std::ofstream(assets / "sounds/broken.wav") << "RIFF nonsense";
    std::ofstream(assets / "mixers/broken.json") << R"({ "exposed": { "vM": "loud" } })";
    struct Case { const char* field; const char* says; };
    // A missing file, an unreadable one, a parameter of the wrong type and a field of the wrong
    // type. `says` is the part of the message that points to the culprit; the scene's name must be
    // there too.
    for (const Case c : {Case{R"("clip": "sounds/missing.wav")", "not found"},
                         Case{R"("clip": "sounds/broken.wav")", "broken.wav"},
                         Case{R"("mixer": "mixers/broken.json")", "vM"},
                         Case{R"("clip": 3)", "clip"}}) {
        const std::string doc = std::string(R"({ "name": "s", "objects": [ { "name": "S", "components": [
            { "type": "AudioSource", )") + c.field + " } ] } ] }";
        try {
            engine->scenes().loadSceneTextNow(doc, "sound.json");
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.field << " was accepted";
        } catch (const SceneError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.field;
            EXPECT_THAT(e.what(), HasSubstr("sound.json"));
        }
    }
}

}  // namespace
}  // namespace cf
