/*
 * Turns a JSON document into a tree of named groups and a list of decibel levels, and computes a
 * group's linear gain from them. load() finds or reads a file and hands the parsed document to
 * fromJson(), which reads the exposed levels first and the groups second, because groups refer to
 * levels by index. A finished mixer goes into a registry that keeps it for the rest of the
 * process. After that only the levels change, through setFloat(), and groupGain() works from their
 * current values on each call.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/audio/Decibels.h"
#include "engine/json/Value.h"

namespace cf {

// Groups point to their parent and their level by index. Both vectors only grow while the document
// is read and keep their size afterwards, so the indices stay valid; removing or reordering
// entries would break them.
struct AudioMixer::Live {
    std::string name;
    std::vector<std::pair<std::string, float>> parameters;
    std::vector<Group> groups;  // groups[0] is Master
};

namespace {

// A mixer made by load() is in both containers, one made directly by fromJson() only in inOrder.
// The shared pointers here keep levels alive when no scene holds the mixer.
struct Registry {
    std::map<std::string, std::shared_ptr<const AudioMixer>> byFile;
    std::vector<std::shared_ptr<const AudioMixer>> inOrder;
};
// Built on first use, so a mixer can be loaded even during the start-up of other static objects.
Registry& registry() {
    static Registry r;
    return r;
}

// Never returns, and callers count on that: they use the pointer or index they have just checked
// without a further test.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw AudioMixerError("audio mixer " + where + ": " + what);
}

// Exact, case-sensitive match; -1 when the name is missing. Groups store the result as their
// volume index.
int indexOf(const std::vector<std::pair<std::string, float>>& params, std::string_view name) {
    for (std::size_t k = 0; k < params.size(); ++k)
        if (params[k].first == name) return static_cast<int>(k);
    return -1;
}

int groupIndex(const std::vector<AudioMixer::Group>& groups, std::string_view name) {
    for (std::size_t k = 0; k < groups.size(); ++k)
        if (groups[k].name == name) return static_cast<int>(k);
    return -1;
}

// The result refers to text inside the document, so it must not be used after the document is
// gone.
const std::string& stringMember(const json::Value& v, std::string_view key, const std::string& where) {
    const json::Value* m = v.find(key);
    if (!m || !m->isString() || m->asString().empty())
        fail(where, "\"" + std::string(key) + "\" must be a non-empty string");
    return m->asString();
}

void readExposed(const json::Value& exposed, const std::string& where, AudioMixer::Live& live) {
    if (!exposed.isObject()) fail(where, "\"exposed\" must be an object of name: decibels");
    for (const auto& [name, level] : exposed.members()) {
        const std::string at = where + ", exposed \"" + name + "\"";
        if (name.empty()) fail(at, "empty parameter name");
        // Lookups stop at the first match, so a second entry of the same name could never be
        // reached.
        if (indexOf(live.parameters, name) >= 0) fail(at, "listed twice");
        if (!level.isNumber()) fail(at, "default must be a number of decibels");
        const double dB = level.asDouble();
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too.
        if (!(dB >= silentDecibels && dB <= maxDecibels))
            fail(at, "default must lie in -80..20 dB, got " + std::to_string(dB));
        live.parameters.emplace_back(name, static_cast<float>(dB));
    }
}

void readGroup(const json::Value& g, const std::string& where, AudioMixer::Live& live) {
    if (!g.isObject()) fail(where, "each group must be an object");
    // Refusing unknown members makes a misspelt "volume" fail at load instead of leaving the group
    // without a level.
    for (const auto& [key, value] : g.members())
        if (key != "name" && key != "parent" && key != "volume")
            fail(where, "unknown member \"" + key + "\"");
    const std::string& name = stringMember(g, "name", where);
    const std::string at = where + " \"" + name + "\"";
    int volume = -1;
    if (g.contains("volume")) {
        volume = indexOf(live.parameters, stringMember(g, "volume", at));
        if (volume < 0) fail(at, "volume \"" + g.find("volume")->asString() + "\" is not exposed");
    }
    // Master was added before any group is read, so listing it only sets its volume. This has to
    // come before the duplicate check, which would find it at index 0.
    if (name == "Master") {
        if (g.contains("parent")) fail(at, "Master has no parent");
        live.groups[0].volume = volume;
        return;
    }
    if (groupIndex(live.groups, name) >= 0) fail(at, "listed twice");
    int parent = 0;
    if (g.contains("parent")) {
        // Only groups read so far can be found, so a group cannot name itself or a later one as
        // parent. That rules out cycles and gives every parent a lower index than its children.
        parent = groupIndex(live.groups, stringMember(g, "parent", at));
        if (parent < 0) fail(at, "parent \"" + g.find("parent")->asString() + "\" is not listed before it");
    }
    // With "vM" and "vFX" exposed in that order, an FX group using "vFX" without a parent is
    // stored as {"FX", 0, 1}.
    live.groups.push_back({name, parent, volume});
}

}  // namespace

AudioMixer::AudioMixer(Passkey, std::unique_ptr<Live> live) : live_(std::move(live)) {}
// Defined here because destroying the unique_ptr needs the full definition of Live.
AudioMixer::~AudioMixer() = default;

std::shared_ptr<const AudioMixer> AudioMixer::fromJson(const json::Value& doc, std::string defaultName) {
    // Copied into the message prefix first, since defaultName may be moved from below.
    const std::string where = "'" + defaultName + "'";
    if (!doc.isObject()) fail(where, "the document must be an object");
    for (const auto& [key, value] : doc.members())
        if (key != "name" && key != "exposed" && key != "groups")
            fail(where, "unknown member \"" + key + "\"");
    auto live = std::make_unique<Live>();
    live->name = doc.contains("name") ? stringMember(doc, "name", where) : std::move(defaultName);
    live->groups.push_back({"Master", -1, -1});
    if (const json::Value* exposed = doc.find("exposed")) readExposed(*exposed, where, *live);
    if (const json::Value* groups = doc.find("groups")) {
        if (!groups->isArray()) fail(where, "\"groups\" must be an array");
        for (const json::Value& g : groups->array()) readGroup(g, where + ", group", *live);
    }
    auto mixer = std::make_shared<const AudioMixer>(Passkey{}, std::move(live));
    // Reached only when the whole document was accepted, so a failed one leaves no trace in the
    // registry. Each call adds a new mixer, even under a name already in use.
    registry().inOrder.push_back(mixer);
    return mixer;
}

std::shared_ptr<const AudioMixer> AudioMixer::load(const std::filesystem::path& file) {
    std::error_code ec;
    // Different spellings of one path, such as "a/../m.json" and "m.json", give the same key. If
    // the path cannot be resolved, its own spelling is the key. A hit returns before the file is
    // read, so levels set at run time survive a second load.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ec);
    const std::string key = (ec ? file : canonical).string();
    if (const auto it = registry().byFile.find(key); it != registry().byFile.end()) return it->second;

    const auto text = platform::readAsset(file);
    if (!text) fail(file.string(), "cannot be read");
    const json::ParseResult parsed = json::parse(*text);
    if (!parsed.value) fail(file.string(), parsed.error);
    // "music.mixer.json" is the mixer "music".
    std::string stem = file.filename().string();
    // Cuts at the first dot; without one, find() gives npos and the whole name stays.
    stem = stem.substr(0, stem.find('.'));
    try {
        auto mixer = fromJson(*parsed.value, stem);
        registry().byFile.emplace(key, mixer);
        return mixer;
    } catch (const AudioMixerError& e) {
        // fromJson() knows only the short name, so the full path is put in front here.
        throw AudioMixerError(file.string() + ": " + e.what());
    }
}

std::vector<std::shared_ptr<const AudioMixer>> AudioMixer::all() { return registry().inOrder; }

const std::string& AudioMixer::name() const { return live_->name; }

bool AudioMixer::setFloat(std::string_view parameter, float dB) const {
    const int k = indexOf(live_->parameters, parameter);
    // NaN is refused because std::clamp would let it through. Infinities are clamped like other
    // values: 35 becomes 20 and minus infinity becomes -80.
    if (k < 0 || std::isnan(dB)) return false;
    live_->parameters[k].second = std::clamp(dB, silentDecibels, maxDecibels);
    return true;
}

bool AudioMixer::getFloat(std::string_view parameter, float& dB) const {
    const int k = indexOf(live_->parameters, parameter);
    // An unknown name leaves the caller's dB untouched.
    if (k < 0) return false;
    dB = live_->parameters[k].second;
    return true;
}

std::vector<std::pair<std::string, float>> AudioMixer::parameters() const { return live_->parameters; }

bool AudioMixer::hasGroup(std::string_view group) const { return groupIndex(live_->groups, group) >= 0; }

// Multiplies the levels from the group up to Master: -6 dB on both gives about 0.501 * 0.501 =
// 0.251. An unknown group skips the loop and gets gain 1, not even Master's level, so callers
// should ask hasGroup() first.
float AudioMixer::groupGain(std::string_view group) const {
    float gain = 1.f;
    // Parents come before children, so this walk always ends at Master.
    for (int k = groupIndex(live_->groups, group); k >= 0; k = live_->groups[k].parent)
        if (const int v = live_->groups[k].volume; v >= 0)
            gain *= decibelsToGain(live_->parameters[v].second);
    return gain;
}

}  // namespace cf
