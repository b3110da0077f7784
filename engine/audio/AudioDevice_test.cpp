/*
 * Drives the audio device with hand-made frame times and checks two sides of it: what its own
 * queries report, and what the headless backend was told about each voice. Nothing is heard and no
 * real time passes, because a clip is only a length in seconds and the clock moves only through
 * advance(). The device is static and so shared by the tests, which is why the fixture resets it
 * before each one. Most checks count frames until a voice ends or read back the gain, pitch, pan
 * and paused state that the backend holds.
 */
#include "engine/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/json/Value.h"

namespace cf {
namespace {

constexpr float frameTime = 1.f / 60.f;

// Volume, mute and routing stay at their defaults, so the voice's gain is 1 until a test changes
// something.
VoiceRequest request(float length, float pitch = 1.f, bool loop = false) {
    VoiceRequest r;
    r.clip = AudioClip::silent("clip", length);
    r.pitch = pitch;
    r.loop = loop;
    return r;
}

struct AudioDeviceTest : ::testing::Test {
    void SetUp() override { AudioDevice::reset(); }
    // Looked up anew on every call because setBackend() replaces the object, so a reference kept
    // across that call would dangle. The cast to a reference throws if the backend is of another
    // type; reset() puts the headless one in place.
    static const HeadlessAudioBackend& out() {
        return dynamic_cast<const HeadlessAudioBackend&>(AudioDevice::backend());
    }
    // Counts the advances needed until the voice stops playing. A voice that is already over or is
    // paused on its own gives 0, and the limit ends the loop for one that would never finish, such
    // as a looping voice.
    static int framesPlaying(VoiceId v, float dt = frameTime, int limit = 100000) {
        int n = 0;
        while (AudioDevice::isPlaying(v) && n < limit) {
            AudioDevice::advance(dt);
            ++n;
        }
        return n;
    }
};

TEST_F(AudioDeviceTest, VoicePlaysForTheClipLengthOverPitch) {
    struct Case { float length, pitch, dt; int frames; };
    // Frames are length / size of pitch / dt: 1 s at pitch -0.5 lasts 2 s, which is 120 frames of
    // 1/60 s. The 0.001 s clip still takes one frame, since a voice can only end inside advance().
    // The counts are exact, so rounding in the clock must not cost or add a frame.
    for (const Case c : {Case{1.f, 1.f, frameTime, 60}, Case{2.f, 1.f, 0.1f, 20},
                         Case{1.f, 2.f, frameTime, 30}, Case{1.f, -0.5f, frameTime, 120},
                         Case{0.001f, 1.f, frameTime, 1}}) {
        const VoiceId v = AudioDevice::play(request(c.length, c.pitch));
        ASSERT_NE(v, 0u);
        EXPECT_EQ(framesPlaying(v, c.dt), c.frames) << c.length << " s at pitch " << c.pitch;
        EXPECT_FALSE(out().voices().contains(v)) << "ended voices leave the device";
    }
    EXPECT_EQ(AudioDevice::voiceCount(), 0u);
}

TEST_F(AudioDeviceTest, NothingToPlayGivesNoVoice) {
    EXPECT_EQ(AudioDevice::play({}), 0u);
    EXPECT_EQ(AudioDevice::play(request(0.f)), 0u);
    EXPECT_FALSE(AudioDevice::isPlaying(0));
}

TEST_F(AudioDeviceTest, LoopsPlayUntilStopped) {
    const VoiceId v = AudioDevice::play(request(0.25f, 1.f, true));
    // 600 frames are 10 s, or 40 passes of the 0.25 s clip, so the position has to wrap to stay
    // below the length.
    for (int k = 0; k < 600; ++k) AudioDevice::advance(frameTime);
    EXPECT_TRUE(AudioDevice::isPlaying(v));
    EXPECT_LT(AudioDevice::position(v), 0.25f);
    AudioDevice::stop(v);
    EXPECT_FALSE(AudioDevice::isPlaying(v));
    EXPECT_TRUE(out().voices().empty());
}

TEST_F(AudioDeviceTest, PausedVoicesKeepTheirPlace) {
    const VoiceId v = AudioDevice::play(request(1.f));
    for (int k = 0; k < 30; ++k) AudioDevice::advance(frameTime);
    AudioDevice::setPaused(v, true);
    EXPECT_FALSE(AudioDevice::isPlaying(v));
    EXPECT_TRUE(AudioDevice::isPaused(v));
    // Ten seconds pass while the voice is held at 0.5 s. The 30 frames counted at the end are the
    // other half of the clip, which shows that none of that time was charged to it.
    for (int k = 0; k < 600; ++k) AudioDevice::advance(frameTime);
    EXPECT_TRUE(out().voices().at(v).paused);
    AudioDevice::setPaused(v, false);
    EXPECT_EQ(framesPlaying(v), 30);
}

TEST_F(AudioDeviceTest, ListenerPauseHoldsEveryVoiceButTheyStillPlay) {
    const VoiceId a = AudioDevice::play(request(0.5f));
    const VoiceId b = AudioDevice::play(request(0.5f));
    AudioDevice::setPaused(b, true);
    AudioDevice::setListenerPaused(true);
    // Started while the listener is already paused, so a new voice must pick up the hold as well
    // as those that were playing.
    const VoiceId c = AudioDevice::play(request(0.5f));
    // This is 20 times the clips' length, so a clock that ran on under the listener's pause would
    // have ended both voices.
    for (int k = 0; k < 600; ++k) AudioDevice::advance(frameTime);
    EXPECT_TRUE(AudioDevice::isPlaying(a));
    EXPECT_TRUE(AudioDevice::isPlaying(c));
    EXPECT_TRUE(out().voices().at(a).paused);
    EXPECT_TRUE(out().voices().at(c).paused);
    AudioDevice::setListenerPaused(false);
    EXPECT_FALSE(out().voices().at(a).paused);
    EXPECT_TRUE(out().voices().at(b).paused) << "a voice paused on its own stays paused";
    EXPECT_EQ(framesPlaying(a), 30);
    EXPECT_TRUE(AudioDevice::isPaused(b));
}

TEST_F(AudioDeviceTest, GainFollowsVolumeMuteListenerAndMixer) {
    json::Value doc = json::Value::object();
    // FX names no parent and so hangs under Master, which has no volume parameter here. The
    // group's gain is therefore the level of vFX alone, and 0 dB is a gain of 1.
    doc.set("exposed", json::Value::object().set("vFX", 0));
    json::Value groups = json::Value::emptyArray();
    groups.push(json::Value::object().set("name", "FX").set("volume", "vFX"));
    doc.set("groups", std::move(groups));
    const auto mixer = AudioMixer::fromJson(doc, "main");

    VoiceRequest routed = request(10.f);
    routed.volume = 0.5f;
    routed.mixer = mixer;
    routed.group = "FX";
    const VoiceId v = AudioDevice::play(routed);
    auto gain = [&] { return out().voices().at(v).gain; };
    EXPECT_FLOAT_EQ(gain(), 0.5f);
    // Listener volume, like mute and voice volume, shows in the gain at once: 0.5 * 0.5 = 0.25,
    // with no frame in between. Mixer levels differ, since setFloat() does not tell the device,
    // and are picked up by the next advance().
    AudioDevice::setListenerVolume(0.5f);
    EXPECT_FLOAT_EQ(gain(), 0.25f);
    mixer->setFloat("vFX", -80.f);
    AudioDevice::advance(frameTime);
    EXPECT_FLOAT_EQ(gain(), 0.f);
    mixer->setFloat("vFX", -6.f);
    AudioDevice::advance(frameTime);
    // -6 dB is 10^(-6/20), about 0.501, on top of the 0.25 from voice and listener.
    EXPECT_NEAR(gain(), 0.25f * 0.501f, 1e-3f);
    AudioDevice::setMute(v, true);
    EXPECT_FLOAT_EQ(gain(), 0.f);
    EXPECT_TRUE(AudioDevice::isPlaying(v)) << "a muted voice still plays";
    AudioDevice::setMute(v, false);
    AudioDevice::setVolume(v, 7.f);
    AudioDevice::setListenerVolume(-1.f);
    EXPECT_FLOAT_EQ(AudioDevice::listenerVolume(), 0.f);
    EXPECT_FLOAT_EQ(gain(), 0.f);
}

TEST_F(AudioDeviceTest, PitchAndPlaceReachTheBackend) {
    const VoiceId v = AudioDevice::play(request(1.f, 0.8f, true));
    // Finds the voice by id each time and returns a copy, so the same lambda reads the new backend
    // after the switch below.
    auto voice = [&] { return out().voices().at(v); };
    EXPECT_FLOAT_EQ(voice().pitch, 0.8f);
    AudioDevice::setPitch(v, 1.7f);
    EXPECT_FLOAT_EQ(voice().pitch, 1.7f);
    AudioDevice::setPitch(v, 9.f);
    EXPECT_FLOAT_EQ(voice().pitch, 3.f) << "clamped";
    AudioDevice::setSpatial(v, 0.25f, -0.5f);
    EXPECT_FLOAT_EQ(voice().gain, 0.25f);
    EXPECT_FLOAT_EQ(voice().pan, -0.5f);
    AudioDevice::setVolume(v, 0.5f);
    EXPECT_FLOAT_EQ(voice().gain, 0.125f) << "distance and volume multiply";
    // The two arguments are judged separately: the NaN distance leaves 0.25 in force (0.25 * 0.5 =
    // 0.125), while the pan of 4 is still taken and limited to 1.
    AudioDevice::setSpatial(v, std::numeric_limits<float>::quiet_NaN(), 4.f);
    EXPECT_FLOAT_EQ(voice().gain, 0.125f) << "a bad distance keeps the last one";
    EXPECT_FLOAT_EQ(voice().pan, 1.f);
    AudioDevice::setBackend(std::make_unique<HeadlessAudioBackend>());
    EXPECT_FLOAT_EQ(voice().pitch, 3.f) << "a new device gets the pitch";
    EXPECT_FLOAT_EQ(voice().pan, 1.f) << "and the place";
}

TEST_F(AudioDeviceTest, BadFrameTimesDoNotMoveTheClock) {
    const VoiceId v = AudioDevice::play(request(1.f));
    AudioDevice::advance(-5.f);
    // A NaN or infinity added to the position would stay there for good, so one bad frame could
    // hang or end every voice.
    AudioDevice::advance(std::numeric_limits<float>::quiet_NaN());
    AudioDevice::advance(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(AudioDevice::position(v), 0.f);
    EXPECT_TRUE(AudioDevice::isPlaying(v));
}

TEST_F(AudioDeviceTest, SwitchingBackendsKeepsVoicesOnTheClock) {
    const VoiceId v = AudioDevice::play(request(1.f));
    AudioDevice::advance(0.5f);
    AudioDevice::setBackend(std::make_unique<HeadlessAudioBackend>());
    EXPECT_TRUE(out().voices().contains(v));
    // Half of the 1 s clip was played before the switch, so 5 frames of 0.1 s are left; a voice
    // restarted on the new backend would need 10.
    EXPECT_EQ(framesPlaying(v, 0.1f), 5);
}

}  // namespace
}  // namespace cf
