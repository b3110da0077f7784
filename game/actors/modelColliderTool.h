#pragma once
// A level tool run over an imported model: turn its colliders into triggers (and drop their
// rigid bodies), give every bare mesh a mesh collider, count what is there, or strip the
// colliders again. Objects on which the change fails are moved under the child "ziddi" to be
// looked at by hand.
#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class modelColliderTool : public Behaviour {
public:
    enum class types_ { def = 0, setColliders = 1, testTraverser = 2, deleteColliders = 3, deleteColliders_meshCols = 4 };

    types_ whatDoYouWantToDo = types_::def;

    void awake() override;
    void start() override;

    static void reflect(Reflector<modelColliderTool>& r);

private:
    void makeTriggers();
    void setColliders();
    void testTraverser();
    void deleteColliders();
    void deleteMeshColliders();
    void setAside(GameObject& go, const std::string& why);
};

}  // namespace cf
