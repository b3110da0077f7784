/*
 * Makes clips that carry a name, format and length in sample frames, but no sound data. Both
 * factories end in the constructor, whose check lets length() divide by a rate above zero.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cmath>

namespace cf {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::int64_t samples,
                     std::filesystem::path file)
    : name_(std::move(name)), frequency_(frequency), channels_(channels), samples_(samples),
      file_(std::move(file)) {
    // The message reads name_ because the parameter was already moved from.
    if (frequency_ <= 0 || channels_ <= 0 || samples_ < 0)
        throw AudioClipError("audio clip '" + name_ + "': bad format (" +
                             std::to_string(frequency_) + " Hz, " + std::to_string(channels_) +
                             " channels, " + std::to_string(samples_) + " samples)");
}

float AudioClip::length() const {
    // Divides in double because a float holds whole counts exactly only up to 16,777,216, about
    // 380 seconds at 44100 Hz.
    return static_cast<float>(static_cast<double>(samples_) / frequency_);
}

std::shared_ptr<const AudioClip> AudioClip::silent(std::string name, float lengthSeconds,
                                                   int frequency, int channels) {
    if (!std::isfinite(lengthSeconds) || lengthSeconds < 0.f)
        throw AudioClipError("audio clip '" + name + "': length must be >= 0 seconds");
    // Rounds to the nearest frame: 0.5 s at 44100 Hz gives 22050, and a tiny length can give 0.
    const auto samples = static_cast<std::int64_t>(std::llround(double(lengthSeconds) * frequency));
    return std::make_shared<const AudioClip>(std::move(name), frequency, channels, samples,
                                             std::filesystem::path{});
}

std::shared_ptr<const AudioClip> AudioClip::loadWav(const std::filesystem::path& file) {
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    // SDL_LoadWAV needs no initialised audio subsystem; it only parses and decodes the file.
    if (!SDL_LoadWAV(file.c_str(), &wav, &buffer, &bytes))
        throw AudioClipError("audio clip " + file.string() + ": " + SDL_GetError());
    // Only the byte count and format are needed, and freeing here keeps the throw below from
    // leaking the buffer.
    SDL_FreeWAV(buffer);
    // 16-bit stereo takes 16 / 8 * 2 = 4 bytes a frame, so 176400 bytes make 44100 frames.
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    if (frameBytes <= 0 || wav.freq <= 0)
        throw AudioClipError("audio clip " + file.string() + ": no usable sample format");
    return std::make_shared<const AudioClip>(file.stem().string(), wav.freq, wav.channels,
                                             static_cast<std::int64_t>(bytes / frameBytes), file);
}

}  // namespace cf
