/*
 * Gives one font to all the texts below a chosen parent, in a single pass that logs its progress.
 * The parent and the font file are both checked before a text is touched, so a failed run changes
 * nothing. Its error lines name the component textChangeEScript, which is the word to search the
 * log for.
 */
#include "game/actors/fontReplacer.h"

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"

namespace cf {
namespace {

// Counts the object itself as well, so a parent with two childless children gives 3.
int countObjects(const Transform& t) {
    int n = 1;
    for (const Transform* child : t.children()) n += countObjects(*child);
    return n;
}

// Exceptions from resolving or looking up the path become the reason in `why`, which is filled in
// only when the answer is false.
bool fontFileExists(const std::string& path, std::string& why) {
    try {
        if (std::filesystem::is_regular_file(Assets::resolve(path))) return true;
        why = "no such file";
    } catch (const std::exception& e) {
        why = e.what();
    }
    return false;
}

}  // namespace

void fontReplacer::BuildObject() { changeFonts(); }

void fontReplacer::changeFonts() {
    Log::info("started!");
    if (!parentT) {
        Log::error("textChangeEScript on '" + name() + "': no parent object to search");
        return;
    }
    std::string why;
    if (!fontFileExists(useThisFont, why)) {
        Log::error("textChangeEScript on '" + name() + "': font '" + useThisFont + "' cannot be used (" + why +
                   "); the texts keep theirs");
        return;
    }
    const std::vector<Text*> texts = parentT->getComponentsInChildren<Text>(true);
    Log::info(std::to_string(countObjects(parentT->transform())) + " objects, " + std::to_string(texts.size()) +
              " texts");
    for (Text* t : texts) t->font = useThisFont;
    Log::info("completed!");
}

void fontReplacer::reflect(Reflector<fontReplacer>& r) {
    r.field("useThisFont", &fontReplacer::useThisFont)
        .field("parentT", &fontReplacer::parentT)
        .method("BuildObject", &fontReplacer::BuildObject)
        .method("changeFonts", &fontReplacer::changeFonts);
}

}  // namespace cf
