/*
 * Exercises the pitch effect at two levels. The first three tests call Resampler::read directly on
 * small hand-made recordings, so each output sample can be predicted exactly and no audio device
 * is involved. The last one opens a real backend and lets the mixer's own thread drive the effect,
 * so it can check only ratios and bounds, not exact samples.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTestFiles.h"

namespace cf {
namespace {

// A recording whose left channel counts 0, 100, 200 ... and whose right one is its negative,
// so every output frame tells where in the recording it was read.
struct Ramp {
    // Interleaved stereo, left then right, which matches the Resampler's default of two channels.
    // A step of 100 per frame makes positions readable: 150 means halfway between frames 1 and 2.
    // Samples are 16-bit, so a ramp stays exact only up to frame 327; the longest here ends at
    // 9900.
    explicit Ramp(int frames) {
        for (int k = 0; k < frames; ++k) {
            samples.push_back(static_cast<std::int16_t>(100 * k));
            samples.push_back(static_cast<std::int16_t>(-100 * k));
        }
    }
    std::vector<std::int16_t> samples;
};

// Reads the next frames and returns their left samples, leaving the resampler's position advanced
// for a following call. The buffer starts at 12345, so a frame that read() leaves unwritten shows
// up as a wrong value instead of passing for silence. The right side must mirror the left, which
// catches swapped or mixed channels; silence passes, as 0 is its own negative.
std::vector<int> readLeft(SdlMixerBackend::Resampler& r, int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(2 * frames), 12345);
    r.read(out.data(), frames);
    std::vector<int> left;
    for (int k = 0; k < frames; ++k) {
        left.push_back(out[static_cast<std::size_t>(2 * k)]);
        EXPECT_EQ(out[static_cast<std::size_t>(2 * k + 1)], -out[static_cast<std::size_t>(2 * k)]) << "frame " << k;
    }
    return left;
}

// The looped case at 1.5 reads positions 0, 1.5, 3, 4.5, 6, 7.5 and 9 of a four-frame recording.
// Position 4.5 wraps to 0.5 and gives 50, while 7.5 wraps to 3.5, halfway between the last frame
// (300) and the first (0), and gives 150.
TEST(SdlMixerPitch, TheRecordingIsReadAtThePitchAndWrapsOrFallsSilent) {
    struct Case { const char* what; float pitch; bool loop; std::vector<int> left; };
    const Case cases[] = {
        {"as recorded", 1.f, false, {0, 100, 200, 300, 0, 0, 0}},
        {"an octave up skips every other frame", 2.f, false, {0, 200, 0, 0, 0, 0, 0}},
        {"an octave down lands between frames", 0.5f, false, {0, 50, 100, 150, 200, 250, 300}},
        {"backwards reads forwards: only speed counts", -2.f, false, {0, 200, 0, 0, 0, 0, 0}},
        {"a loop goes round, between its last frame and its first too", 1.5f, true, {0, 150, 300, 50, 200, 150, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ramp ramp(4);
        SdlMixerBackend::Resampler r;
        r.frames = ramp.samples.data();
        r.count = 4;
        r.loop = c.loop;
        r.pitch = c.pitch;
        EXPECT_EQ(readLeft(r, 7), c.left);
    }
}

// Three frames at pitch 1 leave the position at 3; three more at pitch 3 read frames 3, 6 and 9
// and leave it at 12. A position restarted or rescaled on a pitch change would break the second
// expectation.
TEST(SdlMixerPitch, APitchChangedBetweenBuffersGoesOnFromWhereTheLastStopped) {
    Ramp ramp(100);
    SdlMixerBackend::Resampler r;
    r.frames = ramp.samples.data();
    r.count = 100;
    EXPECT_EQ(readLeft(r, 3), (std::vector<int>{0, 100, 200}));
    r.pitch = 3.f;
    EXPECT_EQ(readLeft(r, 3), (std::vector<int>{300, 600, 900}));
    EXPECT_DOUBLE_EQ(r.position, 12.0);
}

TEST(SdlMixerPitch, ADeviceWithOtherThanTwoChannelsIsReadFrameByFrame) {
    for (const int channels : {1, 6}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        // The offset c survives interpolation, so a read that strays into a neighbouring channel
        // is off by a small amount. At half pitch, output frame 1 of channel 2 lies between 2 and
        // 102 and must be 52.
        std::vector<std::int16_t> recording;  // frame k: every channel c holds 100 k + c
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < channels; ++c) recording.push_back(static_cast<std::int16_t>(100 * k + c));
        SdlMixerBackend::Resampler r;
        r.frames = recording.data();
        r.count = 4;
        r.channels = channels;
        r.pitch = 0.5f;
        std::vector<std::int16_t> out(static_cast<std::size_t>(3 * channels));
        r.read(out.data(), 3);
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < channels; ++c)
                EXPECT_EQ(out[static_cast<std::size_t>(channels * k + c)], 50 * k + c) << "frame " << k << " channel " << c;
    }
}

// With SDL's dummy driver the device mixes into nothing on its own thread, so the effect that
// pitches a voice really runs.
TEST(SdlMixerPitch, APlayingVoiceIsReadThroughTheEffectAtItsPitch) {
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto backend = SdlMixerBackend::open(error);
    if (!backend) GTEST_SKIP() << "no audio device: " << error;
    ASSERT_TRUE(backend->pitches()) << "SDL_mixer was opened for 16-bit stereo";

    // The process id keeps test processes running at the same time from sharing a file.
    const auto file = std::filesystem::temp_directory_path() / ("cf_pitch_" + std::to_string(::getpid()) + ".wav");
    testing::writeWav(file, 22050, 1, 22050);
    const auto clip = AudioClip::loadWav(file);
    backend->start(1, clip, 1.f, 1.f, true);
    backend->start(2, clip, 1.f, 2.f, true);
    ASSERT_GE(backend->channelOf(1), 0);
    ASSERT_GE(backend->channelOf(2), 0);
    // Voice 1 now runs at 0.5 against voice 2 at 2, hence the ratio of 4 expected below. The
    // tolerance leaves room for a buffer mixed before this change took hold.
    backend->setPitch(1, 0.5f);
    backend->setPan(2, -1.f);
    // Wait (boundedly) for the mixer to have read a good stretch of both.
    for (int k = 0; k < 400 && backend->readPosition(2) < 20000.0; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double slow = backend->readPosition(1), fast = backend->readPosition(2);
    // Also keeps the division below from dividing by zero.
    ASSERT_GT(slow, 0.0) << "the pitch effect never ran";
    // Both channels are mixed in the same buffers, so their reads keep the ratio of the pitches.
    EXPECT_NEAR(fast / slow, 4.0, 0.5);
    backend->stop(1);
    EXPECT_EQ(backend->channelOf(1), -1);
    EXPECT_DOUBLE_EQ(backend->readPosition(1), 0.0);
    backend.reset();
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace cf
