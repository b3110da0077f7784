#pragma once
// A mixer: named groups in a tree under "Master", whose volumes are exposed parameters in
// decibels that game code reads and writes by name ("vM", "vFX", "Master").
//
// File format (assets/mixers/<name>.json; scene fields name it by that path):
//   { "name": "MainMixer",                       optional; default: the file name
//     "exposed": { "vM": 0, "vFX": 0 },          parameter -> default level in dB (-80..20)
//     "groups": [ { "name": "Music", "parent": "Master", "volume": "vM" },
//                 { "name": "FX", "volume": "vFX" } ] }   parent defaults to "Master"
// "Master" always exists; listing it attaches a volume parameter to it. A parent must be listed
// before its children.
//
// A mixer is shared state, like the editor's mixer asset: every holder of the handle sees the
// same levels, and they last for the process. Loading one file twice gives the same mixer.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cf {

namespace json { class Value; }

struct AudioMixerError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class AudioMixer {
public:
    // Throws AudioMixerError with the file and the offending member.
    static std::shared_ptr<const AudioMixer> load(const std::filesystem::path& file);
    static std::shared_ptr<const AudioMixer> fromJson(const json::Value& doc, std::string defaultName);
    // Every mixer loaded so far, in load order (snapshots list them all).
    static std::vector<std::shared_ptr<const AudioMixer>> all();

    ~AudioMixer();

    const std::string& name() const;
    // False, and nothing changes, for a name that is not exposed or a level that is not a
    // number; levels outside -80..20 dB are clamped.
    bool setFloat(std::string_view parameter, float dB) const;
    bool getFloat(std::string_view parameter, float& dB) const;
    std::vector<std::pair<std::string, float>> parameters() const;  // in file order

    bool hasGroup(std::string_view group) const;
    // Linear gain of a group: the product of its own and its parents' volumes.
    float groupGain(std::string_view group) const;

    struct Group {
        std::string name;
        int parent;  // index into groups, -1 for Master
        int volume;  // index into parameters, -1 when the group has no volume parameter
    };

    struct Live;  // the mixer's tree and levels, private to AudioMixer.cpp

private:
    class Passkey {
        friend class AudioMixer;
        Passkey() = default;
    };

public:
    AudioMixer(Passkey, std::unique_ptr<Live> live);  // made only by fromJson

private:
    // The levels change at run time through a const handle: asset handles are shared as
    // pointers to const, and the mixer's levels are the one part that is meant to change.
    std::unique_ptr<Live> live_;
};

}  // namespace cf
