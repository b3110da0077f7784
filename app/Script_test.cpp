/*
 * Exercises parseScript alone, with no engine running. One script holds valid steps with both
 * kinds of trigger and must parse without an error; the other holds a valid step followed by bad
 * ones, and must keep the first and name the rest.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(Script, ReadsEveryKindOfStepWithItsTrigger) {
    const Script s = parseScript(R"([
        {"t": 0.5, "click": "Canvas/Pause"},
        {"frame": 3, "down": "Stick"}, {"frame": 4, "up": "Stick"},
        {"t": 1, "hold": "Fire1", "for": 2.0}, {"t": 1, "hold": "U"},
        {"t": 1.5, "axis": "Vertical", "value": -1, "for": 3},
        {"frame": 200, "send": "LevelPassed", "to": "GameController"},
        {"frame": 201, "send": "LevelFailed", "to": "GC", "arg": 2},
        {"frame": 202, "send": "setVolume", "to": "GC", "arg": 0.25},
        {"frame": 203, "send": "say", "to": "GC", "arg": "hi"},
        {"frame": 204, "send": "follow", "to": "GC", "arg": {"object": "Player"}},
        {"t": 3, "load": 1}, {"t": 9, "snapshot": "out/mid.json"}, {"t": 10, "quit": true}])");
    // front() is evaluated only when the assertion fails, and errors is not empty then.
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    // Must stop the test if wrong, since the checks below index steps up to 13.
    ASSERT_EQ(s.steps.size(), 14u);

    EXPECT_EQ(*s.steps[0].time, 0.5);
    EXPECT_FALSE(s.steps[0].frame);
    EXPECT_EQ(std::get<script::Click>(s.steps[0].action).path, "Canvas/Pause");
    EXPECT_EQ(*s.steps[1].frame, 3);
    EXPECT_EQ(std::get<script::PointerUp>(s.steps[2].action).path, "Stick");
    EXPECT_EQ(std::get<script::Hold>(s.steps[3].action).seconds, 2.0);
    EXPECT_EQ(std::get<script::Hold>(s.steps[4].action).seconds, 0.0) << "no span: one poll";
    const auto& axis = std::get<script::Axis>(s.steps[5].action);
    EXPECT_EQ(axis.axis, "Vertical");
    EXPECT_EQ(axis.value, -1.f);
    // A send without "arg" holds the empty alternative, which differs from an int 0 and is what a
    // method without a parameter is matched against.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(std::get<script::Send>(s.steps[6].action).arg));
    EXPECT_EQ(std::get<int>(std::get<script::Send>(s.steps[7].action).arg), 2);
    // 0.25 is exact in binary, so narrowing the parsed double to float loses nothing and plain
    // equality works.
    EXPECT_EQ(std::get<float>(std::get<script::Send>(s.steps[8].action).arg), 0.25f);
    EXPECT_EQ(std::get<std::string>(std::get<script::Send>(s.steps[9].action).arg), "hi");
    EXPECT_EQ(*std::get<script::Send>(s.steps[10].action).objectArg, "Player");
    EXPECT_EQ(std::get<script::Load>(s.steps[11].action).buildIndex, 1);
    EXPECT_EQ(std::get<script::Snapshot>(s.steps[12].action).file, "out/mid.json");
    EXPECT_TRUE(std::holds_alternative<script::Quit>(s.steps[13].action));
    EXPECT_EQ(s.steps[13].number, 14);
}

TEST(Script, RefusedStepsAreNamedAndTheRestKept) {
    const Script s = parseScript(R"([
        {"frame": 1, "click": "A"},
        {"frame": -1, "click": "A"},
        {"t": 1, "frame": 2, "click": "A"},
        {"t": 1, "click": "A", "down": "B"},
        {"t": 1, "hold": "Fire1", "for": -2},
        {"t": 1, "axis": "Vertical"},
        {"t": 1, "send": "x"},
        {"t": 1, "send": "x", "to": "A", "arg": [1]},
        {"t": 1, "load": "menu"},
        {"t": 1, "quit": false},
        {"t": 1, "click": ""},
        {"t": 1},
        "click"])");
    // Of the thirteen elements only the first is valid. The last is a bare string, which shows
    // that an element that is no object costs one error and not the whole script.
    ASSERT_EQ(s.steps.size(), 1u);
    ASSERT_EQ(s.errors.size(), 12u);
    // The good first step has no error, so entry i belongs to step i + 2: errors[0] must begin
    // with "step 2 ". The space at the end keeps a number from matching a longer one, such as 1
    // and 12.
    for (std::size_t i = 0; i < s.errors.size(); ++i)
        EXPECT_TRUE(s.errors[i].starts_with("step " + std::to_string(i + 2) + " ")) << s.errors[i];
}

}  // namespace
}  // namespace cf
