// The window's sound through SDL_mixer, with SDL's dummy device (the test binary runs with
// SDL_AUDIODRIVER=dummy): the mixer library is loaded only when the sound is opened.
#include "engine/audio/SdlMixerBackend.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTestFiles.h"
#include "engine/platform/Log.h"
#include "engine/platform/testing/TempDir.h"

namespace cf {
namespace {

bool mixerLoaded() {
    void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

TEST(SdlMixerBackend, LoadsTheMixerOnlyWhenTheSoundOpensAndPlaysThroughIt) {
    ASSERT_FALSE(mixerLoaded()) << "the program should not start with the mixer loaded";
    std::string error;
    auto backend = SdlMixerBackend::open(error);
    ASSERT_NE(backend, nullptr) << error;
    EXPECT_TRUE(mixerLoaded());

    testing::TempDir dir;
    testing::writeWav(dir.path() / "beep.wav", 22050, 1, 22050);
    const auto clip = AudioClip::loadWav(dir.path() / "beep.wav");
    backend->start(1, clip, 0.5f, 1.f, true);
    const int channel = backend->channelOf(1);
    EXPECT_GE(channel, 0);
    backend->setPaused(1, true);
    backend->setPaused(1, false);
    backend->stop(1);
    EXPECT_EQ(backend->channelOf(1), -1);

    // A file that has gone stays silent and says why, once.
    testing::writeWav(dir.path() / "gone.wav", 22050, 1, 100);
    const auto gone = AudioClip::loadWav(dir.path() / "gone.wav");
    std::filesystem::remove(dir.path() / "gone.wav");
    Log::Capture log;
    backend->start(2, gone, 1.f, 1.f, false);
    backend->start(3, gone, 1.f, 1.f, false);
    EXPECT_EQ(backend->channelOf(2), -1);
    EXPECT_EQ(backend->channelOf(3), -1);
    int reports = 0;
    for (const auto& line : log.lines()) reports += line.find("gone.wav") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace cf
