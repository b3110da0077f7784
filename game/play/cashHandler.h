#pragma once
// The cash collected during one level, shown on the HUD and banked into the stored balance on
// request (the score fail panel does it once).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class Text;

class cashHandler : public Behaviour {
public:
    static inline SceneSingleton<cashHandler> instance;

    Ref<Text> myCash;
    int thisSessionCash = 0;
    // Pay this level put straight into the stored balance (the checkpoint run pays each dustbin
    // at once): counted for the score panel, never banked a second time.
    int paidOutThisSession = 0;

    void awake() override;
    void snapshot(json::Value& out) const override;

    void addCash(int cash);
    void refresh();
    void addAllCash();  // the counter is not reset
    void countPaidOut(int cash);
    // What this level earned: the cash still to bank and the pay already banked.
    int earnedThisSession() const;

    static void reflect(Reflector<cashHandler>& r);

private:
    bool once = false;
};

}  // namespace cf
