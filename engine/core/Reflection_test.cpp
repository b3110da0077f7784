/*
 * Drives the reflection tables from JSON text to records, component fields, method calls and
 * assets, and from records back to JSON. The record types at the top exercise the value codecs,
 * while the component types further down add inheritance, overloads and references. The two
 * fixtures register their enum or component names before each test, so registration is repeated
 * within one process and has to tolerate that. Tests of bad input expect a SceneError whose field
 * path comes from the scopes open in the read context.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/CoreLog.h"
#include "engine/core/CoreTesting.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneError.h"
#include "engine/json/Value.h"
#include "engine/platform/Paths.h"

namespace cf {
namespace {

using ::testing::HasSubstr;

// The numbers matter as well as the names: the tests read kind from "timeFail" and from 2, and
// pass 1 as a call argument.
enum class failiures { nothingJustFail = 0, timeFail = 1, healthFail = 2 };

// A record inside a list inside another record, which gives error paths with two indices such as
// LD[0].route[0].at.
struct waypoint {
    glm::vec3 at{0.f};
    static void reflect(Reflector<waypoint>& r) { r.field("at", &waypoint::at); }
};

// Covers the value codecs with one field per type. The initialisers are part of the test: a member
// missing from the JSON leaves its field at the value given here.
struct levelData {
    int time = 0;
    std::string objective;
    std::uint8_t small = 0;
    bool night = false;
    double exact = 0.0;
    failiures kind = failiures::nothingJustFail;
    Color tint;
    // glm's constructor takes w first, so this is the identity rotation.
    glm::quat facing{1.f, 0.f, 0.f, 0.f};
    glm::vec2 size{0.f};
    glm::vec4 rect{0.f};
    std::vector<waypoint> route;
    std::optional<float> bonus;
    static void reflect(Reflector<levelData>& r) {
        r.field("time", &levelData::time)
            .field("objective", &levelData::objective)
            .field("small", &levelData::small)
            .field("night", &levelData::night)
            .field("exact", &levelData::exact)
            .field("kind", &levelData::kind)
            .field("tint", &levelData::tint)
            .field("facing", &levelData::facing)
            .field("size", &levelData::size)
            .field("rect", &levelData::rect)
            .field("route", &levelData::route)
            .field("bonus", &levelData::bonus);
    }
};

struct levelTable {
    std::vector<levelData> LD;
    static void reflect(Reflector<levelTable>& r) { r.field("LD", &levelTable::LD); }
};

// A syntax error fails the running test with the parser's message, yet a default Value is returned
// so that the empty optional is not dereferenced.
json::Value parse(std::string_view text) {
    auto result = json::parse(text);
    EXPECT_TRUE(result.value) << result.error;
    return result.value ? *result.value : json::Value();
}

// Starts from a default-constructed T, so absent members show their initialisers. An exception
// from readFieldValue passes through to the caller, which the test of bad values relies on.
template <class T>
T readRecord(std::string_view text, FieldReadContext& ctx) {
    T out;
    readFieldValue(out, parse(text), ctx);
    return out;
}

class RegisteredEnums : public ::testing::Test {
protected:
    void SetUp() override {
        // The order of this list is also the order in which the error for an unknown name has to
        // list the known ones.
        TypeRegistry::addEnum<failiures>({{"nothingJustFail", failiures::nothingJustFail},
                                          {"timeFail", failiures::timeFail},
                                          {"healthFail", failiures::healthFail}});
    }
    // A SceneError must carry these two strings back as file and objectPath.
    FieldReadContext ctx{"levels.json", "Level"};
};

// The first list element sets every field of levelData. The second uses other accepted forms: an
// enum by number, a colour with alpha, a rotation of four numbers and a null optional.
TEST_F(RegisteredEnums, RecordFieldsReadEveryValueType) {
    auto table = readRecord<levelTable>(R"({"LD": [
        {"time": 120, "objective": "Reach the fire", "small": 255, "night": true, "exact": 0.1,
         "kind": "timeFail", "tint": [1, 0.5, 0], "facing": [0, 90, 0], "size": [2, 3],
         "rect": [1, 2, 3, 4], "route": [{"at": [1, 2, 3]}, {"at": [4, 5, 6]}], "bonus": 2.5},
        {"time": 60, "kind": 2, "tint": [0, 0, 1, 0.25], "facing": [0, 0, 0, 1], "bonus": null}]})",
                                           ctx);
    // ASSERT stops the test here, since indexing a shorter list below would be out of bounds.
    ASSERT_EQ(table.LD.size(), 2u);
    const levelData& a = table.LD[0];
    EXPECT_EQ(a.time, 120);
    EXPECT_EQ(a.objective, "Reach the fire");
    // 255 is the largest value the 8-bit field can hold; the test of bad values checks that 300 is
    // refused instead of wrapping to 44.
    EXPECT_EQ(a.small, 255);
    EXPECT_TRUE(a.night);
    EXPECT_DOUBLE_EQ(a.exact, 0.1);
    EXPECT_EQ(a.kind, failiures::timeFail);
    // The JSON colour has three numbers, so alpha has to come out as 1.
    EXPECT_EQ(a.tint, Color(1.f, 0.5f, 0.f, 1.f));
    // Three numbers are read as angles in degrees. Rotating a vector checks the effect of the
    // rotation without depending on the sign of the quaternion, and the tolerance absorbs float
    // rounding.
    const glm::vec3 forward = a.facing * glm::vec3(0, 0, 1);  // +90 about Y turns +Z into +X
    EXPECT_NEAR(forward.x, 1.f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.f, 1e-5f);
    EXPECT_EQ(a.size, glm::vec2(2, 3));
    EXPECT_EQ(a.rect, glm::vec4(1, 2, 3, 4));
    ASSERT_EQ(a.route.size(), 2u);
    EXPECT_EQ(a.route[1].at, glm::vec3(4, 5, 6));
    EXPECT_EQ(a.bonus, 2.5f);

    const levelData& b = table.LD[1];
    EXPECT_EQ(b.kind, failiures::healthFail);
    EXPECT_EQ(b.tint.a, 0.25f);
    EXPECT_FALSE(b.bonus.has_value());
    EXPECT_EQ(b.objective, "");  // missing members keep their defaults
}

// Each input holds one mistake. The expected path shows where the reader stood when it threw: a
// vector of the wrong length is blamed on the vector as a whole, whereas an unknown key gets a
// step of its own, as in LD[0].tiem.
TEST_F(RegisteredEnums, BadValuesNameTheFieldPathAndTheProblem) {
    struct Case {
        const char* json;
        const char* fieldPath;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"LD": [{"time": 2.5}]})", "LD[0].time", "expected an integer"},
        {R"({"LD": [{"time": "3"}]})", "LD[0].time", "the string \"3\""},
        {R"({"LD": [{}, {"small": 300}]})", "LD[1].small", "out of range"},
        {R"({"LD": [{"night": 1}]})", "LD[0].night", "expected true or false"},
        {R"({"LD": [{"route": [{"at": [1, 2]}]}]})", "LD[0].route[0].at", "[x, y, z]"},
        {R"({"LD": [{"tint": [1]}]})", "LD[0].tint", "colour"},
        {R"({"LD": [{"kind": "onFire"}]})", "LD[0].kind", "known: nothingJustFail, timeFail, healthFail"},
        {R"({"LD": [{"tiem": 3}]})", "LD[0].tiem", "unknown field 'tiem' in levelData"},
        {R"({"LD": {"time": 3}})", "LD", "expected an array"},
        {R"({"LD": [{"facing": [0, 0, 0, 0]}]})", "LD[0].facing", "no length"},
        {R"({"LD": [{"objective": null}]})", "LD[0].objective", "expected a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            readRecord<levelTable>(c.json, ctx);
            // Reached only if the bad input was read without an exception.
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            EXPECT_EQ(e.file, "levels.json");
            EXPECT_EQ(e.objectPath, "Level");
            EXPECT_EQ(e.field, c.fieldPath);
            // Matching a substring pins the useful part of the message and leaves the rest of its
            // wording free.
            EXPECT_THAT(e.reason, HasSubstr(c.reason));
            EXPECT_THAT(e.what(), HasSubstr(c.fieldPath));
        }
    }
}

// The two elements differ on purpose: the first leaves bonus empty and the second fills it, so
// both states of the optional go through the writer and the reader.
TEST_F(RegisteredEnums, WrittenRecordsReadBackEqual) {
    levelTable table;
    table.LD.resize(2);
    table.LD[0].time = 400;
    table.LD[0].objective = "Put out the fire";
    table.LD[0].kind = failiures::healthFail;
    table.LD[0].tint = Color(0.25f, 0.5f, 0.75f, 1.f);
    table.LD[0].facing = glm::angleAxis(glm::radians(30.f), glm::vec3(0, 1, 0));
    table.LD[0].route = {waypoint{{1, 2, 3}}};
    table.LD[1].bonus = 7.f;

    json::Value written;
    writeFieldValue(table, written);
    EXPECT_EQ(written.find("LD")->array()[0].getString("kind"), "healthFail");  // enums by name
    levelTable back;
    readFieldValue(back, written, ctx);
    ASSERT_EQ(back.LD.size(), 2u);
    EXPECT_EQ(back.LD[0].time, 400);
    EXPECT_EQ(back.LD[0].objective, "Put out the fire");
    EXPECT_EQ(back.LD[0].kind, failiures::healthFail);
    EXPECT_EQ(back.LD[0].tint, table.LD[0].tint);
    // The dot product of two unit quaternions is 1 when they are equal, so this allows for
    // rounding on the way through JSON. A flipped sign would give -1 and fail, although it means
    // the same rotation.
    EXPECT_NEAR(glm::dot(back.LD[0].facing, table.LD[0].facing), 1.f, 1e-6f);
    EXPECT_EQ(back.LD[0].route[0].at, glm::vec3(1, 2, 3));
    EXPECT_EQ(back.LD[1].bonus, 7.f);
}

// --- components, methods and references ------------------------------------------------------

class panelBase : public Behaviour {
public:
    int shown = 0;
    // Records calls in order, so a test can compare the whole sequence. The methods of
    // gameController append to this same list.
    std::vector<std::string> calls;
    void show() { calls.push_back("show"); }
    static void reflect(Reflector<panelBase>& r) { r.field("shown", &panelBase::shown).method("show", &panelBase::show); }
};

// Adds reference fields for an object, a transform, a component and a list, and methods with
// differing parameters. The two LevelFailed overloads record different text, which reveals the one
// that ran.
class gameController : public panelBase {
public:
    Ref<GameObject> target;
    Ref<Transform> targetTransform;
    Ref<panelBase> panel;
    std::vector<Ref<GameObject>> extras;
    int routineSteps = 0;

    void LevelPassed() { calls.push_back("LevelPassed"); }
    void LevelFailed() { calls.push_back("LevelFailed()"); }
    void LevelFailed(failiures f) { calls.push_back("LevelFailed(" + std::to_string(static_cast<int>(f)) + ")"); }
    // std::to_string prints six decimals, so a speed of 3 is recorded as setSpeed(3.000000).
    void setSpeed(float s) { calls.push_back("setSpeed(" + std::to_string(s) + ")"); }
    void say(const std::string& s) { calls.push_back("say(" + s + ")"); }
    // Takes a component reference, while the test passes a GameObject reference, so the argument
    // conversion has to find the panelBase on that object.
    void focus(Ref<panelBase> p) { calls.push_back(p ? "focus(" + p->name() + ")" : "focus(none)"); }
    // routineSteps shows how far the routine got: 1 when it is suspended at nextFrame, 2 once it
    // has resumed.
    Routine countdown() {
        ++routineSteps;
        co_await nextFrame();
        ++routineSteps;
    }
    // base runs panelBase::reflect on the same TypeInfo, so the inherited entries come first and a
    // later field of the same name would replace one. LevelFailed names two functions, so the
    // template argument has to select one: void for the version without a parameter, failiures for
    // the other. They are kept as two overloads because their argument kinds differ.
    static void reflect(Reflector<gameController>& r) {
        r.base<panelBase>()
            .field("target", &gameController::target)
            .field("targetTransform", &gameController::targetTransform)
            .field("panel", &gameController::panel)
            .field("extras", &gameController::extras)
            .method("LevelPassed", &gameController::LevelPassed)
            .method<void>("LevelFailed", &gameController::LevelFailed)
            .method<failiures>("LevelFailed", &gameController::LevelFailed)
            .method("setSpeed", &gameController::setSpeed)
            .method("say", &gameController::say)
            .method("focus", &gameController::focus)
            .method("countdown", &gameController::countdown);
    }
};

class ReflectionWithEngine : public testing::EngineTest {
protected:
    void SetUp() override {
        // This override replaces the base version, so that one has to be called explicitly, and it
        // runs before the types are registered.
        EngineTest::SetUp();
        TypeRegistry::add<panelBase>("panelBase");
        TypeRegistry::add<gameController>("gameController");
    }
};

TEST_F(ReflectionWithEngine, RegistrationFillsTheTableOnceAndRefusesATakenName) {
    const TypeInfo* info = TypeRegistry::find("gameController");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info, &typeInfoOf<gameController>());
    EXPECT_EQ(info->name, "gameController");
    EXPECT_NE(info->field("shown"), nullptr);  // from the base's table
    EXPECT_NE(info->field("panel"), nullptr);
    ASSERT_NE(info->methodOverloads("LevelFailed"), nullptr);
    EXPECT_EQ(info->methodOverloads("LevelFailed")->size(), 2u);

    const size_t fields = info->fields.size();
    // Registering the same type under the same name again must not append its fields a second
    // time.
    TypeRegistry::add<gameController>("gameController");
    EXPECT_EQ(info->fields.size(), fields);

    std::vector<std::string> errors;
    // The sink holds a reference to errors, so it is cleared before that vector goes out of scope.
    detail::setCoreLogSink([&](char level, std::string_view text) {
        if (level == 'E') errors.emplace_back(text);
    });
    // The name belongs to gameController, so addInfo logs one error and leaves the entry alone;
    // find must still return the first type.
    TypeRegistry::add<panelBase>("gameController");
    detail::setCoreLogSink({});
    EXPECT_EQ(TypeRegistry::find("gameController"), info);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("already taken"));
    EXPECT_EQ(TypeRegistry::find("noSuchType"), nullptr);
}

TEST_F(ReflectionWithEngine, CallsByNamePickTheOverloadThatFitsTheArgument) {
    GameObject& go = GameObject::create("Controller");
    auto* gc = go.addComponent<gameController>();
    GameObject& panelObject = GameObject::create("Pause");
    panelObject.addComponent<panelBase>();

    EXPECT_TRUE(gc->callMethod("LevelFailed"));
    // The int fits the enum overload: 1 becomes failiures::timeFail and is recorded as
    // LevelFailed(1).
    EXPECT_TRUE(gc->callMethod("LevelFailed", Arg(1)));
    EXPECT_TRUE(gc->callMethod("setSpeed", Arg(3)));  // int widens to float
    EXPECT_TRUE(gc->callMethod("say", Arg(std::string("hi"))));
    EXPECT_TRUE(gc->callMethod("focus", Arg(Ref<GameObject>(&panelObject))));
    EXPECT_TRUE(gc->callMethod("show"));  // inherited
    EXPECT_THAT(gc->calls, ::testing::ElementsAre("LevelFailed()", "LevelFailed(1)", "setSpeed(3.000000)", "say(hi)",
                                                  "focus(Pause)", "show"));

    EXPECT_TRUE(gc->callMethod("countdown"));  // a routine method runs as a routine
    // The routine ran up to its first co_await inside callMethod, before a frame has passed.
    EXPECT_EQ(gc->routineSteps, 1);
    frame();
    frame();
    EXPECT_EQ(gc->routineSteps, 2);
}

TEST_F(ReflectionWithEngine, ReferenceFieldsResolveObjectsTransformsAndComponents) {
    GameObject& a = GameObject::create("A");
    auto* gc = a.addComponent<gameController>();
    GameObject& p = GameObject::create("Panel");
    auto* first = p.addComponent<panelBase>();
    // gameController derives from panelBase, so the object now has two components that fit a
    // panelBase reference, and the order of adding them decides which one a plain reference gets.
    auto* second = p.addComponent<gameController>();

    FieldReadContext ctx("scene.json", "A");
    // Stands in for the scene's id table. Returning null for other ids is what makes refTarget
    // report a dangling reference.
    ctx.lookup = [&](std::string_view id) -> GameObject* {
        if (id == "pp") return &p;
        return nullptr;
    };
    const TypeInfo& info = gc->typeInfo();
    auto read = [&](const char* field, std::string_view text) {
        // read on the access object is not told the field's name, so this scope supplies it for
        // error paths. It is popped on a throw too, which lets the bad cases below share one
        // context.
        FieldReadContext::Scope at(ctx, field);
        // The object travels as void*, and ownerOf casts it back to Component before going down to
        // the owner type. The pointer therefore has to be a Component* before it becomes void*.
        info.field(field)->access->read(static_cast<Component*>(gc), parse(text), ctx);
    };
    read("target", R"({"ref": "pp"})");
    read("targetTransform", R"({"ref": "pp"})");
    read("panel", R"({"ref": "pp"})");
    EXPECT_EQ(gc->target.get(), &p);
    EXPECT_EQ(gc->targetTransform.get(), &p.transform());
    EXPECT_EQ(gc->panel.get(), first);  // the first component of the field's type
    read("panel", R"({"ref": "pp", "component": "gameController"})");
    EXPECT_EQ(gc->panel.get(), second);
    // A null list element gives an empty reference and keeps its place, so the size is 2.
    read("extras", R"([{"ref": "pp"}, null])");
    ASSERT_EQ(gc->extras.size(), 2u);
    EXPECT_EQ(gc->extras[0].get(), &p);
    EXPECT_FALSE(gc->extras[1]);

    struct Bad {
        const char* field;
        const char* json;
        const char* reason;
    };
    // In order: an unknown id, a bare string in place of the reference object, a component the
    // target lacks, and a misspelt key.
    const Bad bad[] = {
        {"target", R"({"ref": "nope"})", "dangling reference: no object with id 'nope'"},
        {"target", R"("pp")", "expected a reference"},
        {"panel", R"({"ref": "pp", "component": "Rigidbody"})", "has no component 'Rigidbody'"},
        {"target", R"({"ref": "pp", "comp": "x"})", "unknown key 'comp'"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.json);
        try {
            read(b.field, b.json);
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            EXPECT_EQ(e.field, b.field);
            EXPECT_THAT(e.reason, HasSubstr(b.reason));
        }
    }
}

// --- assets --------------------------------------------------------------------------------

struct FakeTexture {
    std::string text;
};

TEST(Assets, PathsLoadThroughTheRegisteredLoaderOnceAndStayInsideTheAssetsFolder) {
    // The process id keeps test runs in parallel out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("cf_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "textures");
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // loader opens the file.
    std::ofstream(dir / "textures" / "lock.txt") << "padlock";
    Paths::setAssetsDir(dir);

    struct Holder {
        AssetRef<FakeTexture> tex;
        static void reflect(Reflector<Holder>& r) { r.field("tex", &Holder::tex); }
    };
    FieldReadContext ctx("menu.json", "Lock");
    Holder h;
    readFieldValue(h, parse(R"({"tex": "textures/lock.txt"})"), ctx);
    EXPECT_EQ(h.tex.path(), "textures/lock.txt");
    EXPECT_FALSE(h.tex);  // no loader: the path is kept, nothing is loaded

    int loads = 0;
    Assets::setLoader<FakeTexture>([&](const std::filesystem::path& file) {
        ++loads;
        std::ifstream in(file);
        std::string text;
        in >> text;
        return std::make_shared<const FakeTexture>(FakeTexture{text});
    });
    Holder a, b;
    readFieldValue(a, parse(R"({"tex": "textures/lock.txt"})"), ctx);
    // This path goes up and down again but ends inside the assets folder, so it must be accepted.
    readFieldValue(b, parse(R"({"tex": "textures/../textures/lock.txt"})"), ctx);
    ASSERT_TRUE(a.tex);
    EXPECT_EQ(a.tex->text, "padlock");
    EXPECT_TRUE(b.tex);
    EXPECT_EQ(Assets::load<FakeTexture>("textures/lock.txt").get(), a.tex.get());  // cached
    // Two loads are allowed because the two spellings of the path may or may not share a cache
    // entry. The plain load above must not add a third.
    EXPECT_LE(loads, 2);

    // Covers climbing out of the folder, an absolute path, a missing file and a value that is not
    // a string. The paths carry their own JSON quotes, so the last case stays a number.
    for (const char* path : {R"("../secret.txt")", R"("/etc/passwd")", R"("textures/missing.txt")", "3"}) {
        SCOPED_TRACE(path);
        Holder bad;
        EXPECT_THROW(readFieldValue(bad, parse(std::string(R"({"tex": )") + path + "}"), ctx), SceneError);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cf
