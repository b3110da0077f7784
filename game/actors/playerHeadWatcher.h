#pragma once
// Keeps its object facing the head of the level's current player (a bystander watching).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Transform;

class playerHeadWatcher : public Behaviour {
public:
    Ref<Transform> target_;

    void start() override;
    void update() override;

    Transform* watchedHead() const { return head.get(); }

    static void reflect(Reflector<playerHeadWatcher>& r);

private:
    Ref<Transform> head;
};

}  // namespace cf
