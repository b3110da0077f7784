// How instantiate copies field types of a folder's own. A type that holds a Ref states its copy
// rule; a type the compiler can see holds none (trivially copyable) copies by assignment.
//
// engine/core/CMakeLists.txt builds this file once more for each LEAVE_OUT_* macro below, with
// that type's copy rule left out, and expects the build to fail on the missing rule.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/CoreTesting.h"
#include "engine/core/GameObject.h"
#include "engine/core/RefCodecs.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"

namespace cf {
namespace {

// A hose coupled to one object: written {"ref": id} like a plain reference.
struct Coupling {
    Ref<GameObject> to;
};
void readFieldValue(Coupling& out, const json::Value& v, FieldReadContext& ctx) { readFieldValue(out.to, v, ctx); }
void writeFieldValue(const Coupling& v, json::Value& out) { writeFieldValue(v.to, out); }
#ifndef LEAVE_OUT_COUPLING_COPY
void copyFieldValue(Coupling& dst, const Coupling& src, const FieldCopyContext& ctx) {
    copyFieldValue(dst.to, src.to, ctx);
}
#endif

// A crew of several objects, written as a list of references; the field is a list of crews.
struct Crew {
    std::vector<Ref<GameObject>> members;
};
void readFieldValue(Crew& out, const json::Value& v, FieldReadContext& ctx) { readFieldValue(out.members, v, ctx); }
void writeFieldValue(const Crew& v, json::Value& out) { writeFieldValue(v.members, out); }
#ifndef LEAVE_OUT_CREW_COPY
void copyFieldValue(Crew& dst, const Crew& src, const FieldCopyContext& ctx) {
    copyFieldValue(dst.members, src.members, ctx);
}
#endif

// Holds no reference, and the compiler can tell: it needs no copy rule.
struct Pressure {
    float bar = 0.f;
};
void readFieldValue(Pressure& out, const json::Value& v, FieldReadContext& ctx) { cf::readFieldValue(out.bar, v, ctx); }
void writeFieldValue(const Pressure& v, json::Value& out) { cf::writeFieldValue(v.bar, out); }

class hoseProbe : public Component {
public:
    Coupling coupling;
    std::vector<Crew> crews;
    Pressure pressure;
    static void reflect(Reflector<hoseProbe>& r) {
        r.field("coupling", &hoseProbe::coupling).field("crews", &hoseProbe::crews).field("pressure", &hoseProbe::pressure);
    }
};

class FieldCopyRule : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::add<hoseProbe>("hoseProbe");
        engine.scenes().loadSceneTextNow(R"({"objects": [
            {"id": "hydrant", "name": "Hydrant"},
            {"id": "truck", "name": "Truck", "components": [{"type": "hoseProbe",
                "coupling": {"ref": "reel"}, "pressure": 6.5,
                "crews": [[{"ref": "driver"}, {"ref": "hydrant"}], [{"ref": "truck"}]]}],
             "children": [{"id": "reel", "name": "Reel"}, {"id": "driver", "name": "Driver"}]}]})");
        truck = GameObject::find("Truck");
        hydrant = GameObject::find("Hydrant");
        ASSERT_NE(truck, nullptr);
        ASSERT_NE(hydrant, nullptr);
    }
    static GameObject& child(const GameObject& go, const char* name) {
        for (int i = 0; i < go.transform().childCount(); ++i) {
            GameObject& c = go.transform().getChild(i)->gameObject();
            if (c.name() == name) return c;
        }
        throw std::runtime_error(std::string("no child ") + name);
    }
    GameObject* truck = nullptr;
    GameObject* hydrant = nullptr;
};

TEST_F(FieldCopyRule, ACopyRePointsReferencesHeldInsideAFieldTypeOfItsOwn) {
    GameObject& copy = GameObject::instantiate(*truck);
    const hoseProbe& original = *truck->getComponent<hoseProbe>();
    const hoseProbe& copied = *copy.getComponent<hoseProbe>();

    // Inside the copied tree: the copy's own objects.
    EXPECT_EQ(copied.coupling.to.get(), &child(copy, "Reel"));
    ASSERT_EQ(copied.crews.size(), 2u);
    ASSERT_EQ(copied.crews[0].members.size(), 2u);
    EXPECT_EQ(copied.crews[0].members[0].get(), &child(copy, "Driver"));
    EXPECT_EQ(copied.crews[1].members.at(0).get(), &copy);
    // Outside it: the same object as the original's.
    EXPECT_EQ(copied.crews[0].members[1].get(), hydrant);
    // A value without references comes across as it is.
    EXPECT_EQ(copied.pressure.bar, 6.5f);

    // The original keeps its own.
    EXPECT_EQ(original.coupling.to.get(), &child(*truck, "Reel"));
    EXPECT_EQ(original.crews[0].members[0].get(), &child(*truck, "Driver"));
    EXPECT_EQ(original.crews[1].members[0].get(), truck);
}

TEST_F(FieldCopyRule, ACopyOfACopyPointsAtItsOwnObjectsAndLeavesTheFirstCopyAlone) {
    GameObject& first = GameObject::instantiate(*truck);
    GameObject& second = GameObject::instantiate(first);
    EXPECT_EQ(second.getComponent<hoseProbe>()->coupling.to.get(), &child(second, "Reel"));
    EXPECT_EQ(second.getComponent<hoseProbe>()->crews[1].members[0].get(), &second);
    EXPECT_EQ(first.getComponent<hoseProbe>()->coupling.to.get(), &child(first, "Reel"));
}

}  // namespace
}  // namespace cf
