#pragma once
// Test helper: small WAV files written on the fly, so audio tests need no binary fixtures.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace cf::testing {

// 16-bit PCM, silent, `frames` sample frames.
inline void writeWav(const std::filesystem::path& file, int frequency, int channels, int frames) {
    auto put32 = [](std::ofstream& o, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) o.put(static_cast<char>((v >> (8 * k)) & 0xff));
    };
    auto put16 = [](std::ofstream& o, std::uint16_t v) {
        o.put(static_cast<char>(v & 0xff));
        o.put(static_cast<char>(v >> 8));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
    std::ofstream o(file, std::ios::binary);
    o.write("RIFF", 4);
    put32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 1);  // PCM
    put16(o, static_cast<std::uint16_t>(channels));
    put32(o, static_cast<std::uint32_t>(frequency));
    put32(o, static_cast<std::uint32_t>(frequency * channels * 2));
    put16(o, static_cast<std::uint16_t>(channels * 2));
    put16(o, 16);
    o.write("data", 4);
    put32(o, dataBytes);
    const std::vector<char> silence(dataBytes, 0);
    o.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

}  // namespace cf::testing
