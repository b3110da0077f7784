/*
 * Keeps the cash of the current session and mirrors it in an optional text label. Changes go
 * through addCash(), which also refreshes the label, and reach the stored balance only when
 * addAllCash() is called.
 */
#include "game/play/cashHandler.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Reflector.h"
#include "engine/json/Value.h"
#include "engine/ui/Text.h"
#include "game/progress/playerProgress.h"

namespace cf {

namespace {
int saturatedSum(int a, int b) {
    // Widened before adding: 2147483647 + 1 becomes 2147483648 and is clamped back to 2147483647.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void cashHandler::awake() {
    instance = this;
    refresh();
}

void cashHandler::addCash(int cash) {
    // Saturates like the stored balance: a sum past the int range would be undefined.
    thisSessionCash = saturatedSum(thisSessionCash, cash);
    refresh();
}

void cashHandler::countPaidOut(int cash) { paidOutThisSession = saturatedSum(paidOutThisSession, cash); }

// Adds back what was paid out: 70 in hand and 30 paid out make 100 earned.
int cashHandler::earnedThisSession() const { return saturatedSum(thisSessionCash, paidOutThisSession); }

void cashHandler::refresh() {
    if (myCash) myCash->text = std::to_string(thisSessionCash);
}

// Leaves thisSessionCash as it is, so a second call adds the same sum again.
void cashHandler::addAllCash() { playerProgress::addCash(thisSessionCash); }

void cashHandler::snapshot(json::Value& out) const {
    out.set("thisSessionCash", thisSessionCash);
    out.set("paidOutThisSession", paidOutThisSession);
}

void cashHandler::reflect(Reflector<cashHandler>& r) {
    r.field("myCash", &cashHandler::myCash)
        .field("thisSessionCash", &cashHandler::thisSessionCash)
        .method("addCash", &cashHandler::addCash)
        .method("refresh", &cashHandler::refresh)
        .method("addAllCash", &cashHandler::addAllCash);
}

}  // namespace cf
