#include "game/play/cashHandler.h"

#include <string>

#include "engine/core/Reflector.h"
#include "engine/json/Value.h"
#include "engine/ui/Text.h"
#include "game/progress/playerPrefz.h"

namespace cf {

void cashHandler::awake() {
    instance = this;
    refresh();
}

void cashHandler::addCash(int cash) {
    thisSessionCash += cash;
    refresh();
}

void cashHandler::refresh() {
    if (myCash) myCash->text = std::to_string(thisSessionCash);
}

void cashHandler::addAllCash() { playerPrefz::addCash(thisSessionCash); }

void cashHandler::snapshot(json::Value& out) const { out.set("thisSessionCash", thisSessionCash); }

void cashHandler::reflect(Reflector<cashHandler>& r) {
    r.field("myCash", &cashHandler::myCash)
        .field("thisSessionCash", &cashHandler::thisSessionCash)
        .method("addCash", &cashHandler::addCash)
        .method("refresh", &cashHandler::refresh)
        .method("addAllCash", &cashHandler::addAllCash);
}

}  // namespace cf
