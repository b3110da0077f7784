#pragma once
// A sound: its length and format. The samples stay in the file; the device backend that plays
// it loads them in its own format, and the clock that says "is playing" needs only the length.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace cf {

struct AudioClipError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class AudioClip {
public:
    // A WAV file (any format SDL reads). Throws AudioClipError naming the file and the reason.
    static std::shared_ptr<const AudioClip> loadWav(const std::filesystem::path& file);
    // A silent clip made in code (tests, generated sounds); not backed by a file.
    static std::shared_ptr<const AudioClip> silent(std::string name, float lengthSeconds,
                                                   int frequency = 44100, int channels = 1);

    AudioClip(std::string name, int frequency, int channels, std::int64_t samples,
              std::filesystem::path file);

    const std::string& name() const { return name_; }  // file name without extension
    int frequency() const { return frequency_; }       // sample frames per second
    int channels() const { return channels_; }
    std::int64_t samples() const { return samples_; }  // sample frames
    float length() const;                              // seconds
    const std::filesystem::path& file() const { return file_; }  // empty when made in code

private:
    std::string name_;
    int frequency_;
    int channels_;
    std::int64_t samples_;
    std::filesystem::path file_;
};

}  // namespace cf
